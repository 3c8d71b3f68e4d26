// varlo-cli replace and list --missing on copies of the fixtures.
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

// Each test works on fresh fixture copies from ScopedFixtureCopy and drives the CLI through
// runCli, checking stdout, stderr, exit code and, where nothing may be saved, the file bytes.
class TestCliReplace : public QObject {
    Q_OBJECT
private slots:
    // In the expected output, "A: " and "B: " stand for the two copies' paths and "A -> z.mp3" for
    // a rename line. The test body swaps in the real paths, because each run gets a new temporary
    // folder.
    void replacePrintsWhatItChanges_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("summary");
        // The search ignores case by default, so "V" hits the lower-case v in every field. A has
        // Title, Artist and Album (3), and B has Title and Artist (2), giving 5 replacements in 2
        // files.
        QTest::newRow("every field, any case")
            << QStringList{"--find", "V", "--replace", "w"} << 0
            << "A: Title=Title w2; Artist=Artist w2; Album=Album w2\nB: Title=Only w1; "
               "Artist=Artist w1\n"
            << "5 replacement(s) in 2 file(s)\n";
        // With no hit, stdout stays empty and the exit code is still 0.
        QTest::newRow("case sensitive finds nothing")
            << QStringList{"--find", "V", "--replace", "w", "--case-sensitive"} << 0 << ""
            << "0 replacement(s) in 0 file(s)\n";
        // Field names are taken in any case. No tag text holds an "a", so the single hit is A's
        // file name: "a.mp3" becomes "z.mp3", printed as an old-path -> new-path line.
        QTest::newRow("one field and the file name")
            << QStringList{"--field", "title,FILENAME", "--find", "a", "--replace", "z"} << 0
            << "A -> z.mp3\n"
            << "1 replacement(s) in 1 file(s)\n";
        // With --regex, \1 and \2 refer to the groups. For example, "Artist v2" matches with
        // groups "Artist" and "2" and becomes "2 Artist".
        QTest::newRow("pattern with groups")
            << QStringList{"--field",       "Artist",    "--regex", "--find",
                           "(\\w+) v(\\d)", "--replace", "\\2 \\1"}
            << 0 << "A: Artist=2 Artist\nB: Artist=1 Artist\n"
            << "2 replacement(s) in 2 file(s)\n";
        // The replacement holds a real line break. The printed line shows it as a space so that
        // each change stays on one line.
        QTest::newRow("line breaks shown as spaces")
            << QStringList{"--field", "Album", "--find", "Album", "--replace", "x\ny"} << 0
            << "A: Album=x y v2\n"
            << "1 replacement(s) in 1 file(s)\n";
    }
    void replacePrintsWhatItChanges() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, summary);
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QString b = dir.add("mpeg/tagged-v1.mp3", "b.mp3");
        const QByteArray before = fileBytes(a);
        // --dry-run is prepended to every row, which is why the bytes of A must be the same at the
        // end.
        const CliRun run =
            runCli(QStringList{"replace", "--dry-run"} + args + QStringList{dir.folder()});
        QCOMPARE(run.exitCode, exitCode);
        QString expected = out;
        expected.replace("A -> z.mp3", a + " -> " + dir.filePath("z.mp3"));
        expected.replace("A: ", a + ": ").replace("B: ", b + ": ");
        QCOMPARE(run.out, expected);
        // The count summary goes to stderr, so stdout carries only the changed fields.
        QCOMPARE(run.err, summary);
        QCOMPARE(fileBytes(a), before);
    }

    // Without --dry-run the change is written. The field name and the find text are given in lower
    // case, yet they match "Artist" and "Artist v2" because case is ignored.
    void replaceSavesAndPrintsJson() {
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        const CliRun run = runCli(
            {"replace", "--json", "--field", "artist", "--find", "artist", "--replace", "Band", a});
        QCOMPARE(run.exitCode, 0);
        const QJsonArray json = QJsonDocument::fromJson(run.out.toUtf8()).array();
        QCOMPARE(json.size(), 1);
        const QJsonObject file = json[0].toObject();
        QCOMPARE(file["path"].toString(), a);
        QCOMPARE(file["newPath"].toString(), a);
        QCOMPARE(file["count"].toInt(), 1);
        QCOMPARE(file["fields"].toObject()["Artist"].toObject(),
                 QJsonObject({{"old", "Artist v2"}, {"new", "Band v2"}}));
        // Reads the file back through show, so the check covers what was saved and not only what
        // was printed.
        const CliRun shown = runCli({"show", "--json", a});
        QCOMPARE(QJsonDocument::fromJson(shown.out.toUtf8())
                     .array()[0]
                     .toObject()["fields"]
                     .toObject()["Artist"]
                     .toString(),
                 QString("Band v2"));
    }

    // Rows with exit code 2 are usage errors rejected before any file is touched. The last row
    // fails only while a file is processed, so it gives exit code 1 and the error starts with that
    // file's path (the FILE placeholder).
    void replaceFailures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errStart");
        QTest::newRow("empty find")
            << QStringList{"--find", "", "--replace", "x"} << 2 << "varlo-cli replace: --find";
        QTest::newRow("no replace") << QStringList{"--find", "a"} << 2 << "usage:";
        QTest::newRow("unknown field")
            << QStringList{"--field", "Year", "--find", "a", "--replace", "x"} << 2
            << "varlo-cli replace: unknown field";
        QTest::newRow("bad pattern") << QStringList{"--regex", "--find", "a(b", "--replace", "x"}
                                     << 2 << "varlo-cli replace: missing";
        // On a title of many word characters followed by "!", this pattern backtracks without end;
        // the CLI reports that file as failed instead of hanging.
        QTest::newRow("runaway pattern is a failed file")
            << QStringList{"--regex", "--find", "^(\\w+\\s?)*$", "--replace", "x"} << 1
            << "FILE: the pattern gave up";
    }
    void replaceFailures() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, errStart);
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        // A title the runaway pattern backtracks on without end.
        QCOMPARE(runCli({"set", "-f", "Title=" + QString(40, 'a') + "!", a}).exitCode, 0);
        // Taken after the set call, so the comparison at the end covers only the replace run.
        const QByteArray before = fileBytes(a);
        const CliRun run = runCli(QStringList{"replace"} + args + QStringList{a});
        QCOMPARE(run.exitCode, exitCode);
        // On failure the whole of stderr is printed, so a different message can be seen.
        QVERIFY2(run.err.startsWith(QString(errStart).replace("FILE", a)), qPrintable(run.err));
        QCOMPARE(fileBytes(a), before);
    }

    // c.mp3 has no tags and b.mp3 has only ID3v1. Several names after --missing list a file that
    // lacks any of them: b lacks ID3v2 and c lacks both ID3v2 and the title.
    void listMissing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("artist") << QStringList{"--missing", "artist"} << 0 << QStringList{"c.mp3"};
        QTest::newRow("ID3v2 or title")
            << QStringList{"--missing", "ID3V2,Title"} << 0 << QStringList{"b.mp3", "c.mp3"};
        QTest::newRow("ID3v1 with tag mode 2")
            << QStringList{"--missing", "id3v1", "--tag-mode", "2"} << 0 << QStringList{"c.mp3"};
        QTest::newRow("unknown field") << QStringList{"--missing", "Year"} << 2 << QStringList{};
        // Run twice: the first listing fills the cache, the second lists from its records.
        QTest::newRow("artist through the tag cache")
            << QStringList{"--missing", "artist", "--cache", "--cache-db", "CACHE"} << 0
            << QStringList{"c.mp3"};
        QTest::newRow("ID3v2 or title through the tag cache")
            << QStringList{"--missing", "ID3V2,Title", "--cache", "--cache-db", "CACHE"} << 0
            << QStringList{"b.mp3", "c.mp3"};
    }
    void listMissing() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QStringList, names);
        ScopedFixtureCopy dir;
        dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        dir.add("mpeg/tagged-v1.mp3", "b.mp3");
        dir.add("mpeg/cbr32-44k-stereo.mp3", "c.mp3");
        QTemporaryDir cache;
        // The CACHE placeholder becomes a file in a temporary folder made for this row, so every
        // cached row starts from an empty cache.
        args.replaceInStrings(QRegularExpression("^CACHE$"), cache.filePath("cache.db"));
        // Cached rows run twice and must list the same files both times: the first pass fills the
        // cache and the second reads from it.
        for (int pass = 0; pass < (args.contains("--cache") ? 2 : 1); ++pass) {
            const CliRun run = runCli(QStringList{"list"} + args + QStringList{dir.folder()});
            QCOMPARE(run.exitCode, exitCode);
            QStringList listed;
            for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
                listed << QFileInfo(line.section('\t', 0, 0)).fileName();
            QCOMPARE(listed, names);
        }
    }
};

QTEST_GUILESS_MAIN(TestCliReplace)
#include "tst_cli_replace.moc"
