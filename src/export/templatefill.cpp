/*
 * Splits an HTML template into head, row patterns and tail, and fills in one row per file on
 * demand. The constructor first cuts out every File section as a row pattern. It then empties the
 * first Block section and keeps its inside as the fallback row. Finally it splits the page at the
 * first Block marker, so a caller writes head(), then row() for each file, then tail(), and the
 * rows land inside the block.
 */
#include "templatefill.h"

#include "html.h"

#include "operations/templatevars.h"

#include <QFile>

namespace exporting {

namespace {

const QString kFileStart = QStringLiteral("<!--Varlo.File-->");
const QString kFileEnd = QStringLiteral("<!--/Varlo.File-->");
const QString kBlockStart = QStringLiteral("<!--Varlo.Block-->");
const QString kBlockEnd = QStringLiteral("<!--/Varlo.Block-->");

/// Cuts every complete row section out of `text`, in order. A closing marker without an
/// opening one before it is left alone as a comment, so the scan always ends.
QStringList takeRowTemplates(QString& text) {
    QStringList rows;
    for (qsizetype from = 0;;) {
        const qsizetype start = text.indexOf(kFileStart, from);
        if (start < 0)
            break;
        const qsizetype inner = start + kFileStart.size();
        const qsizetype end = text.indexOf(kFileEnd, inner);
        if (end < 0)
            break;
        // For "a<!--Varlo.File-->R<!--/Varlo.File-->b" this yields the row "R" and leaves the text
        // "ab".
        rows << text.mid(inner, end - inner);
        text.remove(start, end + kFileEnd.size() - start);
        // Resuming at start is right because everything from there up to the closing marker was
        // removed, so the next section begins at or after it.
        from = start;
    }
    return rows;
}

/// Takes out the inside of the first block; both block markers stay in the page.
QString takeDefaultRow(QString& text) {
    const qsizetype start = text.indexOf(kBlockStart);
    if (start < 0)
        return {};
    const qsizetype inner = start + kBlockStart.size();
    const qsizetype end = text.indexOf(kBlockEnd, inner);
    if (end < 0)
        return {};
    const QString row = text.mid(inner, end - inner);
    text.remove(inner, end - inner);
    return row;
}

QString escapeValue(const QString& value) {
    return htmlEscape(value, true);
}

} // namespace

TTemplateFill::TTemplateFill(const QByteArray& templateBytes) {
    // Latin-1 maps each byte to one character and back, so head() and tail() return the template's
    // bytes unchanged.
    QString text = QString::fromLatin1(templateBytes);
    m_rows = takeRowTemplates(text);
    m_defaultRow = takeDefaultRow(text);
    const qsizetype block = text.indexOf(kBlockStart);
    // Without a Block marker the head is empty and the whole page is the tail, so rows come before
    // it.
    m_head = block < 0 ? QString() : text.left(block);
    m_tail = block < 0 ? text : text.mid(block);
}

tags::Status TTemplateFill::load(const QString& path, TTemplateFill& fill) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tags::Status::error(
            tags::ErrorCode::OpenFailed,
            QStringLiteral("cannot read the template: %1").arg(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return tags::Status::error(
            tags::ErrorCode::ReadFailed,
            QStringLiteral("cannot read the template: %1").arg(file.errorString()));
    fill = TTemplateFill(bytes);
    return tags::Status::success();
}

QByteArray TTemplateFill::row(int index, tags::TMP3& file,
                              const operations::TVarScript& script) const {
    // Patterns are used in turn: with three row templates, the file at index 4 gets pattern 1.
    // With neither row templates nor a block, the pattern is empty.
    const QString& pattern = m_rows.isEmpty() ? m_defaultRow : m_rows[index % m_rows.size()];
    // Every value goes through escapeValue and so is pure ASCII, which toLatin1 keeps intact.
    return script.ReplaceByValues(pattern, file, nullptr, escapeValue).toLatin1();
}

} // namespace exporting
