// Tag database lookup benchmark (figures, not a test): 10,000 in-memory files with 1,000
// distinct queries looked up through the "TagDB" progress window against a loopback server,
// then applied as one command. Prints the requests sent, the times and the longest time the
// event loop was held up.
//
// usage: online-lookup-bench [FILES [DISTINCT]]
#include "loopbackserver.h"

#include "online/tagdbapply.h"
#include "online/ui/tagdbform.h"
#include "operations/undolist.h"
#include "tags/audiofile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

namespace {

/// Measures the longest gap between ticks of a fast timer: how long the GUI was unresponsive.
class StallMeter {
public:
    // The timer has no interval until start(). Each timeout takes restart(), so m_longest becomes
    // the longest gap in ms.
    StallMeter() {
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = qMax(m_longest, m_clock.restart()); });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        // Ticks every 1 ms, so any gap well above that is time the event loop was kept from
        // running.
        m_timer.start(1);
    }
    // Returns the maximum since start(). Calling start() again clears it.
    qint64 stop() {
        m_timer.stop();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Answers the prompts of applyLookup without a user: it always continues after too many results
// and ignores an unavailable database.
struct ScriptPrompter : online::LookupPrompter {
    bool continueAfterTooManyResults(const QString&) override { return true; }
    void databaseUnavailable() override {}
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    // Both counts are optional. With the defaults, i % distinct gives each of 1,000 artists to 10
    // files, so one request per distinct query would make 1,000.
    const int fileCount = args.value(1, QStringLiteral("10000")).toInt();
    const int distinct = args.value(2, QStringLiteral("1000")).toInt();
    QTextStream out(stdout);

    LoopbackServer server;
    CannedResponse answer;
    // Every request under "/s/" is answered with this same canned body.
    QFile answerFile(QStringLiteral(VARLO_TEST_DATA "/online/one-match.xml"));
    answerFile.open(QIODevice::ReadOnly);
    answer.body = answerFile.readAll();
    server.route("/s/", answer);

    std::vector<library::FileHandle> files;
    QList<online::LookupQuery> queries;
    QList<online::LookupItem> items;
    for (int i = 0; i < fileCount; ++i) {
        auto file = std::make_shared<tags::TMP3>();
        file->setFilePath(QStringLiteral("/music/%1.mp3").arg(i));
        file->set(tags::Field::Artist, QStringLiteral("Artist %1").arg(i % distinct));
        file->set(tags::Field::Title, QStringLiteral("Title"));
        // queries and items are filled in the same order, so outcome i belongs to item i.
        queries << online::lookupQueryFor(*file);
        items << online::LookupItem{file, file->FilePath(), {}};
        files.push_back(std::move(file));
    }

    StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    meter.start();
    // An empty result means the progress window was cancelled.
    const auto outcomes =
        online::TGetTagDBInfoForm::run(queries, {server.url("/s").toString(), {}}, nullptr);
    // The meter is stopped before the clock is read, so the stall covers only the lookup window.
    const qint64 lookupStall = meter.stop();
    const qint64 lookupMs = clock.elapsed();
    if (!outcomes) {
        out << "lookup cancelled\n";
        return 1;
    }
    for (int i = 0; i < items.size(); ++i)
        items[i].outcome = outcomes->value(i);

    operations::TUndoList undo;
    ScriptPrompter prompter;
    clock.restart();
    const QList<online::LookupFileReport> reports = online::applyLookup(undo, items, prompter);
    const qint64 applyMs = clock.elapsed();
    int changed = 0;
    for (const online::LookupFileReport& report : reports)
        changed += report.result == online::LookupFileReport::Changed;

    out << "files:                  " << fileCount << "\n"
        << "distinct queries:       " << distinct << "\n"
        << "requests sent:          " << server.requests().size() << "\n"
        << "lookup time:            " << lookupMs << " ms\n"
        << "longest GUI stall:      " << lookupStall << " ms (lookup window)\n"
        << "apply time:             " << applyMs << " ms (one command, " << changed
        << " files changed)\n";
    return 0;
}
