/*
 * Checks the options dialog TSettings, built on a Settings object, a TRegistrySave store in a
 * temporary file and a TMultiLanguage. Widgets are found by object names taken from
 * settings::names or the option specs and edited as a user would, and then Apply or Cancel is
 * called. Apply must put the values in force, write them so that a fresh Settings loaded from the
 * same file sees them, and announce changes through Settings or dialog signals. Apply also writes
 * outside the store, a "Browse with" entry and a MIME association list, so initTestCase points the
 * XDG data and config folders at temporary folders first.
 */
#include "settings/browsewith.h"
#include "settings/fileassociation.h"
#include "settings/multilanguage.h"
#include "settings/optionnames.h"
#include "settings/registrysave.h"
#include "settings/settings.h"
#include "settings/ui/optionsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace settings;

class TstOptionsDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everySettingHasANamedEditor();
    void applyStoresAndCancelDiscards();
    void separatorsAddedOnce();
    void genrePageSetsShortGenreList();
    void extensionsAnnounced();
    void browseWithEntryFollowsCheckBox();
    void associationFollowsChecksOnApply();
    void cacheButtonsRequestCommands();
    void languageBoxListsEveryLanguageFile();

private:
    // Both folders live for the whole test case, so the XDG paths set in initTestCase stay valid
    // until the last test.
    QTemporaryDir m_dataHome;
    // Only its subfolder "config" is used as the config home, so a test can later replace that
    // subfolder with a plain file.
    QTemporaryDir m_configHome;
};

void TstOptionsDialog::initTestCase() {
    // Apply writes the file manager's "Browse with" entry below the user's data folder.
    qputenv("XDG_DATA_HOME", m_dataHome.path().toUtf8());
    // ... and file associations in the user's config folder.
    qputenv("XDG_CONFIG_HOME", m_configHome.filePath(QStringLiteral("config")).toUtf8());
}

// Every option with an editor page has a widget named after the option, and options with
// Page::None have no such widget.
void TstOptionsDialog::everySettingHasANamedEditor() {
    QTemporaryDir dir;
    // Each test writes to its own temporary store file, so values saved in one test do not reach
    // another.
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    // With no language stored the box shows the one in force; store it to compare the rest.
    QVERIFY(settings.setValue(QLatin1String(names::Language), QStringLiteral("English")));
    TMultiLanguage languages;
    TSettings dialog(settings, store, languages);
    for (const OptionSpec& spec : optionSpecs())
        QCOMPARE(dialog.findChild<QWidget*>(QLatin1String(spec.name)) != nullptr,
                 spec.page != Page::None);
    // Right after opening, the dialog shows exactly the values in force.
    QCOMPARE(dialog.shownValues(), settings.values());
}

void TstOptionsDialog::applyStoresAndCancelDiscards() {
    QTemporaryDir dir;
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    TMultiLanguage languages;
    TSettings dialog(settings, store, languages);
    dialog.findChild<QCheckBox*>(QLatin1String(names::HotTracking))->setChecked(true);
    // Index 0 of this box maps to Settings::DuplicateSkip, which is checked after Apply.
    dialog.findChild<QComboBox*>(QLatin1String(names::DupFilesComboBox))->setCurrentIndex(0);
    // The fifth troubleshooting entry controls keepDoubleSpaces in the tag options.
    dialog.findChild<QListWidget*>(QLatin1String(names::Troubleshooting))
        ->item(4)
        ->setCheckState(Qt::Checked);
    QVERIFY(!settings.hotTracking()); // nothing is in force before Apply
    dialog.Apply();
    QVERIFY(settings.hotTracking());
    QCOMPARE(settings.duplicateFiles(), Settings::DuplicateSkip);
    QVERIFY(settings.tagOptions().keepDoubleSpaces);
    dialog.findChild<QLineEdit*>(QLatin1String(names::FreeDBProxy))
        ->setText(QStringLiteral("proxy"));
    dialog.Apply(); // the Online page's settings are edited like the others
    QCOMPARE(settings.freeDBProxy(), QStringLiteral("proxy"));
    Settings restarted;
    // A second Settings, loaded from a new store on the same file, must equal the live one, which
    // proves Apply also saved every value.
    restarted.load(TRegistrySave(dir.filePath(QStringLiteral("Varlo.conf"))));
    QCOMPARE(restarted.values(), settings.values());

    auto* digits = dialog.findChild<QSpinBox*>(QLatin1String(names::DigitsCount));
    digits->setValue(6);
    // Cancel reloads the editor from the value in force, 4, and leaves the setting untouched.
    dialog.Cancel();
    QCOMPARE(digits->value(), 4);
    QCOMPARE(settings.digitsCount(), 4);
}

void TstOptionsDialog::separatorsAddedOnce() {
    QTemporaryDir dir;
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    TMultiLanguage languages;
    TSettings dialog(settings, store, languages);
    auto* list = dialog.findChild<QListWidget*>(QLatin1String(names::lstSeparators));
    // The line edit that feeds the separator list shares the list's parent widget.
    auto* edit = list->parentWidget()->findChild<QLineEdit*>();
    // Adds "+" twice and then an empty text; each Return clears the edit whether or not its text
    // was added.
    for (const QString& text : {QStringLiteral("+"), QStringLiteral("+"), QString()}) {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(edit->text().isEmpty());
    }
    QCOMPARE(dialog.result(), int(QDialog::Rejected)); // Enter did not press "Ok"
    dialog.Apply();
    // The defaults gain "+" once at the end; neither the duplicate nor the empty text is added.
    QCOMPARE(settings.separators(), (QStringList{" - ", "{", "}", "[", "]", "(", ")", "+"}));
}

void TstOptionsDialog::genrePageSetsShortGenreList() {
    QTemporaryDir dir;
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    TMultiLanguage languages;
    TSettings dialog(settings, store, languages);
    // Counts emissions, to check that one Apply sends exactly one change.
    QSignalSpy changed(&settings, &Settings::shortGenreListChanged);
    auto* genres = dialog.findChild<QListWidget*>(QStringLiteral("GenreList"));
    // The page lists 148 genres, ordered by name rather than by number.
    QCOMPARE(genres->count(), 148);
    QCOMPARE(genres->item(0)->text(), QStringLiteral("A Cappella")); // sorted by name
    QList<QListWidgetItem*> blues = genres->findItems(QStringLiteral("Blues"), Qt::MatchExactly);
    QCOMPARE(blues.first()->checkState(), Qt::Unchecked);
    blues.first()->setCheckState(Qt::Checked);
    genres->findItems(QStringLiteral("Dance"), Qt::MatchExactly)
        .first()
        ->setCheckState(Qt::Unchecked);
    dialog.Apply();
    // These are the genre numbers after checking Blues and unchecking Dance, expected both in
    // force and after reloading from the store.
    const QSet<int> expected{0, 8, 12, 14, 18, 21, 25, 33, 106, 255};
    QCOMPARE(changed.size(), 1);
    QCOMPARE(settings.shortGenreList(), expected);
    Settings restarted;
    restarted.load(TRegistrySave(dir.filePath(QStringLiteral("Varlo.conf"))));
    QCOMPARE(restarted.shortGenreList(), expected);
}

void TstOptionsDialog::extensionsAnnounced() {
    QTemporaryDir dir;
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    TMultiLanguage languages;
    TSettings dialog(settings, store, languages);
    QSignalSpy changed(&settings, &Settings::extensionsChanged);
    // Both extensions are enabled by default, so unchecking WMA is a real change.
    QVERIFY(settings.wmaEnabled() && settings.oggEnabled());
    auto* extensions = dialog.findChild<QListWidget*>(QLatin1String(names::Extensions));
    extensions->findItems(QStringLiteral("WMA"), Qt::MatchExactly)
        .first()
        ->setCheckState(Qt::Unchecked);
    dialog.Apply();
    QCOMPARE(changed.size(), 1);
    QVERIFY(!settings.wmaEnabled());
    QVERIFY(settings.oggEnabled());
    // The signal carries the enabled extensions as a string list, which no longer holds WMA.
    QVERIFY(!changed.first().first().toStringList().contains(QStringLiteral("WMA")));
    dialog.Apply();
    QCOMPARE(changed.size(), 1); // nothing changed, nothing announced
}

void TstOptionsDialog::browseWithEntryFollowsCheckBox() {
    QTemporaryDir dir;
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    TMultiLanguage languages;
    TSettings dialog(settings, store, languages);
    // With the default check state, Apply creates the entry below XDG_DATA_HOME; unchecking the
    // box and applying again deletes it.
    dialog.Apply();
    QVERIFY(QFileInfo::exists(TBrowseWithEntry::entryPath()));
    dialog.findChild<QCheckBox*>(QLatin1String(names::BrowseWith))->setChecked(false);
    dialog.Apply();
    QVERIFY(!QFileInfo::exists(TBrowseWithEntry::entryPath()));
}

void TstOptionsDialog::associationFollowsChecksOnApply() {
    QTemporaryDir dir;
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    TMultiLanguage languages;
    TSettings dialog(settings, store, languages);
    auto* types = dialog.findChild<QListWidget*>(QLatin1String(names::FileTypeAssociations));
    types->findItems(QStringLiteral("WMA"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    QVERIFY(!QFileInfo::exists(TFileAssociation::mimeAppsPath())); // nothing before Apply
    dialog.Apply();
    // Reads the association state back through the same backend the store uses.
    const QList<MimeAssociation> state = TFileAssociation(store.backend(), QString()).state();
    QVERIFY(std::any_of(state.begin(), state.end(), [](const MimeAssociation& row) {
        return row.mime == QStringLiteral("audio/x-ms-wma") && row.owner == MimeOwner::Ours;
    }));
    types->findItems(QStringLiteral("WMA"), Qt::MatchExactly).first()->setCheckState(Qt::Unchecked);
    // With no type left checked, Apply removes the association file.
    dialog.Apply();
    QVERIFY(!QFileInfo::exists(TFileAssociation::mimeAppsPath()));

    // A list that cannot be written keeps the checks as they are in force and says why.
    QVERIFY(QDir(m_configHome.filePath(QStringLiteral("config"))).removeRecursively());
    // A plain file named config now stands where the config folder was, so the association list
    // cannot be written.
    QFile blocker(m_configHome.filePath(QStringLiteral("config")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    types->findItems(QStringLiteral("MP3"), Qt::MatchExactly).first()->setCheckState(Qt::Checked);
    dialog.Apply();
    // The failed write leaves no associated types in force and resets the MP3 check to unchecked.
    QVERIFY(settings.associatedFileTypes().isEmpty());
    QCOMPARE(types->findItems(QStringLiteral("MP3"), Qt::MatchExactly).first()->checkState(),
             Qt::Unchecked);
    // Removing the blocker frees the config home again.
    QVERIFY(blocker.remove());
}

void TstOptionsDialog::cacheButtonsRequestCommands() {
    QTemporaryDir dir;
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    TMultiLanguage languages;
    TSettings dialog(settings, store, languages);
    QSignalSpy build(&dialog, &TSettings::buildCacheRequested);
    QSignalSpy synchronize(&dialog, &TSettings::synchronizeCacheRequested);
    QSignalSpy clean(&dialog, &TSettings::cleanCacheRequested);
    // Buttons are found by their English captions, and each of the three is clicked once.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Build cache") ||
            button->text() == QLatin1String("Synchronize") ||
            button->text() == QLatin1String("Clean cache"))
            button->click();
    }
    // Three clicks give three emissions in total, and the Clean cache button alone gives the one
    // on cleanCacheRequested.
    QCOMPARE(build.size() + synchronize.size() + clean.size(), 3);
    QCOMPARE(clean.size(), 1);
}

// The box offers English and every language of the language files in the user's data folder,
// shows the one in force, and Apply switches the translator to the chosen one.
void TstOptionsDialog::languageBoxListsEveryLanguageFile() {
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // QStandardPaths must resolve below the XDG_DATA_HOME set in initTestCase, so the language
    // file lands in the temporary folder.
    QVERIFY(dataFolder.startsWith(m_dataHome.path()));
    QDir().mkpath(dataFolder);
    QFile file(dataFolder + QStringLiteral("/extra.lng"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is stored in the scrambled form TMultiLanguage reads. In plain form its first line
    // names the languages and the second gives their English names. The [Strings] section maps a
    // key to one translation per language.
    file.write(TMultiLanguage::scramble("\tDeutsch\tNederlands\r\n\tGerman\tDutch\r\n"
                                        "[Strings]\r\nStopped\tAngehalten\tGestopt\r\n"));
    file.close();
    QTemporaryDir dir;
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    TMultiLanguage languages;
    TSettings dialog(settings, store, languages);
    QSignalSpy changed(&dialog, &TSettings::languageChanged);
    auto* box = dialog.findChild<QComboBox*>(QLatin1String(names::Language));
    QStringList listed;
    for (int i = 0; i < box->count(); ++i)
        listed << box->itemText(i);
    // English comes first, then the file's languages in column order.
    QCOMPARE(listed, (QStringList{"English", "Deutsch", "Nederlands"}));
    QCOMPARE(box->currentText(), QStringLiteral("English"));
    QVERIFY(box->isEnabled());

    box->setCurrentText(QStringLiteral("Nederlands"));
    // Choosing in the box changes nothing until Apply.
    QCOMPARE(languages.Lookup(QStringLiteral("Stopped")), QStringLiteral("Stopped"));
    dialog.Apply();
    QCOMPARE(languages.Lookup(QStringLiteral("Stopped")), QStringLiteral("Gestopt"));
    QCOMPARE(settings.language(), QStringLiteral("Nederlands"));
    QCOMPARE(changed.size(), 1);
    // Switching back to English restores the untranslated text and emits languageChanged a second
    // time.
    box->setCurrentText(QStringLiteral("English"));
    dialog.Apply();
    QCOMPARE(languages.Lookup(QStringLiteral("Stopped")), QStringLiteral("Stopped"));
    QCOMPARE(changed.size(), 2);
    QFile::remove(file.fileName());
}

QTEST_MAIN(TstOptionsDialog)
#include "tst_optionsdialog.moc"
