// Update check: version file reading, version order, the weekly rule and safe downloads.
#include "loopbackserver.h"
#include "testsupport.h"

#include "online/safedownload.h"
#include "online/updatecheck.h"

#include <QCryptographicHash>
#include <QSignalSpy>

namespace {

// Reads the shared versions.xml fixture with a fixed second argument of 1 and the chosen language
// code; most tests below compare against that file's contents, so editing the fixture changes
// their expected values.
online::VersionFileResult readVersions(const QString& language = QStringLiteral("EN")) {
    return online::readVersionFile(
        fileBytes(QStringLiteral(VARLO_TEST_DATA "/online/versions.xml")), 1, language);
}

// Builds a TProductInfo from dotted text so data rows can stay plain strings; fields the parse
// does not fill keep their defaults, which is why tests that need a product id set productId
// themselves.
online::TProductInfo version(const QString& text) {
    online::TProductInfo info;
    online::parseVersionText(text, info);
    return info;
}

// Lists regular and hidden files sorted by name, so comparisons with an expected list do not
// depend on directory order and hidden leftovers are caught too.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestUpdate : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any test function, so whatever trustLoopbackServer sets up is in place for
    // the HTTPS loopback servers the download tests create.
    void initTestCase() { trustLoopbackServer(); }

    // Each row asks whether candidate is strictly newer than running; "same" is false, so equal
    // versions never count as an update.
    void versionOrder_data() {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "2.1.0.5"
                              << "2.1.0.5" << false;
        QTest::newRow("release above") << "2.1.1.0"
                                       << "2.1.0.5" << true;
        QTest::newRow("older") << "2.0.9.9"
                               << "2.1.0.5" << false;
        // Text order would put "1.10" before "1.9"; the parts are compared as numbers, so 10 > 9
        // makes it newer.
        QTest::newRow("numbers, not text") << "1.10"
                                           << "1.9" << true;
        // Only the fourth part differs here, so it alone must decide the order.
        QTest::newRow("build decides") << "1.0.0.1"
                                       << "1.0.0.0" << true;
    }
    void versionOrder() {
        QFETCH(QString, candidate);
        QFETCH(QString, running);
        QFETCH(bool, newer);
        QCOMPARE(online::isNewer(version(candidate), version(running)), newer);
    }

    // The fixture holds several versions; the newest by numeric order is expected, and each file
    // slot must come from that version only.
    void versionFileGivesTheNewestVersionWithItsOwnFiles() {
        const online::VersionFileResult read = readVersions();
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QVERIFY(read.foundVersion);
        const online::TProductInfo& newest = read.newest;
        QCOMPARE(newest.versionText(), QStringLiteral("1.10.0.2"));
        QCOMPARE(newest.productName, QStringLiteral("Varlo"));
        // Five billion bytes is beyond a 32-bit int, so the size has to be read and kept as
        // 64-bit.
        QCOMPARE(newest.files[0].size, Q_INT64_C(5000000000));
        QCOMPARE(newest.files[0].name, QStringLiteral("Debian package"));
        // The second entry keeps a newline inside it, so the description is not split at every
        // line break.
        QCOMPARE(
            newest.files[0].descriptionLines(),
            (QStringList{"Package for Debian", "Install with your package manager\nor by hand"}));
        // The older version's second file must not show under the new number.
        QVERIFY(newest.files[1].url.isEmpty());
        // The plain-http file is read but never offered; the sixth file is ignored.
        QCOMPARE(newest.offeredSlots(), (QList<int>{0, 3, 4}));
        // The fifth file stays at index 4 instead of being packed down next to slot 0.
        QCOMPARE(newest.files[4].name, QStringLiteral("Five"));
    }

    void versionFileInAnotherLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QList<int>>("offered");
        QTest::newRow("German") << "DE" << QList<int>{0, 1};
        // A language the file lacks still yields the newest version (checked below) but offers no
        // files, so the version is chosen apart from the language.
        QTest::newRow("missing language") << "FR" << QList<int>{};
    }
    void versionFileInAnotherLanguage() {
        QFETCH(QString, language);
        QFETCH(QList<int>, offered);
        const online::VersionFileResult read = readVersions(language);
        QCOMPARE(read.newest.versionText(), QStringLiteral("1.10.0.2"));
        QCOMPARE(read.newest.offeredSlots(), offered);
    }

    // Each row pairs a document and running version with the expected UpdateCheckResult kind,
    // stored as int for the data table.
    void checkResults_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("running");
        QTest::addColumn<int>("kind");
        const QByteArray versions =
            fileBytes(QStringLiteral(VARLO_TEST_DATA "/online/versions.xml"));
        QTest::newRow("newer") << versions << "1.9.5.0"
                               << int(online::UpdateCheckResult::NewVersion);
        QTest::newRow("same") << versions << "1.10.0.2" << int(online::UpdateCheckResult::UpToDate);
        // A document without the product counts as UpToDate, not as a failure.
        QTest::newRow("no such product") << QByteArray("<p><product><id>7</id></product></p>")
                                         << "0.1" << int(online::UpdateCheckResult::UpToDate);
        QTest::newRow("not XML") << QByteArray("<html><body>oops") << "0.1"
                                 << int(online::UpdateCheckResult::Failed);
        QTest::newRow("bad number")
            << QByteArray("<p><product><id>1</id><version><number><major>x</major></number>"
                          "</version></product></p>")
            << "0.1" << int(online::UpdateCheckResult::Failed);
    }
    void checkResults() {
        QFETCH(QByteArray, document);
        QFETCH(QString, running);
        QFETCH(int, kind);
        // Product id 1 is what the checker looks for; the "no such product" row contains only id
        // 7, so it finds nothing.
        online::TProductInfo current = version(running);
        current.productId = 1;
        const auto result = online::TUpdateChecker::evaluate(document, current, "EN");
        QCOMPARE(int(result.kind), kind);
        // An error text must be present exactly when the kind is Failed, and absent for NewVersion
        // and UpToDate.
        QCOMPARE(result.error.isEmpty(), kind != online::UpdateCheckResult::Failed);
    }

    void checkFetchesOverTheNetwork() {
        LoopbackServer server;
        CannedResponse versions;
        versions.body = fileBytes(QStringLiteral(VARLO_TEST_DATA "/online/versions.xml"));
        server.route("/version.xml", versions);
        // One checker runs twice; the spy keeps both emissions, so the first result is read with
        // first() and the second with last().
        online::TUpdateChecker checker({});
        QSignalSpy finished(&checker, &online::TUpdateChecker::finished);
        // version("1.0") has no productId set, so this run reports UpToDate even though the
        // fixture holds newer versions.
        checker.start(server.url("/version.xml").toString(), version("1.0"), "EN");
        QVERIFY(finished.wait(10000));
        auto result = finished.first().first().value<online::UpdateCheckResult>();
        QCOMPARE(int(result.kind), int(online::UpdateCheckResult::UpToDate)); // product 0
        online::TProductInfo running = version("1.0");
        running.productId = 1;
        // No route answers "/missing.xml", so the server replies 404 and the error text must carry
        // that status.
        checker.start(server.url("/missing.xml").toString(), running, "EN");
        QVERIFY(finished.wait(10000));
        result = finished.last().first().value<online::UpdateCheckResult>();
        QCOMPARE(int(result.kind), int(online::UpdateCheckResult::Failed));
        QVERIFY(result.error.contains(QLatin1String("404")));
    }

    void weeklyRule_data() {
        QTest::addColumn<int>("daysAgo"); // below -1000: never checked
        QTest::addColumn<bool>("due");
        // A value below -1000 becomes std::nullopt, meaning no check has ever run, which is always
        // due.
        QTest::newRow("never") << -10000 << true;
        QTest::newRow("six days") << 6 << false;
        // Six days is not due and seven is, so the threshold is a full seven days inclusive.
        QTest::newRow("seven days") << 7 << true;
        QTest::newRow("today") << 0 << false;
        // A last-check date after today counts as due instead of postponing the next check.
        QTest::newRow("in the future") << -3 << true;
    }
    void weeklyRule() {
        QFETCH(int, daysAgo);
        QFETCH(bool, due);
        // A fixed date keeps every row independent of the real clock.
        const QDate today(2026, 5, 20);
        const std::optional<QDate> last =
            daysAgo < -1000 ? std::nullopt : std::optional(today.addDays(-daysAgo));
        QCOMPARE(online::isUpdateCheckDue(last, today), due);
    }

    void downloadNames_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://h/dl/varlo-1.2.deb"
                               << "varlo-1.2.deb";
        QTest::newRow("encoded") << "https://h/dl/varlo%201.2.deb"
                                 << "varlo 1.2.deb";
        // "..%2F..%2F.bashrc" decodes to "../../.bashrc"; the expected "bashrc" shows separators
        // and leading dots are removed from the name.
        QTest::newRow("climbing") << "https://h/dl/..%2F..%2F.bashrc"
                                  << "bashrc";
        // An empty last segment falls back to the name "download".
        QTest::newRow("empty") << "https://h/dl/"
                               << "download";
        // "%3F" decodes to '?', which is dropped, leaving "ab".
        QTest::newRow("reserved") << "https://h/a%3Fb"
                                  << "ab";
    }
    void downloadNames() {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(online::downloadFileName(QUrl(url)), name);
    }

    void downloads_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("kept"); // empty: nothing kept
        QTest::newRow("exact") << "exact"
                               << "pkg.deb";
        QTest::newRow("exact, name taken") << "taken"
                                           << "pkg (1).deb";
        QTest::newRow("truncated") << "cut"
                                   << "";
        QTest::newRow("no length, short of size") << "unsized"
                                                  << "";
        QTest::newRow("bad checksum") << "checksum"
                                      << "";
        QTest::newRow("404") << "missing"
                             << "";
    }
    void downloads() {
        QFETCH(QString, scenario);
        QFETCH(QString, kept);
        // A 4096-byte body and its SHA-256 hex digest serve as the expected content and checksum
        // for every scenario except "checksum".
        const QByteArray body(4096, 'v');
        const QString sha =
            QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
        LoopbackServer server(LoopbackServer::Https);
        LoopbackServer plain;
        CannedResponse exact;
        exact.body = body;
        CannedResponse cut = exact;
        // The response stops after 1000 of the 4096 bytes, so the size check must reject it.
        cut.cutAfter = 1000;
        CannedResponse unsized = exact;
        // Without Content-Length the body still arrives whole, but the expected size passed below
        // is 5000, so the download falls short and is rejected.
        unsized.sendContentLength = false;
        server.route("/exact/pkg.deb", exact);
        server.route("/taken/pkg.deb", exact);
        server.route("/cut/pkg.deb", cut);
        server.route("/unsized/pkg.deb", unsized);
        server.route("/checksum/pkg.deb", exact);
        plain.route("/pkg.deb", exact);
        server.redirect("/downgrade/pkg.deb", plain.url("/pkg.deb").toEncoded());

        QTemporaryDir folder;
        // A file the user already owns takes the name, so the download must land in "pkg (1).deb"
        // and leave "mine" untouched.
        if (scenario == QLatin1String("taken"))
            QVERIFY(writeBytes(folder.filePath("pkg.deb"), "mine"));
        const QStringList before = filesIn(folder.path());
        online::TSafeDownload download({});
        QSignalSpy finished(&download, &online::TSafeDownload::finished);
        // The scenario names the route; "missing" has no route, so the server answers 404.
        download.start(server.url("/" + scenario + "/pkg.deb"), folder.path(),
                       scenario == QLatin1String("unsized") ? 5000 : body.size(),
                       scenario == QLatin1String("checksum") ? QString(64, QLatin1Char('0')) : sha);
        QVERIFY(finished.wait(10000));
        const auto result = finished.first().first().value<online::DownloadResult>();
        // The plain http server must receive no request in any scenario.
        QVERIFY(plain.requests().isEmpty());
        QCOMPARE(result.ok, !kept.isEmpty());
        QCOMPARE(result.error.isEmpty(), !kept.isEmpty());
        QStringList expected = before;
        if (!kept.isEmpty()) {
            QCOMPARE(result.path, folder.filePath(kept));
            QCOMPARE(fileBytes(result.path), body);
            // The kept file must not carry the user execute bit.
            QVERIFY(!(QFileInfo(result.path).permissions() & QFile::ExeUser));
            expected << kept;
            expected.sort();
        }
        // The folder must hold exactly the earlier files plus the kept one; any partial or
        // rejected file left behind makes this fail.
        QCOMPARE(filesIn(folder.path()), expected);
        // pkg.deb holds "mine" when taken, the body after an exact download, and in failed runs
        // must compare equal to an empty array.
        QCOMPARE(fileBytes(folder.filePath("pkg.deb")),
                 scenario == QLatin1String("taken") ? QByteArray("mine")
                                                    : (kept.isEmpty() ? QByteArray() : body));
    }

    // Given a plain http URL, the download must fail before sending any request and write nothing
    // to the folder.
    void downloadOnlyOverHttps() {
        LoopbackServer server; // plain http
        QTemporaryDir folder;
        online::TSafeDownload download({});
        QSignalSpy finished(&download, &online::TSafeDownload::finished);
        download.start(server.url("/pkg.deb"), folder.path(), 10, {});
        QVERIFY(finished.wait(10000));
        QVERIFY(!finished.first().first().value<online::DownloadResult>().ok);
        QVERIFY(server.requests().isEmpty());
        QVERIFY(filesIn(folder.path()).isEmpty());
    }

    // "a.deb" is taken and "a (1).deb.part" reserves the first alternative, so the next free name
    // is "a (2).deb"; a partial file blocks its name as much as a finished one.
    void freePathNeverReplaces() {
        QTemporaryDir folder;
        QVERIFY(writeBytes(folder.filePath("a.deb"), "1"));
        QVERIFY(writeBytes(folder.filePath("a (1).deb.part"), "2"));
        QCOMPARE(online::freeDownloadPath(folder.path(), "a.deb"), folder.filePath("a (2).deb"));
        // A name without extension and without a clash comes back unchanged.
        QCOMPARE(online::freeDownloadPath(folder.path(), "b"), folder.filePath("b"));
    }
};

QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
