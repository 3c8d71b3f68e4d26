/*
 * Builds the list of languages the program can show, from the built-in English and every language
 * column of the "*.lng" files in the searched folders, and loads the chosen one into a
 * TMultiLanguage translator. findLanguages() gathers the choices, and selectLanguage() picks one
 * by the stored name, else by the user's system language, reusing the translator's file when it is
 * already loaded.
 */
#include "languagelist.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace settings {

namespace {

const QString kEnglish = QStringLiteral("English");

// Case-insensitive, so "german" in a later file is skipped when "German" is already listed.
bool listed(const QList<LanguageChoice>& choices, const QString& name) {
    return std::any_of(choices.begin(), choices.end(), [&](const LanguageChoice& choice) {
        return choice.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

/// The choice for the user's system language: the first file column whose system name
/// (line 2) the user's begins with.
const LanguageChoice* systemChoice(const QList<LanguageChoice>& choices,
                                   const QString& systemName) {
    for (const LanguageChoice& choice : choices) {
        // English has no file to ask, so it never matches here and is only reached as the
        // fallback.
        if (choice.file.isEmpty())
            continue;
        const TMultiLanguage file(choice.file);
        if (file.languageForSystemName(systemName) == choice.column)
            return &choice;
    }
    return nullptr;
}

} // namespace

QStringList languageFolders() {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::AppDataLocation);
    folders << QCoreApplication::applicationDirPath();
    // Keeps the first occurrence, so a folder listed twice keeps its earlier, higher-priority
    // place.
    folders.removeDuplicates();
    return folders;
}

QList<LanguageChoice> findLanguages(const QStringList& folders) {
    QList<LanguageChoice> choices{{kEnglish, QString(), -1}};
    for (const QString& folder : folders) {
        const QDir dir(folder);
        for (const QString& name :
             dir.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name)) {
            const QString path = dir.filePath(name);
            const QStringList names = TMultiLanguage(path).LanguageNames();
            for (int column = 0; column < names.size(); ++column)
                if (!listed(choices, names[column]))
                    choices.append({names[column], path, column});
        }
    }
    return choices;
}

void selectLanguage(TMultiLanguage& translator, const QString& storedName,
                    const QList<LanguageChoice>& choices, const QString& systemName) {
    const auto stored = std::find_if(choices.begin(), choices.end(),
                                     [&](const LanguageChoice& c) { return c.name == storedName; });
    // The stored name must match exactly; an empty one always falls back to the system language.
    const LanguageChoice* choice = !storedName.isEmpty() && stored != choices.end()
                                       ? &*stored
                                       : systemChoice(choices, systemName);
    if (!choice || choice->file.isEmpty()) {
        translator = TMultiLanguage();
        return;
    }
    // Reopens the file only when another one is loaded, so switching columns of the same file
    // reuses it.
    if (translator.LangFile() != choice->file)
        translator = TMultiLanguage(choice->file);
    translator.setLanguage(choice->column);
}

} // namespace settings
