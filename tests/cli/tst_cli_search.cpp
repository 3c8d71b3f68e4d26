// varlo-cli search and duplicates as scripts use them.
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds a file that is nothing but a 128-byte ID3v1 tag: "TAG" at 0, the title from byte 3 and
// the artist from byte 33. Byte 127 is 255, the value ID3v1 keeps for no genre. replace swaps the
// same number of bytes, so the title must stay within its 30-byte field or it runs into the
// artist.
void writeId3v1File(const QString& path, const QByteArray& title, const QByteArray& artist) {
    QByteArray bytes(128, '\0');
    bytes.replace(0, 3, "TAG");
    bytes.replace(3, title.size(), title);
    bytes.replace(33, artist.size(), artist);
    bytes[127] = char(255);
    QVERIFY(writeBytes(path, bytes));
}

/// Two copies of one song under other names, a live take and an unrelated file.
void fillLibrary(const QTemporaryDir& dir) {
    // The first two files share artist and name words, and the live take and Waterloo share only
    // an artist; the duplicates tests rely on this.
    writeId3v1File(dir.filePath("Queen - Bohemian Rhapsody.mp3"), "Bohemian Rhapsody", "Queen");
    writeId3v1File(dir.filePath("b/queen_bohemian_rhapsody.mp3"), "Bohemian", "Queen");
    writeId3v1File(dir.filePath("b/Song [Live].mp3"), "Live", "Abba");
    writeId3v1File(dir.filePath("c/Waterloo.mp3"), "Waterloo", "Abba");
}

} // namespace

class TstCliSearch : public QObject {
    Q_OBJECT
private slots:
    // The "[Live]" row checks that brackets in --name are matched as written. The "any" row joins
    // the criteria with or: "water" hits Waterloo by name and "live" hits the live take by title.
    void searchPrintsHitsInPathOrder_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name with brackets")
            << QStringList{"--name", "[Live]"} << QStringList{"Song [Live].mp3"};
        QTest::newRow("artist in other case")
            << QStringList{"-f", "Artist=QUEEN"}
            << QStringList{"Queen - Bohemian Rhapsody.mp3", "queen_bohemian_rhapsody.mp3"};
        QTest::newRow("any: title or name")
            << QStringList{"--any", "--name", "water", "-f", "Title=live"}
            << QStringList{"Song [Live].mp3", "Waterloo.mp3"};
        QTest::newRow("cached") << QStringList{"--cache", "--name", "queen*"}
                                << QStringList{"Queen - Bohemian Rhapsody.mp3",
                                               "queen_bohemian_rhapsody.mp3"};
    }
    void searchPrintsHitsInPathOrder() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, names);
        QTemporaryDir dir;
        fillLibrary(dir);
        // Cached rows get their cache file inside the scanned folder.
        if (args.contains("--cache"))
            args << "--cache-db" << dir.filePath("cache.db");
        const CliRun run = runCli(QStringList{"search"} + args + QStringList{dir.path()});
        QCOMPARE(run.exitCode, 0);
        QStringList found;
        // The hits come in path order. "Queen - …" at the top comes before "b/…", because 'Q'
        // sorts before 'b'.
        for (const QString& line : run.out.split('\n', Qt::SkipEmptyParts))
            found << QFileInfo(line.section('\t', 0, 0)).fileName();
        QCOMPARE(found, names);
        const CliRun json =
            runCli(QStringList{"search", "--json"} + args + QStringList{dir.path()});
        // The JSON run must find as many hits as the text run, one array element each.
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).array().size(), names.size());
    }

    void unreadableFileIsNamedAndTheRestPrinted() {
        QTemporaryDir dir;
        fillLibrary(dir);
        // An empty .mp3 cannot be read. Search still prints the four good files, names the broken
        // one on stderr and ends with exit code 1.
        QVERIFY(writeBytes(dir.filePath("broken.mp3"), QByteArray()));
        const CliRun run = runCli({"search", dir.path()});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out.count('\n'), 4);
        QVERIFY(run.err.contains(dir.filePath("broken.mp3") + ": "));
    }

    // Every row is rejected as a usage error with exit code 2, including a search with no folder
    // at all.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown search field") << QStringList{"search", "-f", "Mood=x", "."};
        QTest::newRow("unknown type") << QStringList{"search", "--type", "flac", "."};
        QTest::newRow("no folder") << QStringList{"search"};
        QTest::newRow("threshold not a number")
            << QStringList{"duplicates", "--threshold", "8x", "."};
        QTest::newRow("empty criteria") << QStringList{"duplicates", "--criteria", "", "."};
        QTest::newRow("unknown criterion") << QStringList{"duplicates", "--criteria", "mood", "."};
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QCOMPARE(runCli(args).exitCode, 2);
    }

    void duplicatesMatchTheReference_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("names, ignoring case") << QStringList{"--ignore-case"};
        QTest::newRow("artist and title, any")
            << QStringList{"--criteria", "artist,title", "--any", "--min-words", "1"};
        QTest::newRow("cached") << QStringList{"--ignore-case", "--cache"};
    }
    // The default duplicate search must print exactly what --reference prints for the same
    // options.
    void duplicatesMatchTheReference() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        fillLibrary(dir);
        if (args.contains("--cache"))
            args << "--cache-db" << dir.filePath("cache.db");
        const CliRun fast = runCli(QStringList{"duplicates"} + args + QStringList{dir.path()});
        const CliRun reference =
            runCli(QStringList{"duplicates", "--reference"} + args + QStringList{dir.path()});
        QCOMPARE(fast.exitCode, 0);
        // Without this check, two empty outputs would pass the comparison below without testing
        // anything.
        QVERIFY(!fast.out.isEmpty());
        QCOMPARE(fast.out, reference.out);
    }

    void duplicatesPrintHeadThenScoredDuplicates() {
        QTemporaryDir dir;
        fillLibrary(dir);
        const CliRun run = runCli({"duplicates", "--ignore-case", dir.path()});
        // A group prints its head path, then one tab-indented line per duplicate with its score.
        // Only the two Queen files pair up here, at a score of 100.
        QCOMPARE(run.out, dir.filePath("Queen - Bohemian Rhapsody.mp3") + "\n\t100\t" +
                              dir.filePath("b/queen_bohemian_rhapsody.mp3") + "\n");
        const CliRun json = runCli({"duplicates", "--ignore-case", "--json", dir.path()});
        const QJsonObject group = QJsonDocument::fromJson(json.out.toUtf8()).array()[0].toObject();
        QCOMPARE(group["head"].toString(), dir.filePath("Queen - Bohemian Rhapsody.mp3"));
        QCOMPARE(group["duplicates"].toArray()[0].toObject()["score"].toInt(), 100);
    }
};

QTEST_GUILESS_MAIN(TstCliSearch)
#include "tst_cli_search.moc"
