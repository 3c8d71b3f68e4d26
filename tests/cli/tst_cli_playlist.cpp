// Runs varlo-cli playlist as a script would.
#include "testsupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TstCliPlaylist : public QObject {
    Q_OBJECT

private slots:
    void exitCodes_data();
    void exitCodes();
    void writeShowConvert();
    void showsSkippedLinesAndJson();
    void orderEndsWithStopped_data();
    void orderEndsWithStopped();
    void transferReportsEveryFile();
};

// %D stands for the temporary folder of each run. Exit 2 marks bad arguments: an unknown
// extension, converting a list onto itself, an unknown subcommand. Exit 1 marks a failure on valid
// arguments, such as a missing list or appending to an .fls file.
void TstCliPlaylist::exitCodes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("unknown extension") << QStringList{"show", "%D/notes.txt"} << 2;
    QTest::newRow("missing list") << QStringList{"show", "%D/missing.fls"} << 1;
    QTest::newRow("convert onto itself") << QStringList{"convert", "%D/a.m3u", "%D/a.m3u"} << 2;
    QTest::newRow("write to unknown extension")
        << QStringList{"write", "%D/out.txt", "%D/song.mp3"} << 2;
    QTest::newRow("append to fls is refused")
        << QStringList{"append", "%D/a.fls", "%D/song.mp3"} << 1;
    QTest::newRow("unknown subcommand") << QStringList{"burn", "%D/a.m3u"} << 2;
}

void TstCliPlaylist::exitCodes() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    // notes.txt and a.fls are seeded and checked after every run, so no row, even a refused one,
    // may change them.
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("notes.txt")), "keep"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.m3u")), "song.mp3\n"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.fls")), "File1=/m/a.mp3\n"));
    args.replaceInStrings(QStringLiteral("%D"), dir.path());
    const CliRun run = runCli(QStringList{"playlist"} + args);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("notes.txt"))), QByteArray("keep"));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("a.fls"))), QByteArray("File1=/m/a.mp3\n"));
}

void TstCliPlaylist::writeShowConvert() {
    ScopedFixtureCopy music(QStringLiteral("mpeg/tagged-v1v2.mp3"), QStringLiteral("m/a.mp3"));
    const QString list = music.filePath(QStringLiteral("list.fls"));
    // The list name holds a tab, and show prints it with a space, so the name cannot break the
    // tab-separated output. Writing from a folder adds its one file, and the output is the list
    // path, a tab and the entry count.
    CliRun run = runCli({"playlist", "write", "--name", "Road\tTrip", list, music.filePath("m")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, list + QStringLiteral("\t1\n"));
    run = runCli({"playlist", "show", list});
    QCOMPARE(run.exitCode, 0);
    // show prints one header line followed by one line per entry.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Road Trip\tFav\t")));
    QCOMPARE(lines.at(1), QStringLiteral("1\t1\t4566\tArtist v2\tTitle v2\t") + music.path());
    // The extension is uppercase and the list is still written as M3U, so extension case does not
    // change the chosen format.
    const QString m3u = music.filePath(QStringLiteral("list.M3U"));
    QCOMPARE(runCli({"playlist", "convert", list, m3u}).exitCode, 0);
    run = runCli({"playlist", "show", m3u});
    // The header starts with empty columns, since M3U stores no list name or flags. The written
    // file ends in CRLF.
    QVERIFY(run.out.startsWith(QStringLiteral("\t\t\t1\t")));
    QVERIFY(fileBytes(m3u).endsWith("\r\n"));
}

void TstCliPlaylist::showsSkippedLinesAndJson() {
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("f.fls"));
    QVERIFY(writeBytes(list, "CalcLimitsEnabled=-1\nPlayListLimit=1\nFileZ=/m/z.mp3\n"
                             "File1=/m/a.mp3\nFile2=/m/b.mp3\n"));
    const CliRun run = runCli({"playlist", "show", "--json", list});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err.trimmed(), list + QStringLiteral(":3: \"Z\" is not an entry number"));
    const QJsonObject object = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(object.value("count").toInt(), 2);
    QVERIFY(object.value("limitEnabled").toBool());
    // The file stores PlayListLimit=1 while the JSON reports limitIndex 2, one more than the
    // stored value.
    QCOMPARE(object.value("limitIndex").toInt(), 2);
}

void TstCliPlaylist::orderEndsWithStopped_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");
    // b.mp3 is never written, so index 1 is skipped. The indexes are zero-based, and the last line
    // reads "stopped".
    QTest::newRow("in order, the missing entry skipped") << QStringList{} << "0 2 stopped";
    QTest::newRow("repeat stops at --max")
        << QStringList{"--repeat", "--max", "4"} << "0 2 0 2 stopped";
}

void TstCliPlaylist::orderEndsWithStopped() {
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a.mp3")), "x"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("c.mp3")), "x"));
    const QString list = dir.filePath(QStringLiteral("l.m3u"));
    QVERIFY(writeBytes(list, "a.mp3\nb.mp3\nc.mp3\n"));
    const CliRun run = runCli(QStringList{"playlist", "order"} + options + QStringList{list});
    QCOMPARE(run.exitCode, 0);
    QStringList indexes;
    for (const QString& line : run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        indexes << line.section(QLatin1Char('\t'), 0, 0);
    QCOMPARE(indexes.join(QLatin1Char(' ')), expected);
}

void TstCliPlaylist::transferReportsEveryFile() {
    QTemporaryDir dir;
    // Two files share the name s.mp3 from different folders, and out already holds a t.mp3.
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a/s.mp3")), "1"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("b/s.mp3")), "2"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("out/t.mp3")), "old"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("c/t.mp3")), "3"));
    const QString list = dir.filePath(QStringLiteral("l.m3u"));
    QVERIFY(writeBytes(list, "a/s.mp3\nb/s.mp3\nc/t.mp3\n"));
    const CliRun run = runCli({"playlist", "transfer", list, dir.filePath("out")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("copied\t")));
    // The second s.mp3 is copied as "s (1).mp3" instead of over the first copy. t.mp3 is skipped,
    // so the old one keeps "old", and the exit is still 0.
    QVERIFY(lines.at(1).endsWith(QStringLiteral("s (1).mp3")));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("skipped\t")));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("out/t.mp3"))), QByteArray("old"));
}

QTEST_GUILESS_MAIN(TstCliPlaylist)
#include "tst_cli_playlist.moc"
