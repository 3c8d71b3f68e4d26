/*
 * Loads the language list offered by the editors from "iso639.txt", one "code name" pair per line.
 * load prefers the data folder's copy and falls back to the built-in resource. fromText keeps
 * codes (lower case) and names in two parallel lists and fills a hash from upper-cased code to
 * entry, which indexOfCode searches.
 */
#include "languagelist.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace editors {

LanguageList LanguageList::load(const QString& dataFolder) {
    QFile file(QDir(dataFolder).filePath(QStringLiteral("iso639.txt")));
    // An empty folder, or a file that will not open, falls back to the resource; when both fail
    // the list is empty.
    if (dataFolder.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        file.setFileName(QStringLiteral(":/editors/iso639.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
    }
    return fromText(QString::fromUtf8(file.readAll()));
}

LanguageList LanguageList::fromText(const QString& text) {
    // A line needs a code, blanks and a name. A code on its own line does not match, and trailing
    // blanks or a "\r" are left out of the name.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\S+)\\s+(.*\\S)\\s*$"));
    LanguageList list;
    for (const QString& row : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(row);
        if (!match.hasMatch())
            continue;
        const QString code = match.captured(1);
        // When a code is listed twice, the index keeps its first entry, but the later line is
        // still added to the lists.
        if (!list.m_index.contains(code.toUpper()))
            list.m_index.insert(code.toUpper(), int(list.m_codes.size()));
        list.m_codes << code.toLower();
        list.m_names << match.captured(2);
    }
    return list;
}

int LanguageList::indexOfCode(const QString& code) const {
    // The code is trimmed and upper-cased before lookup; for example " Eng" finds the entry of
    // "eng".
    return m_index.value(code.trimmed().toUpper(), -1);
}

} // namespace editors
