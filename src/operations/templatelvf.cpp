// Reading the binary template file of older versions.
#include "templatelvf.h"

#include "settings/multilanguage.h"

namespace operations {

namespace {

/// A bounds-checked little-endian reader over the file's bytes.
class LvfCursor {
public:
    explicit LvfCursor(QByteArrayView bytes) : m_bytes(bytes) {}
    bool skip(qsizetype count) {
        // The remaining byte count is compared with `count` instead of adding `count` to the
        // position, so a huge count cannot overflow; a refused skip leaves the position unchanged.
        if (m_bytes.size() - m_pos < count)
            return false;
        m_pos += count;
        return true;
    }
    std::optional<quint16> word() {
        if (m_bytes.size() - m_pos < 2)
            return std::nullopt;
        // Low byte first: the bytes 0x34 then 0x12 give 0x1234.
        const quint16 value = quint8(m_bytes[m_pos]) | quint16(quint8(m_bytes[m_pos + 1]) << 8);
        m_pos += 2;
        return value;
    }
    std::optional<QString> text() {
        const std::optional<quint16> length = word();
        // A text is a 16-bit length followed by that many bytes; when the length runs past the
        // end, nothing is returned, but the length word has already been consumed.
        if (!length || m_bytes.size() - m_pos < *length)
            return std::nullopt;
        const QByteArrayView chunk = m_bytes.sliced(m_pos, *length);
        m_pos += *length;
        return settings::TMultiLanguage::decodeText(chunk);
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
};

/// One record's name and last item; nothing when the record runs past the end.
std::optional<StoredTemplate> readRecord(LvfCursor& cursor, bool& hasItems) {
    // A record is an item count, four bytes that are skipped, the name, then `items` texts. Every
    // text is read so the cursor ends past the record, but only the last one is kept: items "a",
    // "b", "c" give the text "c".
    const std::optional<quint16> items = cursor.word();
    if (!items || !cursor.skip(4))
        return std::nullopt;
    std::optional<QString> name = cursor.text();
    if (!name)
        return std::nullopt;
    StoredTemplate record{*name, {}};
    for (int i = 0; i < *items; ++i) {
        const std::optional<QString> item = cursor.text();
        if (!item)
            return std::nullopt;
        record.text = *item;
    }
    // This is set only when the whole record was read; an early return leaves the caller's false
    // as it was.
    hasItems = *items > 0;
    // The old format wrote variables with "%"; a line break would split a stored line.
    record.text.replace(QLatin1Char('%'), QLatin1Char('#'));
    for (QString* part : {&record.name, &record.text})
        part->replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    // The store splits "name=template" at the first "=", so an "=" in a name would cut it short;
    // it becomes "-".
    record.name.replace(QLatin1Char('='), QLatin1Char('-'));
    return record;
}

} // namespace

bool isLvf(QByteArrayView bytes) {
    return bytes.startsWith("LVF");
}

std::optional<QList<StoredTemplate>> convertLvf(QByteArrayView bytes, QStringList& notes) {
    LvfCursor cursor(bytes);
    // The three bytes "LVF" that isLvf checks are skipped here unread; a file shorter than five
    // bytes gives no count and no result.
    const std::optional<quint16> count = cursor.skip(3) ? cursor.word() : std::nullopt;
    if (!count)
        return std::nullopt;
    QList<StoredTemplate> converted;
    QStringList taken;
    for (int i = 0; i < *count; ++i) {
        bool hasItems = false;
        std::optional<StoredTemplate> record = readRecord(cursor, hasItems);
        if (!record) {
            // A truncated record ends reading; the records converted so far are still returned.
            notes << QStringLiteral("The old template file ends inside record %1 of %2; the "
                                    "records before it were kept.")
                         .arg(i + 1)
                         .arg(*count);
            break;
        }
        if (!hasItems) {
            notes << QStringLiteral("Record %1 (\"%2\") holds no template and was left out.")
                         .arg(i + 1)
                         .arg(record->name);
            continue;
        }
        // Names are made unique only against records already converted, in any case: two records
        // named "Rock" become "Rock" and "Rock 1". Blank names become "New Template".
        record->name = TTemplateStore::uniqueName(
            record->name.trimmed().isEmpty() ? QStringLiteral("New Template") : record->name,
            taken);
        taken << record->name;
        converted << *record;
    }
    return converted;
}

} // namespace operations
