/*
 * Edits the "[Default Applications]" group of a mimeapps.list text line by line, leaving every
 * other line as it was. The constructor splits the text into lines and notes whether it ends with
 * a newline and whether lines end in "\r"; the lookups find a MIME type's line only inside that
 * group, the edit methods change or add it there, and text() joins the lines back.
 */
#include "mimeappslist.h"

namespace settings {

namespace {

const QByteArray kGroup = QByteArrayLiteral("Default Applications");

bool isHeader(const QByteArray& line) {
    return line.trimmed().startsWith('[');
}

QByteArray headerName(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    const qsizetype close = trimmed.indexOf(']');
    // "[Default Applications]" gives the text between the brackets; a line with no "]" after its
    // first character gives empty.
    return close > 0 ? trimmed.mid(1, close - 1) : QByteArray();
}

/// The key of a "key=value" line; empty for comments, blank lines and headers.
QByteArray keyOf(const QByteArray& line) {
    const QByteArray trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf('=');
    // "=x" has its "=" at 0 and gives empty, so a line with no key never matches a MIME type.
    if (trimmed.startsWith('#') || isHeader(trimmed) || equals <= 0)
        return {};
    return trimmed.left(equals).trimmed();
}

} // namespace

TMimeAppsList::TMimeAppsList(const QByteArray& text) {
    if (text.isEmpty())
        return;
    // "a\nb\n" splits into "a", "b" and an empty last piece, which is dropped here and restored by
    // text().
    m_lines = text.split('\n');
    m_endsWithNewLine = text.endsWith('\n');
    if (m_endsWithNewLine)
        m_lines.removeLast();
    // Lines of a CRLF file keep their "\r" after the split; the first line decides the ending that
    // added lines get.
    if (!m_lines.isEmpty() && m_lines.first().endsWith('\r'))
        m_newLineTail = QByteArrayLiteral("\r");
}

int TMimeAppsList::groupHeader() const {
    for (int i = 0; i < m_lines.size(); ++i)
        if (isHeader(m_lines[i]) && headerName(m_lines[i]) == kGroup)
            return i;
    return -1;
}

// Returns the index after the group's last non-blank line, so blank lines before the next group
// stay after anything inserted.
int TMimeAppsList::groupContentEnd(int header) const {
    int end = header + 1;
    for (int i = header + 1; i < m_lines.size() && !isHeader(m_lines[i]); ++i)
        if (!m_lines[i].trimmed().isEmpty())
            end = i + 1;
    return end;
}

int TMimeAppsList::findLine(const QByteArray& mime) const {
    bool inGroup = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        // Only lines under the group count; the same key in another group is never matched.
        if (isHeader(m_lines[i]))
            inGroup = headerName(m_lines[i]) == kGroup;
        else if (inGroup && keyOf(m_lines[i]) == mime)
            return i;
    }
    return -1;
}

QByteArray TMimeAppsList::defaultLine(const QByteArray& mime) const {
    const int line = findLine(mime);
    if (line < 0)
        return {};
    QByteArray text = m_lines[line];
    if (!m_newLineTail.isEmpty() && text.endsWith(m_newLineTail))
        text.chop(m_newLineTail.size());
    return text;
}

QByteArray TMimeAppsList::defaultApplication(const QByteArray& mime) const {
    const QByteArray line = defaultLine(mime);
    // With no line, indexOf gives -1 and mid(0) of the empty line stays empty;
    // "audio/mpeg=a.desktop;b.desktop;" gives "a.desktop".
    const QByteArray value = line.mid(line.indexOf('=') + 1);
    return value.split(';').first().trimmed();
}

void TMimeAppsList::setDefaultLine(const QByteArray& mime, const QByteArray& line) {
    const QByteArray stored = line + m_newLineTail;
    if (const int existing = findLine(mime); existing >= 0) {
        m_lines[existing] = stored;
        return;
    }
    int header = groupHeader();
    // With no group, one is appended at the end of the text.
    if (header < 0) {
        m_lines.append('[' + kGroup + ']' + m_newLineTail);
        header = int(m_lines.size()) - 1;
    }
    m_lines.insert(groupContentEnd(header), stored);
}

void TMimeAppsList::removeDefaultLine(const QByteArray& mime) {
    const int line = findLine(mime);
    if (line < 0)
        return;
    m_lines.removeAt(line);
    int header = line - 1;
    // findLine() matches only below the group's header, so this walk always stops at that header.
    while (!isHeader(m_lines[header]))
        --header;
    // The header goes too once nothing follows it before the next group or the end; a blank line
    // after it keeps the header.
    if (header + 1 == m_lines.size() || isHeader(m_lines[header + 1]))
        m_lines.removeAt(header);
}

QByteArray TMimeAppsList::text() const {
    QByteArray text = m_lines.join('\n');
    if (m_endsWithNewLine && !m_lines.isEmpty())
        text += '\n';
    return text;
}

} // namespace settings
