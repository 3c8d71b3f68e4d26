/*
 * Tests the option table and Settings: the defaults of every option, unique names, saving and
 * loading through TRegistrySave, clamping of set values, the change signal, tag options derived
 * from settings, and the helpers that add or remove a separator. A restart is simulated by saving
 * to a file and loading that file into a new Settings object.
 */
#include "settings/optionnames.h"
#include "settings/registrysave.h"
#include "settings/settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace settings;

class TstOptionsModel : public QObject {
    Q_OBJECT
private slots:
    void everySettingHasItsDefault_data();
    void everySettingHasItsDefault();
    void namesAreUnique();
    void changeSurvivesARestart();
    void paddingPercentIsNotStored();
    void clamping_data();
    void clamping();
    void noExtensionCheckedMeansAll();
    void changeSignalOnlyOnChange();
    void tagOptionsFollowSettings();
    void separatorList_data();
    void separatorList();
};

void TstOptionsModel::everySettingHasItsDefault_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");
    // Each row is named after its option, so a failing default shows which option it was.
    const auto row = [](const char* name, const QVariant& value) {
        QTest::newRow(name) << QString::fromLatin1(name) << value;
    };
    using namespace names;
    for (const char* name : {AutoOpenMRU,
                             ScanRecursively,
                             DisplayHints,
                             AlwaysSorting,
                             ShowSplashScreenCheckBox,
                             AutoLoadSelectedCheckBox,
                             AspectRatioCheckBox,
                             ExtendedContextCheckBox,
                             CheckBoxShowStartAssistant,
                             chkCheckUpdates,
                             CapitalizeTag,
                             CompatibilityModeCheckBox,
                             CombinedEditCheckBox,
                             LeadingZeroCheckBox,
                             PasteOnlyToEmptyFields,
                             ZeroPadding,
                             UndoAfterSave,
                             RetainFileDate,
                             ClearReadOnly,
                             BrowseWith,
                             CheckBoxAutoCorrect,
                             chkCache,
                             chkBackgroundSynching})
        row(name, true);
    for (const char* name : {HotTracking, chkNetworkVBR, RenameBarCheckBox,
                             FilenameSpaceToUnderscore, FilenameLowercase, EncodePercent,
                             UnknownIfEmpty, UppercaseFirstOnly, Unsynchronize, AlwaysSave})
        row(name, false);
    row(Language, QString());
    row(DoubleClick, 0);
    row(PlayAction, 0);
    row(PlayerStartPerc, 0);
    // Check-state lists are compared as strings of 0 and 1, one character per item.
    row(Extensions, QStringLiteral("1111111"));
    row(FilenameSeparator, QStringLiteral(" - "));
    row(DigitsCount, 4);
    row(NumbersStart, 0);
    row(lstSeparators, QStringList{" - ", "{", "}", "[", "]", "(", ")"});
    row(Lowercase, QStringLiteral("a in of the on it aka to at vs feat"));
    row(Uppercase, QStringLiteral("I ATB UB40 U2 NRG ZZ OMD A1 U96 2XLC JJ BB II ABC AFI USM DJ "
                                  "FC KD MC PM POD REM DMC TLC XTC"));
    row(Troubleshooting, QStringLiteral("00000"));
    row(PaddingPerc, 50);
    row(MinPadding, 2);
    row(DupFilesComboBox, 3);
    row(FileTypeAssociations, QStringLiteral("0000000000"));
    row(TagDBServer, QString());
    row(FreeDBProxy, QString());
    row(ProxyServerPort, QString());
    row(FreeDBTimeout, 10);
}

void TstOptionsModel::everySettingHasItsDefault() {
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    QVERIFY(findOption(name));
    QVariant actual = Settings().value(name);
    // A check list may be held as QList<bool>; encodeCheckStates turns it into the 0/1 text used
    // in the rows.
    if (actual.metaType() == QMetaType::fromType<QList<bool>>())
        actual = encodeCheckStates(actual.value<QList<bool>>());
    QCOMPARE(actual, expected);
}

void TstOptionsModel::namesAreUnique() {
    QSet<QString> names;
    for (const OptionSpec& spec : optionSpecs())
        names.insert(QLatin1String(spec.name));
    QCOMPARE(names.size(), optionSpecs().size());
    // Pins the number of options, so adding or removing an option means updating this count.
    QCOMPARE(optionSpecs().size(), 53);
}

void TstOptionsModel::changeSurvivesARestart() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Varlo.conf"));
    {
        // This store and Settings are destroyed at the end of the block, so the second pair reads
        // only what reached the file.
        TRegistrySave store(path);
        Settings settings;
        settings.setValue(QLatin1String(names::FilenameSeparator), QStringLiteral("_"));
        settings.setValue(QLatin1String(names::DupFilesComboBox), 1);
        settings.setValue(QLatin1String(names::HotTracking), true);
        settings.setValue(QLatin1String(names::lstSeparators), QStringList{"-", "+"});
        settings.setValue(QLatin1String(names::Troubleshooting),
                          QVariant::fromValue(QList<bool>{false, false, false, false, true}));
        settings.save(store);
        QVERIFY(store.sync());
        // The check list is stored as text under Settings/Settings, and setting only the fifth
        // flag gives 00001.
        QCOMPARE(store.backend().value(QStringLiteral("Settings/Settings/Troubleshooting")),
                 QVariant(QStringLiteral("00001")));
    }
    TRegistrySave store(path);
    Settings settings;
    settings.load(store);
    QCOMPARE(settings.filenameSeparator(), QStringLiteral("_"));
    QCOMPARE(settings.duplicateFiles(), Settings::DuplicateRename);
    QVERIFY(settings.hotTracking());
    QCOMPARE(settings.separators(), (QStringList{"-", "+"}));
    // Only the last flag was set, so KeepDoubleSpaces reads on and NoCommentExtraction reads off.
    QVERIFY(settings.troubleshooting(Settings::KeepDoubleSpaces));
    QVERIFY(!settings.troubleshooting(Settings::NoCommentExtraction));
    QVERIFY(settings.autoOpenMRU()); // untouched settings keep their defaults
}

void TstOptionsModel::paddingPercentIsNotStored() {
    QTemporaryDir dir;
    TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
    Settings settings;
    settings.setValue(QLatin1String(names::PaddingPerc), 80);
    // save leaves the padding percentage out, so the loaded Settings has the default 50 while the
    // saving one keeps 80.
    settings.save(store);
    Settings restarted;
    restarted.load(store);
    QCOMPARE(settings.paddingPerc(), 80);
    QCOMPARE(restarted.paddingPerc(), 50);
}

void TstOptionsModel::clamping_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected");
    using namespace names;
    const auto row = [](const char* tag, const char* name, QVariant value, QVariant expected) {
        QTest::newRow(tag) << QString::fromLatin1(name) << value << expected;
    };
    // DigitsCount is clamped, so 0 gives 1 and 9 gives 6. PaddingPerc drops to a multiple of ten
    // with a floor of 10, so 84 gives 80 and 3 gives 10. Number text is parsed first.
    row("digits below", DigitsCount, 0, 1);
    row("digits above", DigitsCount, 9, 6);
    row("padding step", PaddingPerc, 84, 80);
    row("padding below", PaddingPerc, 3, 10);
    row("padding text", PaddingPerc, QStringLiteral("70"), 70);
    row("start above", PlayerStartPerc, 250, 100);
    // A choice index past the last item becomes 3, and text that is not a number becomes 0. A
    // timeout too large for an int is capped at 1024.
    row("choice beyond items", DupFilesComboBox, 9, 3);
    row("choice not a number", DoubleClick, QStringLiteral("Play"), 0);
    row("timeout huge", FreeDBTimeout, QStringLiteral("99999999999"), 1024);
    // Text 1 reads as true, and the unreadable text maybe ends up true for ScanRecursively.
    row("flag as text", HotTracking, QStringLiteral("1"), true);
    row("flag garbage", ScanRecursively, QStringLiteral("maybe"), true);
}

void TstOptionsModel::clamping() {
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    Settings settings;
    // setValue returns true for every known name, whether or not it clamps the value.
    QVERIFY(settings.setValue(name, value));
    QCOMPARE(settings.value(name), expected);
}

void TstOptionsModel::noExtensionCheckedMeansAll() {
    Settings settings;
    settings.setValue(QLatin1String(names::Extensions), QStringLiteral("0001"));
    QCOMPARE(settings.extensions(), QStringList{"MP3"});
    settings.setValue(QLatin1String(names::Extensions), QStringLiteral("0000000"));
    QCOMPARE(settings.extensions().size(), 7);
}

void TstOptionsModel::changeSignalOnlyOnChange() {
    Settings settings;
    QSignalSpy spy(&settings, &Settings::valueChanged);
    // Setting the value the option already has emits nothing.
    settings.setValue(QLatin1String(names::MinPadding), 2);
    QCOMPARE(spy.size(), 0);
    // 4000 is clamped to 1024, and the single signal carries the name and the clamped value.
    settings.setValue(QLatin1String(names::MinPadding), 4000);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].toString(), QLatin1String(names::MinPadding));
    QCOMPARE(spy[0][1], QVariant(1024));
    QVERIFY(!settings.setValue(QStringLiteral("minpadding"), 3)); // names are case-sensitive
}

void TstOptionsModel::tagOptionsFollowSettings() {
    Settings settings;
    // The defaults from Settings must agree field by field with a default-constructed TagOptions.
    const tags::TagOptions defaults = settings.tagOptions();
    const tags::TagOptions expected;
    const bool flags[][2] = {{defaults.keepDoubleSpaces, expected.keepDoubleSpaces},
                             {defaults.leadingZero, expected.leadingZero},
                             {defaults.compatibilityMode, expected.compatibilityMode},
                             {defaults.networkVbr, expected.networkVbr},
                             {defaults.clearReadOnly, expected.clearReadOnly},
                             {defaults.retainFileDate, expected.retainFileDate},
                             {defaults.id3.unsynchronize, expected.id3.unsynchronize},
                             {defaults.id3.zeroPadding, expected.id3.zeroPadding}};
    for (const auto& [actual, wanted] : flags)
        QCOMPARE(actual, wanted);
    QCOMPARE(defaults.id3.paddingPerc, expected.id3.paddingPerc);
    settings.setValue(QLatin1String(names::Unsynchronize), true);
    settings.setValue(QLatin1String(names::PaddingPerc), 30);
    settings.setValue(QLatin1String(names::LeadingZeroCheckBox), false);
    // Setting only the fifth Troubleshooting flag turns on keepDoubleSpaces in the tag options.
    settings.setValue(QLatin1String(names::Troubleshooting), QStringLiteral("00001"));
    // The tag mode and common mode come from the arguments; the other fields come from the
    // settings just changed.
    const tags::TagOptions options = settings.tagOptions(tags::TagOptions::ID3v2Only, true);
    QCOMPARE(options.tagMode, int(tags::TagOptions::ID3v2Only));
    QVERIFY(options.commonMode);
    QVERIFY(options.id3.unsynchronize);
    QCOMPARE(options.id3.paddingPerc, 30);
    QVERIFY(!options.leadingZero);
    QVERIFY(options.keepDoubleSpaces);
}

void TstOptionsModel::separatorList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("removed");
    // withSeparatorAdded appends only a text not yet listed, withSeparatorRemoved removes only a
    // listed one, and an empty text changes neither.
    QTest::newRow("new") << "+" << QStringList{" - ", "[", "+"} << QStringList{" - ", "["};
    QTest::newRow("listed") << "[" << QStringList{" - ", "["} << QStringList{" - "};
    QTest::newRow("empty") << "" << QStringList{" - ", "["} << QStringList{" - ", "["};
}

void TstOptionsModel::separatorList() {
    QFETCH(QString, text);
    QFETCH(QStringList, added);
    QFETCH(QStringList, removed);
    const QStringList list = {" - ", "["};
    QCOMPARE(withSeparatorAdded(list, text), added);
    QCOMPARE(withSeparatorRemoved(list, text), removed);
}

QTEST_GUILESS_MAIN(TstOptionsModel)
#include "tst_optionsmodel.moc"
