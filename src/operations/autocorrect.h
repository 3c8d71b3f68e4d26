#pragma once

#include "tags/status.h"

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

namespace operations {

/// One replacement of the auto-correct list.
struct AutoCorrectEntry {
    enum Kind { Word, Character };
    QString find;
    QString replacement;
    Kind kind = Character;
    bool operator==(const AutoCorrectEntry&) const = default;
};

/// The auto-correct replacements, kept in "AutoCorrect.dat": UTF-16LE without byte-order
/// mark, one entry a line ended by CR LF, find, replacement and kind separated by tabs.
class TAutoCorrectList {
public:
    /// The list file in `dataFolder`.
    static QString defaultPath(const QString& dataFolder);

    const QList<AutoCorrectEntry>& entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    /// Adds an entry; false (nothing added) when a text is empty or holds a tab or a line
    /// break, which the file could not keep.
    bool add(const AutoCorrectEntry& entry);
    void removeAt(int index);
    void setEntries(const QList<AutoCorrectEntry>& entries) { m_entries = entries; }

    /// Reads the file. A missing file gives an empty list; a file that cannot be read is an
    /// error and leaves the list as it was (so it is never saved over with nothing).
    tags::Status load(const QString& path);
    /// Writes the file atomically: a failed write leaves the old file whole.
    tags::Status save(const QString& path) const;

    static QByteArray encode(const QList<AutoCorrectEntry>& entries);
    static QList<AutoCorrectEntry> decode(const QByteArray& bytes);
    /// True when a text can be stored in the file.
    static bool storable(const QString& text);

private:
    QList<AutoCorrectEntry> m_entries;
};

/// A correction to make in an edit box: replace `length` characters at `start` by `text`,
/// as one edit, and put the caret after it.
struct TextCorrection {
    int start = 0;
    int length = 0;
    QString text;
};

/// What the user just did in a box.
struct AutoCorrectTrigger {
    /// The character inserted right before the caret; a null character for leaving the box.
    QChar inserted;
    static AutoCorrectTrigger typed(QChar c) { return {c}; }
    static AutoCorrectTrigger focusLeft() { return {QChar()}; }
};

/// The correction `list` calls for in `text` with the caret at `caret` (characters before
/// it) after `trigger`:
/// - a blank or a line break ends a word: the word before it (back to the previous blank or
///   line break) is looked up among the Word entries, and the break is kept after the
///   replacement;
/// - leaving the box looks up the word ending at the caret, but only when it ends there
///   ("teh|x" stays);
/// - any other character is looked up among the Character entries.
/// The first matching entry wins; nothing when none does.
std::optional<TextCorrection> autoCorrection(const TAutoCorrectList& list, const QString& text,
                                             int caret, AutoCorrectTrigger trigger);

/// Applies a correction to a plain text and caret.
void applyCorrection(const TextCorrection& correction, QString& text, int& caret);

} // namespace operations
