#pragma once

#include "multilanguage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace settings {

/// One language the program can be shown in: the built-in English texts, or one column of a
/// language file.
struct LanguageChoice {
    QString name;    ///< the display name, which the "Language" setting stores
    QString file;    ///< the language file; empty for the built-in English texts
    int column = -1; ///< the file's column for this language

    bool operator==(const LanguageChoice&) const = default;
};

/// The folders searched for language files, the user's own first: the user's data folder,
/// the system's data folders for Varlo, then the program's own folder.
QStringList languageFolders();

/// English (built in) first, then every language of every "*.lng" file in `folders`, in folder
/// and file-name order. A name already listed is skipped, so a translation in the user's data
/// folder wins over a shipped one of the same name.
QList<LanguageChoice> findLanguages(const QStringList& folders = languageFolders());

/// Loads the language stored as `storedName` into `translator`. A name no longer found gives
/// the first language whose system name matches the user's, else English.
void selectLanguage(TMultiLanguage& translator, const QString& storedName,
                    const QList<LanguageChoice>& choices,
                    const QString& systemName = TMultiLanguage::systemLanguageName());

} // namespace settings
