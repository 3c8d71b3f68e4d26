// varlo-cli set, frames and cache-text, run as a script would.
#include "testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs show --json on one file and returns the "fields" object of the first array element. If the
// run fails or prints no JSON, this yields an empty object, so the comparisons that use it fail
// instead of crashing.
QJsonObject fieldsOf(const QString& path) {
    const CliRun run = runCli({"show", "--json", path});
    return QJsonDocument::fromJson(run.out.toUtf8()).array().at(0).toObject()["fields"].toObject();
}

} // namespace

class TestCliEdit : public QObject {
    Q_OBJECT
private slots:
    // There is one row per container format, so the same set command is checked against the MP3,
    // Ogg and WMA writers.
    void setSavesEveryFormat_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("mp3") << "mpeg/tagged-v1v2.mp3";
        QTest::newRow("ogg") << "ogg/tagged.ogg";
        QTest::newRow("wma") << "wma/tone.wma";
    }
    void setSavesEveryFormat() {
        QFETCH(QString, fixture);
        ScopedFixtureCopy dir;
        const QString path = dir.add(fixture);
        // The field "track" is given in lowercase but read back as "Track", so -f field names are
        // expected to match regardless of case. The Cyrillic title checks that non-ASCII text
        // survives the write and the read back.
        const CliRun run =
            runCli({"set", "-f", "Title=Новая песня", "-f", "track=9", "-f", "Genre=17", path});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.err.isEmpty());
        const QJsonObject fields = fieldsOf(path);
        QCOMPARE(fields["Title"].toString(), QStringLiteral("Новая песня"));
        QCOMPARE(fields["Track"].toInt(), 9);
        // The numeric genre is checked through GenreStr, the genre name that show reports, not
        // through the raw number that was set.
        QCOMPARE(fields["GenreStr"].toString(), QStringLiteral("Rock"));
    }

    void setReportsFilesNotSavedAndSavesTheRest() {
        ScopedFixtureCopy dir;
        const QString good = dir.add("mpeg/tagged-v1v2.mp3");
        // The missing file comes before the good one, which shows that a failure does not stop set
        // from saving later files. Exit code 1 marks this partial failure, unlike the 2 that usage
        // errors give below.
        const CliRun run = runCli({"set", "-f", "Album=X", dir.filePath("missing.mp3"), good});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(QStringLiteral("missing.mp3")));
        QCOMPARE(fieldsOf(good)["Album"].toString(), QStringLiteral("X"));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no field") << QStringList{"set", "x.mp3"};
        QTest::newRow("unknown field") << QStringList{"set", "-f", "Colour=red", "x.mp3"};
        QTest::newRow("read-only field") << QStringList{"set", "-f", "Tempo=1", "x.mp3"};
        QTest::newRow("no file") << QStringList{"set", "-f", "Title=x"};
        QTest::newRow("frames without file") << QStringList{"frames"};
        QTest::newRow("cache-text two files") << QStringList{"cache-text", "a", "b"};
    }
    // "x.mp3" never exists. Getting 2 here, rather than the 1 that a missing file gives, shows the
    // arguments themselves were refused.
    void usageErrors() {
        QFETCH(QStringList, args);
        QCOMPARE(runCli(args).exitCode, 2);
    }

    // This test reads the shared fixture in place, with no copy, because frames only reads. Each
    // output line is a frame ID, a tab, then the frame's value.
    void framesListsOneFramePerLine() {
        const CliRun run =
            runCli({"frames", QStringLiteral(VARLO_TEST_DATA "/mpeg/tagged-v1v2.mp3")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral("TIT2\tTitle v2\n")));
        QVERIFY(run.out.contains(QStringLiteral("COMM\t")));
    }

    // The whole record must be one line: it starts with the "V2" marker and the ":~:" separator
    // and holds exactly one newline.
    void cacheTextIsOneVersionedLine() {
        const CliRun run =
            runCli({"cache-text", QStringLiteral(VARLO_TEST_DATA "/mpeg/tagged-v1v2.mp3")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith(QStringLiteral("V2:~:TAG:~:")));
        QCOMPARE(run.out.count(QLatin1Char('\n')), 1);
    }
};

QTEST_GUILESS_MAIN(TestCliEdit)
#include "tst_cli_edit.moc"
