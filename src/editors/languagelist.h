#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace editors {

/// The languages the editors offer for TLAN and lyrics: "iso639.txt", one language a line
/// (code, blanks, name). Codes are found through a map, never by searching a joined text.
class LanguageList {
public:
    /// The data folder's "iso639.txt" when there is one, else the shipped list.
    static LanguageList load(const QString& dataFolder);
    /// Reads the list's text; lines without a name are passed over.
    static LanguageList fromText(const QString& text);

    int count() const { return int(m_codes.size()); }
    const QStringList& names() const { return m_names; }
    /// The code of entry `index` as stored in tags (lower case); empty out of range.
    QString codeAt(int index) const { return m_codes.value(index); }
    /// The entry of a code, compared without regard to case; -1 when it is not listed.
    int indexOfCode(const QString& code) const;

private:
    QStringList m_codes;
    QStringList m_names;
    QHash<QString, int> m_index; ///< upper-cased code -> entry
};

} // namespace editors
