// Names that are not valid UTF-8: how they are shown, reported by scans and repaired.
#include "library/cachescanner.h"
#include "library/folderscanner.h"
#include "library/folderwalk.h"
#include "library/namerepair.h"
#include "library/rawfolder.h"
#include "oddnamesfolder.h"

#include <QSignalSpy>
#include <QTest>

using library::FileHandle;

class TstRawNames : public QObject {
    Q_OBJECT

private slots:
    void escapedPath_data();
    void escapedPath();
    void scanReportsUnusableNamesOnce_data();
    void scanReportsUnusableNamesOnce();
    void dryRunTouchesNothing();
    void repairRenamesFolderBeforeItsFiles();
    void nameLeftAsItIs_data();
    void nameLeftAsItIs();
    void playlistNamingOldBytesIsNoted();
};

// Rows pin the escape form: valid UTF-8 passes unchanged, each byte outside a valid sequence
// becomes \x and two lower-case hex digits, and line break, tab, carriage return and backslash get
// backslash escapes, so an escaped path always fits on one line.
void TstRawNames::escapedPath_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QByteArray("/m/a.mp3") << QStringLiteral("/m/a.mp3");
    QTest::newRow("valid UTF-8") << QByteArray("/m/Caf\xc3\xa9.mp3")
                                 << QStringLiteral("/m/Caf\u00e9.mp3");
    QTest::newRow("Latin-1 byte") << QByteArray("/m/Caf\xe9.mp3")
                                  << QStringLiteral("/m/Caf\\xe9.mp3");
    // Only the stray byte is escaped; the valid character before it decodes normally.
    QTest::newRow("bad byte beside a good character")
        << QByteArray("\xc3\xa9\xff") << QStringLiteral("\u00e9\\xff");
    // A sequence cut short at the end of the name has each of its bytes escaped, none dropped.
    QTest::newRow("cut sequence") << QByteArray("a\xe2\x82") << QStringLiteral("a\\xe2\\x82");
    // Overlong and surrogate encodings are not accepted as UTF-8 even though their bit patterns
    // fit, so every byte is escaped.
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf") << QStringLiteral("a\\xc0\\xaf");
    QTest::newRow("encoded surrogate")
        << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xed\\xa0\\x80");
    // The backslash is doubled so it cannot be read as the start of an escape.
    QTest::newRow("line break, tab, backslash")
        << QByteArray("a\nb\tc\\d\re") << QStringLiteral("a\\nb\\tc\\\\d\\re");
    QTest::newRow("line break beside a bad byte")
        << QByteArray("\xe9\n") << QStringLiteral("\\xe9\\n");
}

void TstRawNames::escapedPath() {
    QFETCH(QByteArray, path);
    QFETCH(QString, expected);
    QCOMPARE(library::escapedPath(path), expected);
    // A name is usable exactly when escaping adds no \x, so names whose control characters are
    // only escaped for display still count as usable.
    QCOMPARE(library::isUsableName(path), !expected.contains(QLatin1String("\\x")));
}

// The same check runs through the folder scanner and the cache scanner, which must report alike.
void TstRawNames::scanReportsUnusableNamesOnce_data() {
    QTest::addColumn<bool>("throughCache");
    QTest::newRow("folder scanner") << false;
    QTest::newRow("cache scanner") << true;
}

void TstRawNames::scanReportsUnusableNamesOnce() {
    QFETCH(bool, throughCache);
    OddNamesFolder music;
    QVERIFY(music.isValid());
    QTemporaryDir cacheDir;
    // Held through the base type, so the signal connections and the start call are the same for
    // both scanners.
    std::unique_ptr<library::TBaseScanner> scanner;
    if (throughCache)
        scanner = std::make_unique<library::TCacheScanner>(
            cacheDir.filePath(QStringLiteral("cache.db")), tags::TagOptions());
    else
        scanner = std::make_unique<library::TFolderScanner>();
    QStringList listed;
    connect(scanner.get(), &library::TBaseScanner::filesFound, this,
            [&listed](const QList<FileHandle>& files) {
                for (const FileHandle& file : files)
                    listed << file->FilePath();
            });
    QSignalSpy errors(scanner.get(), &library::TBaseScanner::readErrors);
    QSignalSpy finished(scanner.get(), &library::TBaseScanner::finished);
    scanner->start(music.path(), true, library::audioExtensions(), false);
    QVERIFY(finished.wait(20000));

    // The name holding a line break is valid UTF-8, so it is listed like plain.mp3; the two
    // unusable names are not.
    listed.sort();
    QCOMPARE(listed, (QStringList{music.filePath(QStringLiteral("line\nbreak.mp3")),
                                  music.filePath(QStringLiteral("plain.mp3"))}));
    // One readErrors signal carries every unusable name at once; the folder is reported as a
    // single entry, and the song.mp3 inside it is neither listed nor reported.
    QCOMPARE(errors.size(), 1);
    QStringList messages = errors.first().first().toStringList();
    messages.sort();
    const QString prefix = QStringLiteral("File name is not valid UTF-8: ") + music.path();
    QCOMPARE(messages, (QStringList{prefix + QStringLiteral("/Alb\\xfcm"),
                                    prefix + QStringLiteral("/Caf\\xe9.mp3")}));
}

// A dry run produces the same report as a real repair but leaves every name on disk; has() checks
// raw byte names.
void TstRawNames::dryRunTouchesNothing() {
    OddNamesFolder music;
    QVERIFY(music.isValid());
    library::NameRepairOptions options;
    options.dryRun = true;
    const library::NameRepairReport report = library::repairNames(music.path(), options);

    const QString root = music.path();
    // Each line pairs the escaped old path with the decoded new one; song.mp3 is absent because
    // only the folder's name needs repair.
    QCOMPARE(report.renamed, (QStringList{root + QStringLiteral("/Alb\\xfcm -> ") + root +
                                              QStringLiteral("/Alb\u00fcm"),
                                          root + QStringLiteral("/Caf\\xe9.mp3 -> ") + root +
                                              QStringLiteral("/Caf\u00e9.mp3")}));
    QVERIFY(report.failed.isEmpty());
    QVERIFY(music.has("Caf\xe9.mp3"));
    QVERIFY(music.has("Alb\xfcm/song.mp3"));
    QVERIFY(!music.has("Caf\xc3\xa9.mp3"));
    QVERIFY(!music.has("Alb\xc3\xbcm"));
}

void TstRawNames::repairRenamesFolderBeforeItsFiles() {
    OddNamesFolder music;
    QVERIFY(music.isValid());
    // Adds a file with an unusable name inside the unusable folder, so the folder must be renamed
    // first and the file then found under the folder's new name, as its report line shows.
    QVERIFY(writeRawFile(music.raw("Alb\xfcm/\xe9t\xe9.mp3"), "x"));
    const library::NameRepairReport report =
        library::repairNames(music.path(), library::NameRepairOptions());

    const QString root = music.path();
    QCOMPARE(
        report.renamed,
        (QStringList{root + QStringLiteral("/Alb\\xfcm -> ") + root + QStringLiteral("/Alb\u00fcm"),
                     root + QStringLiteral("/Alb\u00fcm/\\xe9t\\xe9.mp3 -> ") + root +
                         QStringLiteral("/Alb\u00fcm/\u00e9t\u00e9.mp3"),
                     root + QStringLiteral("/Caf\\xe9.mp3 -> ") + root +
                         QStringLiteral("/Caf\u00e9.mp3")}));
    QVERIFY(report.failed.isEmpty());
    QVERIFY(music.has("Caf\xc3\xa9.mp3"));
    QVERIFY(music.has("Alb\xc3\xbcm/song.mp3"));
    QVERIFY(music.has("Alb\xc3\xbcm/\xc3\xa9t\xc3\xa9.mp3"));
    // A fresh walk afterwards sees 5 audio files (plain, line break, the renamed file and the two
    // in the renamed folder) and no unusable names.
    const library::AudioFileListing after =
        library::audioFilesIn(music.path(), true, library::audioExtensions());
    QCOMPARE(after.files.size(), 5);
    QVERIFY(after.unusableNames.isEmpty());
}

// Each row leaves a name unrenamed and expects a line in report.failed ending with the reason; the
// taken rows put the decoded target name on disk first, and the dry run must detect that too.
void TstRawNames::nameLeftAsItIs_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("dryRun");
    QTest::addColumn<QString>("reason");
    const QString taken = QStringLiteral("/Caf\u00e9.mp3 is taken; not renamed");
    QTest::newRow("taken") << QByteArray("Caf\xc3\xa9.mp3") << "windows-1252" << false << taken;
    QTest::newRow("taken, dry run")
        << QByteArray("Caf\xc3\xa9.mp3") << "windows-1252" << true << taken;
    // 0x81 has no character in windows-1252.
    QTest::newRow("does not decode")
        << QByteArray("other.mp3") << "windows-1252" << false
        << QStringLiteral(": name cannot be read as windows-1252; not renamed");
}

void TstRawNames::nameLeftAsItIs() {
    QFETCH(QByteArray, name);
    QFETCH(QString, encoding);
    QFETCH(bool, dryRun);
    QFETCH(QString, reason);
    OddNamesFolder music;
    QVERIFY(music.isValid());
    // Every row also gets a name that cannot be decoded in the chosen encoding; only the
    // does-not-decode row checks its failure line.
    QVERIFY(writeRawFile(music.raw(name), "already here"));
    QVERIFY(writeRawFile(music.raw("Caf\x81.mp3"), "undecodable"));
    const QByteArray before = fileBytes(music.filePath(QStringLiteral("plain.mp3")));

    library::NameRepairOptions options;
    options.encoding = encoding;
    options.dryRun = dryRun;
    const library::NameRepairReport report = library::repairNames(music.path(), options);

    const QString root = music.path();
    // Prefix and suffix checks leave room for text between them, such as the full target path in a
    // taken line.
    const QString failedPath = name.startsWith("Caf") ? QStringLiteral("/Caf\\xe9.mp3: ")
                                                      : QStringLiteral("/Caf\\x81.mp3");
    QVERIFY2(std::any_of(report.failed.cbegin(), report.failed.cend(),
                         [&](const QString& line) {
                             return line.startsWith(root + failedPath) && line.endsWith(reason);
                         }),
             qPrintable(report.failed.join(QLatin1Char('\n'))));
    // The file already at the target name, or other.mp3, keeps its content.
    QCOMPARE(fileBytes(QFile::decodeName(music.raw(name))), QByteArray("already here"));
    // The Latin-1 file stays, except in the real run of the does-not-decode row, where nothing
    // blocks its rename.
    QVERIFY(music.has("Caf\xe9.mp3") != (name == "other.mp3" && !dryRun));
    QVERIFY(music.has("Caf\x81.mp3"));
    // Comparing plain.mp3's bytes shows the repair never rewrote a file that needed no change.
    QCOMPARE(fileBytes(music.filePath(QStringLiteral("plain.mp3"))), before);
}

void TstRawNames::playlistNamingOldBytesIsNoted() {
    OddNamesFolder music;
    QVERIFY(music.isValid());
    // old.m3u names a file the repair renames, by its old bytes; new.m3u names only plain.mp3 and
    // draws no note.
    QVERIFY(writeRawFile(music.raw("old.m3u"), "#EXTM3U\nCaf\xe9.mp3\n"));
    QVERIFY(writeRawFile(music.raw("new.m3u"), "plain.mp3\n"));
    const library::NameRepairReport report =
        library::repairNames(music.path(), library::NameRepairOptions());
    QCOMPARE(
        report.notes,
        QStringList{music.path() + QStringLiteral("/old.m3u: names a renamed file by its old name; "
                                                  "playlists are not rewritten")});
    // The playlist is noted but its bytes stay exactly as written.
    QCOMPARE(fileBytes(music.filePath(QStringLiteral("old.m3u"))),
             QByteArray("#EXTM3U\nCaf\xe9.mp3\n"));
}

QTEST_GUILESS_MAIN(TstRawNames)
#include "tst_rawnames.moc"
