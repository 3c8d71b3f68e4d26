/*
 * Keeps the auto-correct list, stores it as UTF-16LE text and works out the edit a typed character
 * or leaving a box calls for. encode and decode convert between entries and file bytes; load and
 * save wrap them, turning file errors into tags::Status. autoCorrection checks that the trigger
 * sits before the caret, then picks a Word entry for the word before a break or a Character entry
 * for the typed character, and applyCorrection performs the replacement on a string and caret.
 */
#include "autocorrect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace operations {

namespace {

const QString kWord = QStringLiteral("Word");
const QString kCharacter = QStringLiteral("Character");

// Only space, LF and CR end a word; tabs and punctuation stay part of it.
bool isWordBreak(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

/// The Word entry equal to the word ending at `end`, which starts after a break.
std::optional<TextCorrection> wordCorrection(const TAutoCorrectList& list, const QString& text,
                                             int end, const QString& suffix) {
    // Walks back to just after the previous break or the text start: for "ab teh" and end 6, start
    // stops at 3 and the word is "teh".
    int start = end;
    while (start > 0 && !isWordBreak(text[start - 1]))
        --start;
    const QString word = text.mid(start, end - start);
    // An end right after a break or at the text start gives no word.
    if (word.isEmpty())
        return std::nullopt;
    for (const AutoCorrectEntry& entry : list.entries())
        if (entry.kind == AutoCorrectEntry::Word && entry.find == word)
            return TextCorrection{start, int(word.size() + suffix.size()),
                                  entry.replacement + suffix};
    return std::nullopt;
}

} // namespace

QString TAutoCorrectList::defaultPath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(QStringLiteral("AutoCorrect.dat"));
}

bool TAutoCorrectList::storable(const QString& text) {
    return !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\n')) &&
           !text.contains(QLatin1Char('\r'));
}

bool TAutoCorrectList::add(const AutoCorrectEntry& entry) {
    // Tabs and line breaks separate fields and lines in the file, so such text could not be read
    // back; an empty find could never match.
    if (entry.find.isEmpty() || !storable(entry.find) || !storable(entry.replacement))
        return false;
    m_entries << entry;
    return true;
}

void TAutoCorrectList::removeAt(int index) {
    if (index >= 0 && index < m_entries.size())
        m_entries.removeAt(index);
}

QByteArray TAutoCorrectList::encode(const QList<AutoCorrectEntry>& entries) {
    QString text;
    for (const AutoCorrectEntry& entry : entries)
        text += entry.find + QLatin1Char('\t') + entry.replacement + QLatin1Char('\t') +
                (entry.kind == AutoCorrectEntry::Word ? kWord : kCharacter) + QLatin1String("\r\n");
    QByteArray bytes;
    // Two bytes per UTF-16 code unit, low byte first, with no byte-order mark written.
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes += char(c.unicode() & 0xFF);
        bytes += char(c.unicode() >> 8);
    }
    return bytes;
}

QList<AutoCorrectEntry> TAutoCorrectList::decode(const QByteArray& bytes) {
    // An odd trailing byte is dropped: the loop stops when no full pair remains.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text[i / 2] = QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
    // A leading byte-order mark is accepted and stripped, although encode never writes one.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<AutoCorrectEntry> entries;
    for (const QString& line : text.split(QLatin1String("\r\n"))) {
        if (line.isEmpty())
            continue;
        // Missing fields read as empty, and any kind other than exactly "Word" becomes Character,
        // so a malformed line still yields an entry.
        const QStringList fields = line.split(QLatin1Char('\t'));
        entries << AutoCorrectEntry{fields.value(0), fields.value(1),
                                    fields.value(2) == kWord ? AutoCorrectEntry::Word
                                                             : AutoCorrectEntry::Character};
    }
    return entries;
}

tags::Status TAutoCorrectList::load(const QString& path) {
    QFile file(path);
    // A missing file clears the list and succeeds.
    if (!file.exists()) {
        m_entries.clear();
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        return tags::Status::error(tags::ErrorCode::OpenFailed,
                                   path + QStringLiteral(": ") + file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return tags::Status::error(tags::ErrorCode::ReadFailed,
                                   path + QStringLiteral(": ") + file.errorString());
    // The list is replaced only after a complete read, so a failed open or read leaves the old
    // entries.
    m_entries = decode(bytes);
    return {};
}

tags::Status TAutoCorrectList::save(const QString& path) const {
    // The folder is created first; if that fails, the open below fails and reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary and only commit replaces the target, so any failing step
    // leaves the old file whole.
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(m_entries)) < 0 || !file.commit())
        return tags::Status::error(tags::ErrorCode::WriteFailed,
                                   path + QStringLiteral(": ") + file.errorString());
    return {};
}

std::optional<TextCorrection> autoCorrection(const TAutoCorrectList& list, const QString& text,
                                             int caret, AutoCorrectTrigger trigger) {
    // A caret outside 0..size is treated as stale and yields nothing.
    if (list.isEmpty() || caret < 0 || caret > text.size())
        return std::nullopt;
    if (trigger.inserted.isNull()) {
        // On leaving, the word is corrected only if the caret is at the text end or before a
        // break: in "teh|x" text[caret] is x, so nothing happens.
        const bool atWordEnd = caret == text.size() || isWordBreak(text[caret]);
        return atWordEnd ? wordCorrection(list, text, caret, QString()) : std::nullopt;
    }
    // The trigger must be what sits right before the caret: a stale or moved caret changes
    // nothing.
    if (caret == 0 || text[caret - 1] != trigger.inserted)
        return std::nullopt;
    // The word ends before the break just typed, and that break becomes the suffix.
    if (isWordBreak(trigger.inserted))
        return wordCorrection(list, text, caret - 1, QString(trigger.inserted));
    // Character entries are compared with the single typed character, so only one-character find
    // texts match here, and only that character is replaced.
    for (const AutoCorrectEntry& entry : list.entries())
        if (entry.kind == AutoCorrectEntry::Character && entry.find == QString(trigger.inserted))
            return TextCorrection{caret - 1, 1, entry.replacement};
    return std::nullopt;
}

void applyCorrection(const TextCorrection& correction, QString& text, int& caret) {
    text.replace(correction.start, correction.length, correction.text);
    // The caret lands after the inserted text: replacing 4 characters at 0 with "the " puts it at
    // 4.
    caret = correction.start + int(correction.text.size());
}

} // namespace operations
