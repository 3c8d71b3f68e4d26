// Tag database lookup against a loopback server: answers, the apply rule, and hostile servers.
#include "loopbackserver.h"
#include "testsupport.h"

#include "../operations/sampletrack.h"
#include "online/tagdb.h"
#include "online/tagdbapply.h"
#include "operations/namebuilder.h"
#include "operations/undolist.h"

#include <QSignalSpy>
#include <QUrlQuery>

using online::LookupFileReport;

namespace {

// Reads a canned answer from the online folder of the test data.
QByteArray answerFile(const QString& name) {
    return fileBytes(QStringLiteral(VARLO_TEST_DATA "/online/") + name);
}

// Wraps an answer file as a server response; every other field keeps the CannedResponse default.
CannedResponse answer(const QString& name) {
    CannedResponse response;
    response.body = answerFile(name);
    return response;
}

/// Answers as the test scripts, counting the questions.
struct ScriptedPrompter : online::LookupPrompter {
    // goOn is what the too-many-results question returns; the counters let tests check how many
    // questions and notices were shown.
    bool goOn = true;
    int tooManyAsked = 0;
    int unavailableShown = 0;
    bool continueAfterTooManyResults(const QString&) override {
        ++tooManyAsked;
        return goOn;
    }
    void databaseUnavailable() override { ++unavailableShown; }
};

using Files = std::vector<std::shared_ptr<tags::TMP3>>;

// Builds sample tracks at /music/in/file1.mp3, file2.mp3 and so on, in input order; n is
// incremented before use, so numbering starts at 1.
Files makeFiles(const QList<QMap<tags::Field, QString>>& fields) {
    Files files;
    int n = 0;
    for (const auto& values : fields)
        files.push_back(sampleTrack(values, QStringLiteral("/music/in/file%1.mp3").arg(++n)));
    return files;
}

// The default title T is what lookupOfOneFile expects back after undoing a change.
QMap<tags::Field, QString> artistTitle(const QString& artist, const QString& title = "T") {
    return {{tags::Field::Artist, artist}, {tags::Field::Title, title}};
}

/// Looks up `files` at `server` and returns the outcomes, or nothing when the run hung.
std::optional<QList<online::LookupOutcome>> lookUp(const QString& server, const Files& files,
                                                   int timeoutSeconds = 5) {
    // The third value of the inner braces is the per-request timeout in seconds; the other two
    // keep their defaults.
    online::TTagDB tagdb({server, {{}, {}, timeoutSeconds}});
    QList<online::LookupQuery> queries;
    for (const auto& file : files)
        queries << online::lookupQueryFor(*file);
    QSignalSpy finished(&tagdb, &online::TTagDB::finished);
    tagdb.start(queries);
    // The 20 s wait is well past the request timeout; returning nullopt when finished never
    // arrives lets the caller fail instead of blocking.
    if (!finished.wait(20000))
        return std::nullopt;
    return tagdb.outcomes();
}

QList<LookupFileReport> apply(operations::TUndoList& undo, const Files& files,
                              const QList<online::LookupOutcome>& outcomes,
                              online::LookupPrompter& prompter) {
    QList<online::LookupItem> items;
    // Pairs file, path and outcome by index, so outcomes must follow the order of files and be at
    // least as long.
    for (size_t i = 0; i < files.size(); ++i)
        items << online::LookupItem{files[i], files[i]->FilePath(), outcomes[qsizetype(i)]};
    return online::applyLookup(undo, items, prompter);
}

} // namespace

class TestTagDB : public QObject {
    Q_OBJECT
private slots:
    void readsAnswers_data() {
        QTest::addColumn<QString>("file");
        // Status -1 means readTagDBAnswer returns nothing and sets an error; otherwise the row
        // gives the status and candidate count the answer must carry.
        QTest::addColumn<int>("status"); // -1: refused
        QTest::addColumn<int>("candidates");
        QTest::newRow("one match") << "one-match.xml" << 1 << 1;
        QTest::newRow("two candidates") << "two-candidates.xml" << 1 << 2;
        QTest::newRow("too many") << "too-many.xml" << 2 << 0;
        QTest::newRow("unavailable") << "unavailable.xml" << 3 << 0;
        QTest::newRow("malformed") << "malformed.xml" << -1 << 0;
        // An answer built on nested entity expansion must be refused, not expanded.
        QTest::newRow("entity bomb") << "entity-bomb.xml" << -1 << 0;
        // An empty file name selects an HTML 404 body, which is not an answer at all.
        QTest::newRow("not an answer") << "" << -1 << 0;
    }
    void readsAnswers() {
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(int, candidates);
        QString error;
        const QByteArray bytes =
            file.isEmpty() ? QByteArray("<html><body>404</body></html>") : answerFile(file);
        const auto answer = online::readTagDBAnswer(bytes, error);
        QCOMPARE(answer.has_value(), status >= 0);
        // An error text appears exactly when no answer comes back.
        QCOMPARE(error.isEmpty(), status >= 0);
        if (answer) {
            QCOMPARE(answer->status, status);
            QCOMPARE(answer->candidates.size(), candidates);
        }
    }

    void readsEveryValueOfACandidate() {
        QString error;
        const auto answer = online::readTagDBAnswer(answerFile("one-match.xml"), error);
        QVERIFY(answer);
        const online::TagDBCandidate& cd = answer->candidates.first();
        QCOMPARE(cd.album, QStringLiteral("Blue Album"));
        QCOMPARE(cd.year, QStringLiteral("2003"));
        QCOMPARE(cd.genre, 16);
        QCOMPARE(cd.artist, QStringLiteral("The Testers"));
        QCOMPARE(cd.tracks.size(), 1);
        QCOMPARE(cd.tracks.first().title, QStringLiteral("Second Song"));
        QCOMPARE(cd.tracks.first().artist, QStringLiteral("The Testers"));
        QCOMPARE(cd.tracks.first().number, 7);
    }

    void cleansHostileValues() {
        QString error;
        // The asserts below show what survives of each hostile value: plain text, a four-digit
        // year, genre 255 for an unmapped service id and track 0.
        const auto answer = online::readTagDBAnswer(answerFile("hostile-values.xml"), error);
        QVERIFY2(answer, qPrintable(error));
        const online::TagDBCandidate& cd = answer->candidates.first();
        QCOMPARE(cd.album, QStringLiteral("Album"));
        QCOMPARE(cd.artist, QStringLiteral("Someone"));
        QCOMPARE(cd.year, QStringLiteral("1999"));
        QCOMPARE(cd.genre, 255); // service genre 4 has no place in the list
        QCOMPARE(cd.tracks.first().number, 0);
        // Service text is capped at 1024 characters: 5000 x's come back as 1024.
        QCOMPARE(online::cleanServiceText(QString(5000, QLatin1Char('x'))).size(), 1024);
        // Five digits or a word give an empty year, unlike the 1999 kept above.
        QCOMPARE(online::yearFromServiceText("19999"), QString());
        QCOMPARE(online::yearFromServiceText("soon"), QString());
    }

    // Service ids map to genre numbers through a table; ids without an entry, such as 4 and 12,
    // give 255.
    void genreTable_data() {
        QTest::addColumn<int>("service");
        QTest::addColumn<int>("genre");
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("2") << 2 << 32;
        QTest::newRow("4 unknown") << 4 << 255;
        QTest::newRow("11") << 11 << 24;
        QTest::newRow("12 unknown") << 12 << 255;
    }
    void genreTable() {
        QFETCH(int, service);
        QFETCH(int, genre);
        QCOMPARE(online::genreFromServiceId(service), genre);
    }

    // A redirect is allowed only to a scheme in the given list and never from https down to http;
    // file and ftp targets fail the scheme check.
    void redirectRule_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("http to https") << "http://a/x"
                                       << "https://b/y" << true;
        QTest::newRow("http to http") << "http://a/x"
                                      << "http://b/y" << true;
        QTest::newRow("https to http") << "https://a/x"
                                       << "http://a/y" << false;
        QTest::newRow("to file") << "http://a/x"
                                 << "file:///etc/passwd" << false;
        QTest::newRow("to ftp") << "https://a/x"
                                << "ftp://a/y" << false;
    }
    void redirectRule() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, allowed);
        QCOMPARE(online::redirectAllowed(QUrl(from), QUrl(to),
                                         {QStringLiteral("http"), QStringLiteral("https")}),
                 allowed);
    }

    // One file against one server behaviour: what the file gets, and never a hang.
    void lookupOfOneFile_data() {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<int>("result");
        QTest::newRow("one candidate, one track") << "one-match" << int(LookupFileReport::Changed);
        QTest::newRow("two candidates") << "two-candidates" << int(LookupFileReport::Ambiguous);
        // Two tracks in one candidate is as ambiguous as two candidates, and the file stays as it
        // was.
        QTest::newRow("two tracks") << "two-tracks" << int(LookupFileReport::Ambiguous);
        QTest::newRow("malformed") << "malformed" << int(LookupFileReport::Failed);
        QTest::newRow("entity bomb") << "entity-bomb" << int(LookupFileReport::Failed);
        // Both bodies are padded to 5 MB; with or without a Content-Length header the run must end
        // in Failed and leave the file unchanged.
        QTest::newRow("5 MB") << "huge" << int(LookupFileReport::Failed);
        QTest::newRow("5 MB without length") << "huge-unsized" << int(LookupFileReport::Failed);
        // The full answer arrives with 100 ms between pieces; with the one-second timeout the run
        // must end in Failed.
        QTest::newRow("dripping") << "drip" << int(LookupFileReport::Failed);
        QTest::newRow("404 with HTML") << "missing" << int(LookupFileReport::Failed);
        QTest::newRow("redirect to file:") << "to-file" << int(LookupFileReport::Failed);
        // A redirect to itself must end in Failed instead of looping; a single redirect to a valid
        // answer is followed and applied.
        QTest::newRow("redirect loop") << "loop" << int(LookupFileReport::Failed);
        QTest::newRow("one redirect") << "moved" << int(LookupFileReport::Changed);
    }
    void lookupOfOneFile() {
        QFETCH(QString, scenario);
        QFETCH(int, result);
        LoopbackServer server;
        CannedResponse huge;
        // 5 << 20 is 5,242,880 spaces inside the answer element.
        huge.body = "<answer><status>1</status>" + QByteArray(5 << 20, ' ') + "</answer>";
        CannedResponse hugeUnsized = huge;
        hugeUnsized.sendContentLength = false;
        CannedResponse drip = answer("one-match.xml");
        drip.dripIntervalMs = 100;
        server.route("/one-match/", answer("one-match.xml"));
        server.route("/two-candidates/", answer("two-candidates.xml"));
        server.route("/two-tracks/", answer("two-tracks.xml"));
        server.route("/malformed/", answer("malformed.xml"));
        server.route("/entity-bomb/", answer("entity-bomb.xml"));
        server.route("/huge/", huge);
        server.route("/huge-unsized/", hugeUnsized);
        server.route("/drip/", drip);
        // Lookups request the server prefix followed by TagDBQuery, so redirect targets use that
        // name to land on a route.
        server.redirect("/to-file/", "file:///etc/passwd");
        server.redirect("/loop/", "/loop/TagDBQuery");
        server.redirect("/moved/", "/one-match/TagDBQuery");

        const Files files = makeFiles({artistTitle("A")});
        const auto outcomes =
            lookUp(server.url("/" + scenario + "/").toString(), files, /*timeoutSeconds=*/1);
        QVERIFY2(outcomes, "the lookup did not end");
        operations::TUndoList undo;
        ScriptedPrompter prompter;
        const auto reports = apply(undo, files, *outcomes, prompter);
        QCOMPARE(int(reports.first().result), result);
        const bool changed = result == LookupFileReport::Changed;
        QCOMPARE(files[0]->Changed(), changed);
        // A changed file leaves exactly one undo group; every other result leaves the undo list
        // empty.
        QCOMPARE(undo.groupCount(), changed ? 1 : 0);
        // Only a Failed result carries an error text.
        QCOMPARE(reports.first().error.isEmpty(), result != LookupFileReport::Failed);
        if (changed) {
            QCOMPARE(files[0]->get(tags::Field::Title), QStringLiteral("Second Song"));
            QCOMPARE(files[0]->get(tags::Field::Artist), QStringLiteral("The Testers"));
            QCOMPARE(files[0]->get(tags::Field::Album), QStringLiteral("Blue Album"));
            QCOMPARE(files[0]->get(tags::Field::Year), QStringLiteral("2003"));
            QCOMPARE(files[0]->Genre(), 16);
            QCOMPARE(files[0]->Track(), 7);
            // Undoing the group reverts its one entry and returns 1, bringing back the title T set
            // by makeFiles.
            QCOMPARE(undo.UndoLast(), 1);
            QCOMPARE(files[0]->get(tags::Field::Title), QStringLiteral("T"));
        }
    }

    void httpsAnswerNeverComesFromPlainHttp() {
        // Trusts the loopback certificate so the https server is accepted; the first lookup shows
        // https works, the second follows a redirect down to plain http.
        trustLoopbackServer();
        LoopbackServer secure(LoopbackServer::Https);
        LoopbackServer plain;
        plain.route("/s/", answer("one-match.xml"));
        secure.route("/s/", answer("one-match.xml"));
        secure.redirect("/down/", plain.url("/s/TagDBQuery").toEncoded());
        const Files files = makeFiles({artistTitle("A")});
        auto outcomes = lookUp(secure.url("/s").toString(), files);
        QVERIFY(outcomes);
        QCOMPARE(int(outcomes->first().kind), int(online::LookupOutcome::Answered));
        outcomes = lookUp(secure.url("/down").toString(), files);
        QVERIFY(outcomes);
        QCOMPARE(int(outcomes->first().kind), int(online::LookupOutcome::Failed));
        QVERIFY(outcomes->first().error.contains(QLatin1String("refused")));
        // The downgrade is refused before any request reaches the plain server.
        QVERIFY(plain.requests().isEmpty());
    }

    void equalQueriesShareOneRequestAndSendOnlyTags() {
        LoopbackServer server;
        server.route("/s/", answer("one-match.xml"));
        // The first and third files ask the same artist and title and share one request; the
        // comment-only file has nothing to ask and is not sent, so the server sees 2 requests.
        const Files files = makeFiles({artistTitle("A"),
                                       artistTitle("B"),
                                       artistTitle("A"),
                                       {{tags::Field::Comment, "only a comment"}}});
        const auto outcomes = lookUp(server.url("/s").toString(), files);
        QVERIFY(outcomes);
        QCOMPARE(server.requests().size(), 2);
        const QUrlQuery sent(QUrl(server.requests().first()).query());
        QStringList keys;
        for (const auto& [key, value] : sent.queryItems())
            keys << key;
        // Only tag-derived keys are sent, in this order, and the file path never appears, as the
        // search for file1 checks.
        QCOMPARE(keys,
                 (QStringList{"artist", "title", "album", "genre", "year", "track", "length"}));
        QVERIFY(!server.requests().join(' ').contains(QLatin1String("file1")));

        operations::TUndoList undo;
        ScriptedPrompter prompter;
        const auto reports = apply(undo, files, *outcomes, prompter);
        QCOMPARE(int(reports[0].result), int(LookupFileReport::Changed));
        QCOMPARE(int(reports[2].result), int(LookupFileReport::Changed));
        QCOMPARE(int(reports[3].result), int(LookupFileReport::NotSent));
        QCOMPARE(undo.groupCount(), 1);
        // One apply makes one undo group with one entry per changed file: the three sent files all
        // received the one-match answer.
        QCOMPARE(undo.entryCount(), 3);
    }

    void answersForLaterFilesAfterStatus_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("goOn");
        QTest::addColumn<int>("laterResult");
        // The first file's answer needs the user; the later file follows: Cancel after too many
        // results skips it, OK applies it, and an unavailable database skips it after one notice.
        QTest::newRow("too many, Cancel")
            << "too-many.xml" << false << int(LookupFileReport::Skipped);
        QTest::newRow("too many, OK") << "too-many.xml" << true << int(LookupFileReport::Changed);
        QTest::newRow("unavailable") << "unavailable.xml" << true << int(LookupFileReport::Skipped);
    }
    void answersForLaterFilesAfterStatus() {
        QFETCH(QString, first);
        QFETCH(bool, goOn);
        QFETCH(int, laterResult);
        LoopbackServer server;
        // Routes match on the query prefix, so each file gets its own answer by artist.
        server.route("/s/TagDBQuery?artist=First", answer(first));
        server.route("/s/TagDBQuery?artist=Later", answer("one-match.xml"));
        const Files files = makeFiles({artistTitle("First"), artistTitle("Later")});
        const auto outcomes = lookUp(server.url("/s/").toString(), files);
        QVERIFY(outcomes);
        operations::TUndoList undo;
        ScriptedPrompter prompter;
        prompter.goOn = goOn;
        const auto reports = apply(undo, files, *outcomes, prompter);
        QCOMPARE(int(reports[1].result), laterResult);
        QCOMPARE(files[1]->Changed(), laterResult == LookupFileReport::Changed);
        // Exactly one question or notice is shown across both files.
        QCOMPARE(prompter.tooManyAsked + prompter.unavailableShown, 1);
    }

    void cancelEndsEveryRequestAndChangesNothing() {
        LoopbackServer server;
        CannedResponse drip = answer("one-match.xml");
        drip.dripIntervalMs = 50;
        server.route("/s/", drip);
        // Six slow queries; the server must see exactly kMaxRequests of them and no more after 100
        // ms.
        const Files files = makeFiles({artistTitle("1"), artistTitle("2"), artistTitle("3"),
                                       artistTitle("4"), artistTitle("5"), artistTitle("6")});
        online::TTagDB tagdb({server.url("/s").toString(), {}});
        QList<online::LookupQuery> queries;
        for (const auto& file : files)
            queries << online::lookupQueryFor(*file);
        QSignalSpy finished(&tagdb, &online::TTagDB::finished);
        tagdb.start(queries);
        QTRY_COMPARE(server.requests().size(), online::TTagDB::kMaxRequests);
        QTest::qWait(100);
        QCOMPARE(server.requests().size(), online::TTagDB::kMaxRequests); // never more at once
        // Cancel emits finished(true) before returning, leaves no outcomes, and starts no queued
        // request afterwards.
        tagdb.cancel();
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(tagdb.outcomes().isEmpty());
        QTest::qWait(200);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(server.requests().size(), online::TTagDB::kMaxRequests);
    }

    void fileGoneMeanwhileIsSkipped() {
        Files files = makeFiles({artistTitle("A"), artistTitle("A")});
        online::LookupOutcome outcome;
        outcome.kind = online::LookupOutcome::Answered;
        QString error;
        outcome.answer = *online::readTagDBAnswer(answerFile("one-match.xml"), error);
        QList<online::LookupItem> items{{files[0], "gone.mp3", outcome},
                                        {files[1], "kept.mp3", outcome}};
        // Dropping the test's handle leaves the first item's file gone by apply time; it is
        // Skipped while the identical second item is Changed.
        files[0].reset();
        operations::TUndoList undo;
        ScriptedPrompter prompter;
        const auto reports = online::applyLookup(undo, items, prompter);
        QCOMPARE(int(reports[0].result), int(LookupFileReport::Skipped));
        QCOMPARE(int(reports[1].result), int(LookupFileReport::Changed));
    }

    void titleFromTheServiceStaysATitleWhenRenaming() {
        Files files = makeFiles({artistTitle("A")});
        online::LookupOutcome outcome;
        outcome.kind = online::LookupOutcome::Answered;
        QString error;
        outcome.answer = *online::readTagDBAnswer(answerFile("hostile-values.xml"), error);
        operations::TUndoList undo;
        ScriptedPrompter prompter;
        online::applyLookup(undo, {{files[0], files[0]->FilePath(), outcome}}, prompter);
        // The service title "../../x" is stored as given in the tag.
        QCOMPARE(files[0]->get(tags::Field::Title), QStringLiteral("../../x"));
        // Renaming by the #Tit template must keep the title inside the file name: no slash in the
        // new name and the folder unchanged.
        QVERIFY(operations::RenameByTemplate(*files[0], QStringLiteral("#Tit")));
        QVERIFY(!files[0]->FileName().contains(QLatin1Char('/')));
        QCOMPARE(files[0]->NewFileDir(), QStringLiteral("/music/in/"));
    }
};

QTEST_GUILESS_MAIN(TestTagDB)
#include "tst_tagdb.moc"
