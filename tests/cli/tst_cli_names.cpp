// varlo-cli with file names that are not valid UTF-8 or that hold line breaks.
#include "oddnamesfolder.h"

#include <QTest>

namespace {

// Builds the stderr line expected for one unusable name. The name is passed in the escaped form
// the CLI prints, with each invalid byte shown as backslash-x hex.
QString unusable(const OddNamesFolder& music, const QString& name) {
    return QStringLiteral("File name is not valid UTF-8: ") + music.path() + QLatin1Char('/') +
           name + QLatin1Char('\n');
}

/// The first column of each line `list` printed.
QStringList listedPaths(const QString& out) {
    QStringList paths;
    // section(..., 0, 0) keeps the text before the first tab, or the whole line if it has none.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        paths << line.section(QLatin1Char('\t'), 0, 0);
    return paths;
}

} // namespace

class TestCliNames : public QObject {
    Q_OBJECT
private slots:
    void listingsNameUnusableFiles_data() {
        QTest::addColumn<QStringList>("args");
        // folderReported is true when the run descends into the folder whose name is invalid.
        // Plain list stays at the top level, so it reports only the invalid file name.
        QTest::addColumn<bool>("folderReported");
        QTest::newRow("show") << QStringList{"show"} << true;
        QTest::newRow("list") << QStringList{"list"} << false;
        QTest::newRow("list --recursive") << QStringList{"list", "--recursive"} << true;
        QTest::newRow("list through the cache")
            << QStringList{"list", "--recursive", "--cache-db", "CACHE"} << true;
    }

    void listingsNameUnusableFiles() {
        QFETCH(QStringList, args);
        QFETCH(bool, folderReported);
        OddNamesFolder music;
        QVERIFY(music.isValid());
        QTemporaryDir cache;
        args.replaceInStrings(QStringLiteral("CACHE"), cache.filePath(QStringLiteral("c.db")));

        const CliRun run = runCli(args << music.path());
        QCOMPARE(run.exitCode, 1);
        // When the folder is reported, its line must come before the file's line on stderr.
        const QString expected =
            (folderReported ? unusable(music, QStringLiteral("Alb\\xfcm")) : QString()) +
            unusable(music, QStringLiteral("Caf\\xe9.mp3"));
        QCOMPARE(run.err, expected);
        // One file per line: the line break inside a name is escaped.
        QVERIFY2(run.out.contains(music.path() + QStringLiteral("/line\\nbreak.mp3")),
                 qPrintable(run.out));
        QVERIFY(run.out.contains(music.path() + QStringLiteral("/plain.mp3")));
    }

    void dryRunPrintsRenamesAndChangesNothing() {
        OddNamesFolder music;
        QVERIFY(music.isValid());
        const CliRun run = runCli({"fix-names", "--dry-run", music.path()});
        QCOMPARE(run.exitCode, 0);
        const QString root = music.path();
        // The dry run prints one "old -> new" line per rename: the old name escaped, the new name
        // decoded, the folder before the file.
        QCOMPARE(run.out, root + QStringLiteral("/Alb\\xfcm -> ") + root +
                              QStringLiteral("/Alb\u00fcm\n") + root +
                              QStringLiteral("/Caf\\xe9.mp3 -> ") + root +
                              QStringLiteral("/Caf\u00e9.mp3\n"));
        // The raw names must still be on disk, and a recursive list must still fail with exit 1.
        QVERIFY(music.has("Caf\xe9.mp3"));
        QVERIFY(music.has("Alb\xfcm/song.mp3"));
        QCOMPARE(runCli({"list", "--recursive", music.path()}).exitCode, 1);
    }

    void repairedFolderListsCompletely() {
        OddNamesFolder music;
        QVERIFY(music.isValid());
        const CliRun fix = runCli({"fix-names", "--from", "latin1", music.path()});
        QCOMPARE(fix.exitCode, 0);
        // Exactly two renames happen: the folder and the invalid file. The name with a line break
        // is already valid UTF-8 and is left alone.
        QCOMPARE(fix.out.count(QStringLiteral(" -> ")), 2);

        const CliRun list = runCli({"list", "--recursive", music.path()});
        QCOMPARE(list.exitCode, 0);
        QCOMPARE(list.err, QString());
        const QString root = music.path() + QLatin1Char('/');
        // After the repair, all four entries are listed. The line-break name is still printed with
        // the break escaped, so each entry stays on one line.
        QCOMPARE(listedPaths(list.out), (QStringList{root + QStringLiteral("Alb\u00fcm/song.mp3"),
                                                     root + QStringLiteral("Caf\u00e9.mp3"),
                                                     root + QStringLiteral("line\\nbreak.mp3"),
                                                     root + QStringLiteral("plain.mp3")}));
    }

    void takenNameIsReportedAndNothingReplaced() {
        OddNamesFolder music;
        QVERIFY(music.isValid());
        // A file already holds the name that the invalid file would be renamed to, before
        // fix-names runs.
        QVERIFY(writeRawFile(music.raw("Caf\xc3\xa9.mp3"), "mine"));
        const CliRun run = runCli({"fix-names", music.path()});
        QCOMPARE(run.exitCode, 1);
        const QString root = music.path();
        // The clash goes to stderr with exit 1. The existing file keeps its content, the invalid
        // name stays, and the folder is still renamed.
        QCOMPARE(run.err, root + QStringLiteral("/Caf\\xe9.mp3: ") + root +
                              QStringLiteral("/Caf\u00e9.mp3 is taken; not renamed\n"));
        QCOMPARE(fileBytes(root + QStringLiteral("/Caf\u00e9.mp3")), QByteArray("mine"));
        QVERIFY(music.has("Caf\xe9.mp3"));
        QVERIFY(music.has("Alb\xc3\xbcm/song.mp3")); // the rest is still repaired
    }

    void unknownEncodingIsAUsageError() {
        const CliRun run = runCli({"fix-names", "--from", "no-such-encoding", "."});
        QCOMPARE(run.exitCode, 2);
        // An encoding name that is not known is a usage error (exit 2), reported as "unknown
        // encoding".
        QVERIFY(run.err.contains(QStringLiteral("unknown encoding")));
    }
};

QTEST_GUILESS_MAIN(TestCliNames)
#include "tst_cli_names.moc"
