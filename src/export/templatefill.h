#pragma once

#include "tags/status.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tags {
class TMP3;
}
namespace operations {
class TVarScript;
}

namespace exporting {

/// A user's HTML template taken apart into the text before the rows, the row templates and
/// the text after them. Shared by the template export and the print window.
///
/// The template's bytes are kept as they are (read one byte per character), and values go in
/// as ASCII with numeric references for everything else, so the page stays right under
/// whatever charset and line ends the template has.
class TTemplateFill {
public:
    TTemplateFill() = default;
    explicit TTemplateFill(const QByteArray& templateBytes);
    /// Reads a template file; an error when it cannot be read.
    static tags::Status load(const QString& path, TTemplateFill& fill);

    /// The text in front of the rows: up to the first block marker, or nothing when the
    /// template has none (rows then go at the very beginning).
    QByteArray head() const { return m_head.toLatin1(); }
    /// Everything from the first block marker on (the whole template without one).
    QByteArray tail() const { return m_tail.toLatin1(); }
    /// The row for the file at `index` (from 0): the row templates in turn, or the block's
    /// own content when there are none, with the script's variables filled in, escaped.
    QByteArray row(int index, tags::TMP3& file, const operations::TVarScript& script) const;
    int rowTemplateCount() const { return int(m_rows.size()); }

private:
    QString m_head;
    QStringList m_rows;
    QString m_defaultRow;
    QString m_tail;
};

} // namespace exporting
