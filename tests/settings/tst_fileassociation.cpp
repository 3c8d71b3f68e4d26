/*
 * Tests TFileAssociation, which writes the user's mimeapps.list, a desktop entry and a MIME
 * package, and records what it replaced in a QSettings store. init gives each test a fresh
 * temporary home and store. apply takes the checked file types, and apply with an empty list
 * undoes everything. The checks cover restoring the original list byte for byte, the backed-up
 * lines reported by state, and MIME types shared by several file types. They also cover lines the
 * user changed afterwards, a failed write, and the text of the desktop entry.
 */
#include "settings/fileassociation.h"
#include "settings/optionnames.h"
#include "settings/optionsmodel.h"

#include "testsupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace settings;

namespace {

// A starting list with comments, spaces around =, several groups and an existing default for
// audio/mpeg.
const QByteArray kUserList = "# kept by hand\n"
                             "[Added Associations]\n"
                             "audio/mpeg=vlc.desktop;\n"
                             "\n"
                             "[Default Applications]\n"
                             "audio/mpeg = vlc.desktop;mpv.desktop\n"
                             "text/plain=gedit.desktop\n"
                             "  # a comment inside\n"
                             "\n"
                             "[Removed Associations]\n"
                             "audio/x-wav=totem.desktop;\n";

/// The state of `mime` as the first type using it shows it.
MimeAssociation row(const QList<MimeAssociation>& rows, const QString& mime) {
    // Returns an empty MimeAssociation when no row has mime.
    for (const MimeAssociation& association : rows)
        if (association.mime == mime)
            return association;
    return {};
}

} // namespace

class TstFileAssociation : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // Rebuilt before every test function, so each test starts with an empty home folder and an
        // empty store.
        m_home = std::make_unique<QTemporaryDir>();
        testing::useHome(*m_home);
        m_store = std::make_unique<QSettings>(m_home->filePath("store.ini"), QSettings::IniFormat);
    }

    void releaseRestoresTheFileByteForByte_data() {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("comments and other groups") << kUserList << QStringList{"MP3", "OGG"};
        QByteArray crlf = kUserList;
        // replace changes crlf in place, so the row gets the list with CR LF line ends.
        QTest::newRow("CR LF ends") << crlf.replace("\n", "\r\n") << QStringList{"MP3", "WAV"};
        QTest::newRow("no last line end")
            << QByteArray("[Default Applications]\naudio/mpeg=vlc.desktop;") << QStringList{"MP3"};
        QTest::newRow("no default group")
            << QByteArray("[Added Associations]\naudio/ogg=vlc.desktop;\n")
            << QStringList{"OGG", "M3U"};
        // An empty original means no list exists beforehand, and after release the file must not
        // exist either.
        QTest::newRow("no file") << QByteArray() << QStringList{"WMA"};
    }
    void releaseRestoresTheFileByteForByte() {
        QFETCH(QByteArray, original);
        QFETCH(QStringList, types);
        const QString path = TFileAssociation::mimeAppsPath();
        if (!original.isEmpty())
            QVERIFY(writeBytes(path, original));
        TFileAssociation association(*m_store, QStringLiteral("/opt/my apps/varlo"));
        QVERIFY(association.apply(types));
        const QByteArray associated = fileBytes(path);
        // Applying the same types again must leave the file exactly as it was.
        QVERIFY(association.apply(types));
        QCOMPARE(fileBytes(path), associated); // a second time neither moves nor backs up ours
        for (const QString& type : types)
            for (const QString& mime : TFileAssociation::mimeTypes(type))
                QCOMPARE(row(association.state(), mime).owner, MimeOwner::Ours);
        // An empty list releases every type, so the list, desktop entry, MIME package and stored
        // keys all return to their earlier state.
        QVERIFY(association.apply({}));
        QCOMPARE(fileBytes(path), original);
        QCOMPARE(QFileInfo::exists(path), !original.isEmpty());
        QVERIFY(!QFileInfo::exists(TFileAssociation::desktopEntryPath()));
        QVERIFY(!QFileInfo::exists(TFileAssociation::mimePackagePath()));
        QVERIFY(m_store->childKeys().isEmpty() && m_store->childGroups().isEmpty());
    }

    void backupKeepsTheReplacedLine() {
        QVERIFY(writeBytes(TFileAssociation::mimeAppsPath(), kUserList));
        TFileAssociation association(*m_store, QStringLiteral("/usr/bin/varlo"));
        QVERIFY(association.apply({"MP3", "WAV"}));
        const QList<MimeAssociation> rows = association.state();
        // The backup keeps the replaced line exactly as written, spaces included, and audio/mpeg
        // is reported under MPA, the first type using it, although MP3 was checked.
        QCOMPARE(row(rows, "audio/mpeg"),
                 (MimeAssociation{"MPA", "audio/mpeg", MimeOwner::Ours,
                                  "audio/mpeg = vlc.desktop;mpv.desktop"}));
        // With no earlier line for the type, the backup holds the text none.
        QCOMPARE(row(rows, "audio/x-wav"),
                 (MimeAssociation{"WAV", "audio/x-wav", MimeOwner::Ours, "none"}));
        QCOMPARE(row(rows, "audio/x-ms-wma"),
                 (MimeAssociation{"WMA", "audio/x-ms-wma", MimeOwner::None, ""}));
        // Our line replaces the old one in place. Later types are added at the end of the Default
        // Applications group, before its blank line, and the comment stays where it was.
        QVERIFY(fileBytes(TFileAssociation::mimeAppsPath())
                    .contains("\n[Default Applications]\naudio/mpeg=varlo.desktop;\n"
                              "text/plain=gedit.desktop\n  # a comment inside\n"
                              "audio/x-wav=varlo.desktop;\n\n"));
    }

    void sharedMimeTypeStaysOursWhileOneOfItsTypesIsChecked() {
        TFileAssociation association(*m_store, QStringLiteral("/usr/bin/varlo"));
        // MP3 and MPA share audio/mpeg, which stays ours while either is checked and is released
        // only when neither is.
        QVERIFY(association.apply({"MP3", "MPA"}));
        QVERIFY(association.apply({"MPA"}));
        QCOMPARE(row(association.state(), "audio/mpeg").owner, MimeOwner::Ours);
        QVERIFY(association.apply({"OGG"}));
        QCOMPARE(row(association.state(), "audio/mpeg").owner, MimeOwner::None);
    }

    void lineChangedByTheUserIsLeftAlone() {
        TFileAssociation association(*m_store, QStringLiteral("/usr/bin/varlo"));
        QVERIFY(association.apply({"WMA"}));
        // Overwriting our line, as a user would, leaves the list no longer matching what was
        // recorded.
        const QByteArray userChoice = "[Default Applications]\naudio/x-ms-wma=vlc.desktop;\n";
        QVERIFY(writeBytes(TFileAssociation::mimeAppsPath(), userChoice));
        QVERIFY(association.apply({}));
        QCOMPARE(fileBytes(TFileAssociation::mimeAppsPath()), userChoice);
        // The user's line survives release, and its owner is reported as Other.
        QCOMPARE(row(association.state(), "audio/x-ms-wma").owner, MimeOwner::Other);
    }

    void failedWriteChangesNothing() {
        // A file where the config folder should be: the list cannot be written.
        QVERIFY(writeBytes(m_home->filePath("config"), "not a folder"));
        TFileAssociation association(*m_store, QStringLiteral("/usr/bin/varlo"));
        QString error;
        // apply fails with an error naming the list, and neither the store nor the blocking file
        // is changed.
        QVERIFY(!association.apply({"MP3"}, &error));
        QVERIFY(error.contains("mimeapps.list"));
        QVERIFY(m_store->allKeys().isEmpty());
        QCOMPARE(fileBytes(m_home->filePath("config")), QByteArray("not a folder"));
    }

    void optionsOfferTheTableTypes() {
        // The option's items must equal the table of file types, in the same order.
        QCOMPARE(findOption(QLatin1String(names::FileTypeAssociations))->items,
                 TFileAssociation::fileTypes());
    }

    void desktopEntryStartsTheProgramWithOneFile() {
        // This path has a space and a percent sign: the Exec line quotes it and doubles the %,
        // leaving %f as the single file argument.
        TFileAssociation association(*m_store, QStringLiteral("/opt/my apps/100%/varlo"));
        QVERIFY(association.apply({"FLS"}));
        const QByteArray entry = fileBytes(TFileAssociation::desktopEntryPath());
        QVERIFY(entry.contains("\nExec=\"/opt/my apps/100%%/varlo\" %f\n"));
        QVERIFY(entry.contains("audio/x-varlo-fls;"));
        QVERIFY(fileBytes(TFileAssociation::mimePackagePath()).contains("pattern=\"*.fls\""));
        // The desktop entry shipped with the program must match the text generated for the bare
        // program name.
        QCOMPARE(fileBytes(QStringLiteral(VARLO_SHIPPED_DESKTOP_ENTRY)),
                 TFileAssociation::desktopEntryText(QStringLiteral("varlo")));
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QSettings> m_store;
};

QTEST_GUILESS_MAIN(TstFileAssociation)
#include "tst_fileassociation.moc"
