/*
 * Tests finding language files in a list of folders and choosing one for a translator.
 * initTestCase writes a user folder with one file and a shipped folder with another, plus an
 * unrelated text file; each language file is built by languageFile. findLanguages must list the
 * built-in English first, then each language once, preferring the folder given first.
 * selectLanguage must pick the stored language, else the one matching the system name, else
 * English, and the Stopped lookup shows which one was chosen.
 */
#include "settings/languagelist.h"

#include "testsupport.h"

using namespace settings;

namespace {

/// A scrambled language file with one column per language: display name, system name and
/// the "Stopped" text.
QByteArray languageFile(const QList<std::array<const char*, 3>>& languages) {
    // Builds three rows: display names, system names and a Strings section with one Stopped row.
    // Each language adds a tab and its cell, so for two languages the names row is a tab, Deutsch,
    // a tab and Français. The whole text is passed through scramble.
    QByteArray names, systemNames, stopped("Stopped");
    for (const auto& [name, system, text] : languages) {
        names += QByteArray("\t") + name;
        systemNames += QByteArray("\t") + system;
        stopped += QByteArray("\t") + text;
    }
    return TMultiLanguage::scramble(names + "\r\n" + systemNames + "\r\n[Strings]\r\n" + stopped +
                                    "\r\n");
}

} // namespace

class TstLanguageList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(writeBytes(
            m_user.filePath("mine.lng"),
            languageFile({{{"Deutsch", "German", "Ja"}}, {{"Français", "French", "Oui (mine)"}}})));
        QVERIFY(writeBytes(m_shipped.filePath("varlo.lng"),
                           languageFile({{{"Français", "French", "Oui"}},
                                         {{"Español", "Spanish", "Sí"}},
                                         {{"English", "English", "Halt (file)"}}})));
        // A non-language file in the folder must not add any choice.
        QVERIFY(writeBytes(m_shipped.filePath("notes.txt"), "not a language file"));
    }

    // English comes first and is built in; the user's own file wins over a shipped one.
    void everyLanguageOnce() {
        const QList<LanguageChoice> found = findLanguages({m_user.path(), m_shipped.path()});
        const QString mine = m_user.filePath("mine.lng");
        const QString shipped = m_shipped.filePath("varlo.lng");
        // Each choice holds a display name, a file and a column index, and English has no file and
        // index -1. French comes from the user's file because that folder is listed first.
        const QList<LanguageChoice> expected{{"English", QString(), -1},
                                             {"Deutsch", mine, 0},
                                             {QString::fromUtf8("Français"), mine, 1},
                                             {QString::fromUtf8("Español"), shipped, 1}};
        QCOMPARE(found, expected);
        // A folder that does not exist still yields the built-in English.
        QCOMPARE(findLanguages({QStringLiteral("/nonexistent")}).size(), 1);
    }

    void selectLanguage_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("systemName");
        QTest::addColumn<QString>("stopped");
        QTest::newRow("stored, shipped file")
            << QString::fromUtf8("Español") << "German" << QString::fromUtf8("Sí");
        QTest::newRow("stored, user's file") << QString::fromUtf8("Français") << "German"
                                             << "Oui (mine)";
        // With nothing stored, the system name's language is matched, so German (Germany) picks
        // the German column.
        QTest::newRow("nothing stored: system language") << ""
                                                         << "German (Germany)"
                                                         << "Ja";
        QTest::newRow("unknown: system language") << "Klingon"
                                                  << "Spanish (Spain)" << QString::fromUtf8("Sí");
        // Finnish matches no file, so the built-in English text is used.
        QTest::newRow("no match: English") << "Klingon"
                                           << "Finnish (Finland)"
                                           << "Stopped";
        // Choosing English gives the built-in text, even though the shipped file has an English
        // column.
        QTest::newRow("English is built in") << "English"
                                             << "German"
                                             << "Stopped";
    }
    void selectLanguage() {
        QFETCH(QString, stored);
        QFETCH(QString, systemName);
        const QList<LanguageChoice> choices = findLanguages({m_user.path(), m_shipped.path()});
        TMultiLanguage translator(m_shipped.filePath("varlo.lng"));
        // Column 0 of the shipped file is French, so each row shows that selectLanguage really
        // switched.
        translator.setLanguage(0);
        settings::selectLanguage(translator, stored, choices, systemName);
        QTEST(translator.Lookup("Stopped"), "stopped");
    }

private:
    QTemporaryDir m_user;
    QTemporaryDir m_shipped;
};

QTEST_GUILESS_MAIN(TstLanguageList)
#include "tst_languagelist.moc"
