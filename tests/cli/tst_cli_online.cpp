// varlo-cli lookup and update-check against a loopback server, run as a script would.
#include "loopbackserver.h"
#include "testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray onlineFile(const QString& name) {
    // Reads a server response body from the online folder of the test data.
    return fileBytes(QStringLiteral(VARLO_TEST_DATA "/online/") + name);
}

CannedResponse canned(const QByteArray& body) {
    // Only the body is set; every other response member keeps its default.
    CannedResponse response;
    response.body = body;
    return response;
}

QString titleOf(const QString& path) {
    // Returns the Title field as show --json reports it, or an empty string if the run prints no
    // usable JSON.
    const CliRun run = runCli({"show", "--json", path});
    return QJsonDocument::fromJson(run.out.toUtf8())
        .array()
        .at(0)
        .toObject()["fields"]
        .toObject()["Title"]
        .toString();
}

QByteArray versionFileOffering(const QString& url) {
    return "<products><product><id>1</id><name>Varlo</name><version><number><major>99</major>"
           "<minor>0</minor><release>0</release><build>0</build></number><file><size>10</"
           "size><url>" +
           url.toUtf8() +
           "</url><description><language><id>EN</id><text>Package</text><name>Package</name>"
           "</language></description></file></version></product></products>";
}

} // namespace

class TestCliOnline : public QObject {
    Q_OBJECT
private slots:
    void lookupSavesWhatTheServerFound() {
        LoopbackServer server;
        server.route("/s/", canned(onlineFile("one-match.xml")));
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QString dry = files.add("mpeg/tagged-v1v2.mp3", "b.mp3");
        // The title is recorded first, so the test can show that --dry-run leaves the file
        // unchanged.
        const QString before = titleOf(dry);

        CliRun run = runCli({"lookup", "--server", server.url("/s").toString(), "--dry-run", dry});
        QCOMPARE(run.exitCode, 0);
        // The dry run prints the path, then the fields found, as Name=value pairs separated by ";
        // ".
        QVERIFY2(run.out.startsWith(dry + ": Title=Second Song; Artist=The Testers; Album=Blue "
                                          "Album; Year=2003; GenreStr="),
                 qPrintable(run.out));
        QCOMPARE(titleOf(dry), before);

        // Without --dry-run, the first copy is written and its title becomes the one the server
        // returned.
        run = runCli({"lookup", "--server", server.url("/s").toString(), files.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(titleOf(files.path()), QStringLiteral("Second Song"));
    }

    void lookupResults_data() {
        QTest::addColumn<QString>("answer"); // empty: no route, the server answers 404
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("exitCode");
        // Each row gives a canned answer file, the JSON "result" value, the expected start of the
        // text line, and the exit code. Ambiguous and too-many answers exit 0, while an
        // unavailable database and failed requests exit 1.
        QTest::newRow("ambiguous") << "two-candidates.xml"
                                   << "ambiguous"
                                   << "no unambiguous match (2 candidates)" << 0;
        QTest::newRow("too many") << "too-many.xml"
                                  << "too-many"
                                  << "too many results" << 0;
        QTest::newRow("unavailable") << "unavailable.xml"
                                     << "unavailable"
                                     << "database not available" << 1;
        QTest::newRow("404") << ""
                             << "failed"
                             << "lookup failed: the server answered 404" << 1;
        QTest::newRow("malformed") << "malformed.xml"
                                   << "failed"
                                   << "lookup failed: not a well-formed document" << 1;
    }
    void lookupResults() {
        QFETCH(QString, answer);
        QFETCH(QString, result);
        QFETCH(QString, line);
        QFETCH(int, exitCode);
        LoopbackServer server;
        if (!answer.isEmpty())
            server.route("/s/", canned(onlineFile(answer)));
        ScopedFixtureCopy file("mpeg/tagged-v1v2.mp3");
        const QString server_ = server.url("/s").toString();
        CliRun run = runCli({"lookup", "--server", server_, file.path()});
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.out.startsWith(file.path() + ": " + line), qPrintable(run.out));
        // Comparing two booleans checks both directions: stderr repeats the line when the exit is
        // 1 and does not when it is 0.
        QVERIFY2(run.err.startsWith(file.path() + ": " + line) == (exitCode == 1),
                 qPrintable(run.err)); // failures too

        // The --json run prints an array with one object per file, holding its result and path.
        run = runCli({"lookup", "--json", "--server", server_, file.path()});
        const QJsonObject entry =
            QJsonDocument::fromJson(run.out.toUtf8()).array().at(0).toObject();
        QCOMPARE(entry["result"].toString(), result);
        QCOMPARE(entry["path"].toString(), file.path());
    }

    void lookupSkipsTheRestWhenTheDatabaseIsDown() {
        LoopbackServer server;
        server.route("/s/", canned(onlineFile("unavailable.xml")));
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QString second = files.add("mpeg/tagged-v1.mp3", "b.mp3");
        // The database reports unavailable for the first file, so the second file is listed as
        // skipped and the run exits 1.
        const CliRun run =
            runCli({"lookup", "--server", server.url("/s").toString(), files.path(), second});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(second + ": skipped\n"), qPrintable(run.out));
    }

    void lookupUsageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no server") << QStringList{"lookup", "a.mp3"};
        // None of these URLs is served here. Each row must still exit 2, which marks the arguments
        // themselves as wrong.
        QTest::newRow("no file") << QStringList{"lookup", "--server", "http://127.0.0.1:1/"};
        QTest::newRow("bad timeout")
            << QStringList{"lookup", "--server", "http://h/", "--timeout", "x", "a.mp3"};
        QTest::newRow("update without server") << QStringList{"update-check"};
        QTest::newRow("download without folder")
            << QStringList{"update-check", "--server", "http://h/v.xml", "--download", "1"};
        QTest::newRow("bad version")
            << QStringList{"update-check", "--server", "http://h/v.xml", "--version", "1.x"};
    }
    void lookupUsageErrors() {
        QFETCH(QStringList, args);
        QCOMPARE(runCli(args).exitCode, 2);
    }

    void updateCheck_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("up to date") << "/version.xml"
                                    << "1.10.0.2"
                                    << "up to date (1.10.0.2)\n"
                                    << "" << 0;
        // The expected output shows files 1, 4 and 5 only. The size 5000000000 is above 2^32 and
        // must print in full.
        QTest::newRow("new version")
            << "/version.xml"
            << "1.9.5"
            << "new version 1.10.0.2\n"
               "file 1: varlo-1.10.deb\t5000000000\thttps://example.invalid/varlo-1.10.deb\n"
               "file 4: four.tar.gz\t4\thttps://example.invalid/four.tar.gz\n"
               "file 5: five.tar.gz\t5\thttps://example.invalid/five.tar.gz\n"
            << "" << 0;
        // /gone.xml has no route, so the server answers 404 with the reason "Canned". stdout stays
        // empty and the exit is 1.
        QTest::newRow("unreachable file") << "/gone.xml"
                                          << "1.0"
                                          << ""
                                          << "check failed: the server answered 404 Canned\n"
                                          << 1;
    }
    void updateCheck() {
        QFETCH(QString, path);
        QFETCH(QString, version);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(int, exitCode);
        LoopbackServer server;
        // Only /version.xml is routed; each row picks which path the command asks for.
        server.route("/version.xml", canned(onlineFile("versions.xml")));
        const CliRun run =
            runCli({"update-check", "--server", server.url(path).toString(), "--version", version});
        QCOMPARE(run.out, out);
        QCOMPARE(run.err, err);
        QCOMPARE(run.exitCode, exitCode);
    }

    void updateDownloadThatFailsLeavesNothing_data() {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("err");
        // Slot 1 is offered but lives on the HTTPS server, so its download must fail. Slot 2 is
        // not offered at all.
        QTest::newRow("TLS to a plain server") << "1"
                                               << "download failed: ";
        QTest::newRow("slot not offered") << "2"
                                          << "download failed: no file 2 is offered\n";
    }
    void updateDownloadThatFailsLeavesNothing() {
        QFETCH(QString, slot);
        QFETCH(QString, err);
        LoopbackServer server;
        // The command does not trust the test certificate: a TLS error must fail the download.
        LoopbackServer secure(LoopbackServer::Https);
        // A 10-byte body matching the size that versionFileOffering declares.
        secure.route("/pkg.deb", canned(QByteArray(10, 'x')));
        server.route("/version.xml",
                     canned(versionFileOffering(secure.url("/pkg.deb").toString())));
        // In both rows the download folder must stay empty afterwards, with no partial file left
        // behind.
        QTemporaryDir folder;
        const CliRun run =
            runCli({"update-check", "--server", server.url("/version.xml").toString(), "--download",
                    slot, "--to", folder.path()});
        QVERIFY2(run.exitCode == 1, qPrintable(run.err));
        QVERIFY2(run.out.startsWith("new version 99.0.0.0\nfile 1: pkg.deb\t10\t"),
                 qPrintable(run.out));
        QVERIFY2(run.err.startsWith(err), qPrintable(run.err));
        QVERIFY(QDir(folder.path()).isEmpty());
        // The secure server must have recorded no request: the TLS failure comes first for slot 1,
        // and slot 2 has nothing to fetch.
        QVERIFY(secure.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCliOnline)
#include "tst_cli_online.moc"
