#pragma once

#include <QByteArray>
#include <QList>

namespace settings {

/// The user's "mimeapps.list" as lines, so that default applications can be set and taken
/// back while every other line (comments, other groups, odd spacing, CR LF ends) stays byte
/// for byte as it was. A settings parser would rewrite the whole file in its own form.
class TMimeAppsList {
public:
    explicit TMimeAppsList(const QByteArray& text);

    /// The line giving `mime`'s default applications in the "[Default Applications]" group,
    /// verbatim without its line end; empty when there is none.
    QByteArray defaultLine(const QByteArray& mime) const;
    /// The first desktop file that line names; empty when there is none.
    QByteArray defaultApplication(const QByteArray& mime) const;

    /// Replaces `mime`'s line by `line`, or adds it to the group (created when missing).
    void setDefaultLine(const QByteArray& mime, const QByteArray& line);
    /// Removes `mime`'s line; a group left holding nothing at all goes with it.
    void removeDefaultLine(const QByteArray& mime);

    QByteArray text() const;

private:
    int findLine(const QByteArray& mime) const;
    /// Index of the first "[Default Applications]" header; -1 when there is none.
    int groupHeader() const;
    /// One past the group's last line that is not blank.
    int groupContentEnd(int header) const;

    QList<QByteArray> m_lines; ///< without '\n'; a CR of a CR LF end stays in the line
    QByteArray m_newLineTail;  ///< "\r" when the file ends its lines in CR LF
    bool m_endsWithNewLine = true;
};

} // namespace settings
