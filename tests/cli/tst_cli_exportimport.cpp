// varlo-cli export and import on copies of the fixtures.
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class TstCliExportImport : public QObject {
    Q_OBJECT

private slots:
    void exportUsageErrors_data();
    void exportUsageErrors();
    void exportToStdoutMatchesOut();
    void exportLeavesOutUnreadableFiles();
    void importPrintsOneLinePerEntry();
    void importDryRunAndJson();
    void importRefusesSlashInTemplate();
};

// Every row must fail with exit 2, print nothing on stdout and print something on stderr. %F and
// %T are placeholders because the temporary paths exist only once the copy is made.
void TstCliExportImport::exportUsageErrors_data() {
    QTest::addColumn<QStringList>("args"); ///< "%F" is a fixture file, "%T" a template
    QTest::newRow("unknown format") << QStringList{"--format", "xls", "%F"};
    QTest::newRow("unknown code") << QStringList{"--format", "csv", "--fields", "#Xyz", "%F"};
    // "#Xyz" is a code that does not exist, while "#Lyr" is one that export is expected to reject
    // because it is not among the codes it offers.
    QTest::newRow("code outside the export")
        << QStringList{"--format", "csv", "--fields", "#Lyr", "%F"};
    QTest::newRow("missing template")
        << QStringList{"--format", "template", "--template", "/no/t.htm", "%F"};
    // --out naming an input file or the template must be refused, so the export cannot write over
    // a file it is reading.
    QTest::newRow("out names an input") << QStringList{"--format", "m3u", "--out", "%F", "%F"};
    QTest::newRow("out names the template")
        << QStringList{"--format", "template", "--template", "%T", "--out", "%T", "%F"};
}

void TstCliExportImport::exportUsageErrors() {
    QFETCH(QStringList, args);
    ScopedFixtureCopy copy("mpeg/tagged-v1v2.mp3");
    // The template is written before the placeholders are filled, so %T names a real file. The
    // "missing template" row still points at a path that does not exist.
    QVERIFY(writeBytes(copy.filePath("t.htm"), "#Tit"));
    for (QString& arg : args)
        arg.replace("%F", copy.path()).replace("%T", copy.filePath("t.htm"));
    const CliRun run = runCli(QStringList{"export"} + args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
    QVERIFY(!run.err.isEmpty());
}

void TstCliExportImport::exportToStdoutMatchesOut() {
    ScopedFixtureCopy copy("mpeg/tagged-v1v2.mp3");
    const QString out = copy.filePath("list.csv");
    // The target is seeded with other content, so the byte comparison at the end shows that --out
    // replaces the file rather than appending to it.
    QVERIFY(writeBytes(out, "old content"));
    const QStringList args{"export",   "--format",       "csv",        "--header",
                           "--fields", "#tit,#ART,#Cou", copy.folder()};
    const CliRun toStdout = runCli(args);
    QCOMPARE(toStdout.exitCode, 0);
    QCOMPARE(toStdout.out, QStringLiteral("Title,Artist,Counter\r\nTitle v2,Artist v2,1\r\n"));
    // With --out, stdout carries only a one-line summary, and the file must equal, byte for byte,
    // what stdout held without --out.
    const CliRun toFile = runCli(args + QStringList{"--out", out});
    QCOMPARE(toFile.exitCode, 0);
    QCOMPARE(toFile.out, QStringLiteral("exported 1 files to %1\n").arg(out));
    QCOMPARE(QString::fromUtf8(fileBytes(out)), toStdout.out);
}

void TstCliExportImport::exportLeavesOutUnreadableFiles() {
    ScopedFixtureCopy copy("mpeg/tagged-v1v2.mp3");
    const QString missing = copy.filePath("gone.mp3");
    // The missing file comes first. Its error goes to stderr prefixed by its path and makes the
    // exit 1, yet the playlist still lists the readable file.
    const CliRun run = runCli({"export", "--format", "m3u", missing, copy.path()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(missing + ": "), qPrintable(run.err));
    // The expected M3U is the header, then an EXTINF line with duration 1 and the title, then the
    // path, all with CRLF line ends.
    QCOMPARE(run.out, QStringLiteral("#EXTM3U\r\n#EXTINF:1,Title v2\r\n%1\r\n").arg(copy.path()));
}

void TstCliExportImport::importPrintsOneLinePerEntry() {
    ScopedFixtureCopy copy("mpeg/tagged-v1v2.mp3", "card/a.mp3");
    copy.add("mpeg/tagged-v1.mp3", "card/b.mp3");
    const QString to = copy.filePath("library");
    // Pre-creating the target of b.mp3 forces a conflict. Writing it also creates the Artist v1
    // folder, so only the Artist v2 folder is reported as created.
    QVERIFY(writeBytes(to + "/Artist v1/b.mp3", "taken"));
    const QString source = copy.filePath("card");
    // The template "#Art" files each song under a folder named after its artist. With no
    // --on-conflict, the taken target is skipped.
    const CliRun run = runCli({"import", "--to", to, "--template", "#Art", source});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("created %1/Artist v2\n"
                                     "copied %2/a.mp3 -> %1/Artist v2/a.mp3\n"
                                     "skipped %2/b.mp3 -> %1/Artist v1/b.mp3: exists\n"
                                     "1 copied, 0 replaced, 1 skipped, 0 failed\n")
                          .arg(to, source));
    const CliRun replaced =
        runCli({"import", "--to", to, "--template", "#Art", "--on-conflict", "replace", source});
    QVERIFY2(replaced.out.contains(
                 QStringLiteral("replaced %1/b.mp3 -> %2/Artist v1/b.mp3\n").arg(source, to)),
             qPrintable(replaced.out));
    QCOMPARE(fileBytes(to + "/Artist v1/b.mp3"), fileBytes(source + "/b.mp3"));
}

void TstCliExportImport::importDryRunAndJson() {
    ScopedFixtureCopy copy("mpeg/tagged-v1v2.mp3", "card/a.mp3");
    const QString to = copy.filePath("new");
    // --dry-run prints "would" lines and the same tally as a real run, but the target folder must
    // not exist afterwards.
    const CliRun dry = runCli({"import", "--to", to, "--dry-run", copy.filePath("card")});
    QCOMPARE(dry.exitCode, 0);
    QCOMPARE(dry.out, QStringLiteral("would create %1\nwould copy %2 -> %1/a.mp3\n"
                                     "1 copied, 0 replaced, 0 skipped, 0 failed\n")
                          .arg(to, copy.path()));
    QVERIFY(!QFileInfo::exists(to));

    const CliRun json =
        runCli({"import", "--to", to, "--json", copy.path(), copy.filePath("nope.mp3")});
    QCOMPARE(json.exitCode, 1);
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(report["copied"].toArray().at(0).toObject()["to"].toString(), to + "/a.mp3");
    // The JSON report groups entries by outcome, and each failed entry carries its error text.
    // stderr still gets the path-prefixed line.
    QCOMPARE(report["failed"].toArray().at(0).toObject()["error"].toString(), "does not exist");
    // The single created entry is the "new" folder, which the dry run above left uncreated.
    QCOMPARE(report["created"].toArray().size(), 1);
    QVERIFY(json.err.startsWith(copy.filePath("nope.mp3") + ": "));
}

void TstCliExportImport::importRefusesSlashInTemplate() {
    // A slash in the template is refused as a usage error. The paths need not exist, since exit 2
    // comes from the template alone.
    const CliRun run = runCli({"import", "--to", "/tmp/x", "--template", "#Art/#Alb", "/tmp/y"});
    QCOMPARE(run.exitCode, 2);
}

QTEST_GUILESS_MAIN(TstCliExportImport)
#include "tst_cli_exportimport.moc"
