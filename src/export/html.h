#pragma once

#include <QString>

namespace exporting {

/// How the HTML table is framed.
struct TTableOptions {
    bool BackgroundColor = false;
    int Border = 0;
    int CellPadding = 0;
    int CellSpacing = 0;
    unsigned BGColor = 0xFFFFFF; ///< red in the lowest byte
};

/// How each cell of the HTML table is written.
struct TCellOptions {
    bool Nowrap = false;
    unsigned BGColor = 0xFFFFFF;
    QString Align = QStringLiteral("left");
    QString VAlign = QStringLiteral("top");
    bool Header = false;
};

/// Colour text of a colour value: "#" and red, green, blue as two upper-case hex digits
/// each (red sits in the lowest byte).
QString colorText(unsigned color);

/// Text made safe for HTML element content and quoted attributes: & < > " ' become
/// references. With `asciiOnly` every other non-ASCII character becomes a numeric reference
/// too, so the text is right under whatever charset the surrounding page declares.
QString htmlEscape(const QString& text, bool asciiOnly = false);

/// A percent-encoded file:// address of a local path, so that "#", quotes and spaces in a
/// name link to the file instead of breaking the link.
QString fileUrl(const QString& path);

/// The tags of the HTML table writer.
class THtml {
public:
    TTableOptions TableOptions;
    TCellOptions CellOptions;

    QString TableStart() const;
    QString TableEnd() const { return QStringLiteral("</table>"); }
    QString CellStart() const;
    QString CellEnd() const;
    QString RowStart() const { return QStringLiteral("<tr>"); }
    QString RowEnd() const { return QStringLiteral("</tr>"); }
    /// A link to `target` (a file path) showing `text`; the text must already be escaped.
    QString Link(const QString& target, const QString& text) const;
};

} // namespace exporting
