/*
 * Builds the pieces of the HTML table export as strings: colour text, attribute text, escaped
 * content and file links. THtml reads its two option structs on every call, so changing
 * TableOptions or CellOptions between calls changes only the tags built after that. Values reach
 * an attribute only after htmlEscape, and paths only after fileUrl.
 */
#include "html.h"

#include <QUrl>

namespace exporting {

namespace {

// Returns the attribute with a leading space, so calls can be appended straight after a tag name.
// The value goes in as given, so callers escape it first when it can hold quotes.
QString quotedAttribute(const char* name, const QString& value) {
    return QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + value +
           QLatin1Char('"');
}

} // namespace

QString colorText(unsigned color) {
    QString text = QStringLiteral("#");
    // Shifts 0, 8 and 16 take red, green and blue in that order. For example 0x0000FF gives
    // "#FF0000", and 0xFFFFFF gives "#FFFFFF".
    for (int shift : {0, 8, 16})
        text +=
            QStringLiteral("%1").arg((color >> shift) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

QString htmlEscape(const QString& text, bool asciiOnly) {
    QString out;
    out.reserve(text.size());
    // Walking code points rather than UTF-16 units keeps a character above U+FFFF whole, so it
    // becomes one reference such as "&#128512;" instead of two halves.
    const QList<uint> codePoints = text.toUcs4();
    for (uint c : codePoints) {
        switch (c) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            // ASCII passes unchanged. With asciiOnly, "é" (233) becomes "&#233;"; without it, the
            // character is copied as it is.
            if (c < 0x80)
                out += QChar(char16_t(c));
            else if (asciiOnly)
                out += QStringLiteral("&#%1;").arg(c);
            else
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        }
    }
    return out;
}

QString fileUrl(const QString& path) {
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded(QUrl::FullyEncoded));
}

QString THtml::TableStart() const {
    QString text = QStringLiteral("<table");
    // A zero or negative border, spacing or padding leaves that attribute out entirely, while
    // bgcolor below is always written.
    if (TableOptions.Border > 0)
        text += quotedAttribute("border", QString::number(TableOptions.Border));
    if (TableOptions.CellSpacing > 0)
        text += quotedAttribute("cellspacing", QString::number(TableOptions.CellSpacing));
    if (TableOptions.CellPadding > 0)
        text += quotedAttribute("cellpadding", QString::number(TableOptions.CellPadding));
    return text + quotedAttribute("bgcolor", colorText(TableOptions.BGColor)) +
           QStringLiteral(" >");
}

QString THtml::CellStart() const {
    QString text = CellOptions.Header ? QStringLiteral("<th") : QStringLiteral("<td");
    if (!CellOptions.Align.isEmpty())
        text += quotedAttribute("align", htmlEscape(CellOptions.Align));
    if (!CellOptions.VAlign.isEmpty())
        text += quotedAttribute("valign", htmlEscape(CellOptions.VAlign));
    if (CellOptions.Nowrap)
        text += QStringLiteral(" nowrap");
    return text + quotedAttribute("bgcolor", colorText(CellOptions.BGColor)) + QStringLiteral(" >");
}

QString THtml::CellEnd() const {
    return CellOptions.Header ? QStringLiteral("</th>") : QStringLiteral("</td>");
}

QString THtml::Link(const QString& target, const QString& text) const {
    // The encoded address is escaped as well, because an attribute value still needs & and quotes
    // turned into references. The link text is inserted untouched.
    return QStringLiteral("<a href=\"") + htmlEscape(fileUrl(target)) + QStringLiteral("\">") +
           text + QStringLiteral("</a>");
}

} // namespace exporting
