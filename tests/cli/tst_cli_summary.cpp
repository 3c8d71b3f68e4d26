/*
 * Checks the summary command. For one file it prints tab-separated key lines in a fixed order,
 * ending with pictures found in the file's folder. For several files with --json it prints one
 * merged object and reports an unreadable file on stderr with exit code 1.
 */
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");

} // namespace

class TestCliSummary : public QObject {
    Q_OBJECT
private slots:
    void linesThenFolderPictures() {
        QTemporaryDir dir;
        const QString song = dir.filePath("song.mp3");
        QVERIFY(QFile::copy(kSample, song));
        // The picture file's content is never read here; only its name and place beside the song
        // matter.
        QVERIFY(writeBytes(dir.filePath("cover.jpg"), "x"));
        const CliRun run = runCli({"summary", song});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QStringList keys;
        for (const QString& line : lines)
            keys << line.section('\t', 0, 0);
        // The order of keys is fixed, which is what lets the next two lines look up path and
        // picture by index.
        QCOMPARE(keys, (QStringList{"artist", "album", "year", "length", "size", "bitrate",
                                    "stream", "path", "picture"}));
        QCOMPARE(lines.value(7), "path\t" + song);
        QCOMPARE(lines.value(8), "picture\tfile\t" + dir.filePath("cover.jpg"));
    }

    void severalFilesAndAnUnreadableOne() {
        QTemporaryDir dir;
        QVERIFY(QFile::copy(kSample, dir.filePath("a.mp3")));
        QVERIFY(QFile::copy(kSample, dir.filePath("b.mp3")));
        const CliRun run = runCli({"summary", "--json", dir.filePath("a.mp3"),
                                   dir.filePath("b.mp3"), dir.filePath("missing.mp3")});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(dir.filePath("missing.mp3") + ": "));
        const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
        // Merged files show "<Multiple files>" as their path, and no folder pictures are reported,
        // because the folder holds none.
        QCOMPARE(object.value("path").toString(), QStringLiteral("<Multiple files>"));
        QVERIFY(object.value("pictures").toArray().isEmpty());
        QVERIFY(!object.value("size").toString().contains(','));
    }

    // Without any file, summary is a usage error.
    void usage() { QCOMPARE(runCli({"summary"}).exitCode, 2); }
};

QTEST_GUILESS_MAIN(TestCliSummary)
#include "tst_cli_summary.moc"
