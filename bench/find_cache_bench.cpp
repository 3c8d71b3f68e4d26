// Find and "Replace All" over 10,000 rows listed from the tag cache: every row's object reads
// its file on first access. Prints the time, the number of progress steps (each lets events
// through, as the progress window does) and the longest event-loop stall.
#include "operations/findsession.h"
#include "operations/listsession.h"
#include "operations/prompter.h"
#include "settings/appcontext.h"
#include "tags/audiofile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Both the number of files copied and the number of rows each session runs over.
constexpr int kRows = 10000;

/// The longest gap between turns of the event loop.
class StallMeter : public QObject {
public:
    // A zero interval fires whenever the loop goes idle. Each restart() gives the time since the
    // previous turn, and only the largest is kept.
    StallMeter() {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_sinceLast.restart()); });
        m_sinceLast.start();
        m_timer.start();
    }
    // Counts only gaps that a tick has closed; a gap still open when this is read is left out.
    qint64 longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longest = 0;
};

/// Lets events through at every step, as the desktop's progress window does, and counts.
struct CountingPrompter : operations::TPrompter {
    int steps = 0;
    Answer askSaveChanges(const QString&) override { return Answer::No; }
    void inform(const QString&, const QString&) override {}
    void showProblems(const QString&, const QString&, const QStringList&) override {}
    bool confirm(const QString&) override { return true; }
    QString chooseFolder(const QString&) override { return {}; }
    QString chooseTextFile(const QString&) override { return {}; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    operations::DuplicateAnswer askDuplicateName(const operations::DuplicateQuestion&) override {
        return {};
    }
    std::unique_ptr<operations::TProgress> startProgress(const QString&, int) override {
        struct Progress : operations::TProgress {
            CountingPrompter& owner;
            explicit Progress(CountingPrompter& o) : owner(o) {}
            // Processing events at each step gives the StallMeter its turns. Returning true every
            // time means a run is never cancelled.
            bool step(int, int, const QString&) override {
                ++owner.steps;
                QCoreApplication::processEvents();
                return true;
            }
        };
        return std::make_unique<Progress>(*this);
    }
};

// updateEntry does nothing, so files read during the runs write nothing back to a cache.
struct NoCache : tags::CacheLink {
    void updateEntry(tags::TMP3&) override {}
};

/// Rows as the cache lists them: objects that have not read their files.
struct CachedRows : operations::TFindRows {
    QList<library::FileHandle> files;
    int count() const override { return int(files.size()); }
    library::FileHandle fileAt(int row) const override { return files.value(row); }
    // A linear search over the rows, returning -1 for a file not held.
    int rowOf(const tags::TMP3& file) const override {
        for (int row = 0; row < files.size(); ++row)
            if (files[row].get() == &file)
                return row;
        return -1;
    }
    // No row counts as selected.
    bool isSelected(int) const override { return false; }
};

// Each call builds fresh objects that hold only a path, the cache link and the synchronising flag.
// The replace run therefore does not reuse objects the find run has already read.
CachedRows cachedRows(const QStringList& paths, NoCache& cache) {
    CachedRows rows;
    for (const QString& path : paths) {
        auto file = std::make_shared<tags::TMP3>();
        file->setFilePath(path);
        file->setCacheLink(&cache);
        file->setShouldSyn(true);
        rows.files << file;
    }
    return rows;
}

// Each run gets its own prompter and stall meter, so the step counts and stalls of one run do not
// carry into the other.
template <typename Run> void measure(const char* what, Run run) {
    CountingPrompter prompter;
    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    const operations::FindOutcome outcome = run(prompter);
    std::printf("%s over %d cache rows: %lld ms, %d progress steps, longest stall %lld ms, "
                "%d replacement(s)\n",
                what, kRows, qint64(clock.elapsed()), prompter.steps, qint64(stalls.longest()),
                outcome.replaced);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    // The XDG folders point into the temporary home, so settings and cache files stay out of the
    // user's own folders.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    const QString sample = QStringLiteral(VARLO_TEST_DATA "/mpeg/tagged-v1v2.mp3");
    QStringList paths;
    for (int i = 0; i < kRows; ++i) {
        paths << home.filePath(QStringLiteral("music/%1.mp3").arg(i, 5, 10, QLatin1Char('0')));
        // The music folder is created once, before the first copy, since QFile::copy does not
        // create folders.
        if (i == 0)
            QDir().mkpath(home.filePath(QStringLiteral("music")));
        QFile::copy(sample, paths.last());
    }
    // Settings are kept in an INI file inside the temporary home.
    settings::TAppContext context(home.filePath(QStringLiteral("store.ini")));
    CountingPrompter listPrompter;
    operations::TListSession list(context, listPrompter);
    NoCache cache;

    operations::FindRequest request;
    request.options.find = QStringLiteral("nowhere");
    const CachedRows forFind = cachedRows(paths, cache);
    measure("Find to the end", [&](CountingPrompter& prompter) {
        return operations::TFindSession(prompter).findNext(list, forFind, request);
    });

    // The same request is reused with a new find text and a replacement. The printed count is the
    // number of replacements made.
    request.options.find = QStringLiteral("v2");
    request.options.replace = QStringLiteral("v3");
    const CachedRows forReplace = cachedRows(paths, cache);
    measure("Replace All", [&](CountingPrompter& prompter) {
        return operations::TFindSession(prompter).replaceAll(list, forReplace, request);
    });
    return 0;
}
