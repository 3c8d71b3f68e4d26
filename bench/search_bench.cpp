// The file search over a generated library: first hit, all hits, stop(), and a search served
// by the tag cache.
//
//   search-bench --make FOLDER [N]     writes N small tagged MP3 files (default 50,000)
//   search-bench FOLDER [CACHE.db]     the figures; with a cache file it is filled first
//   search-bench --cached FOLDER CACHE.db
//                                      only the cached search (run it under strace)
//
// Each file holds an ID3v1 tag; one in a thousand has the artist "Needle", the rest one of
// a few hundred others, so a search by artist finds few files among many.
#include "library/filesearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

QByteArray id3v1(const QByteArray& title, const QByteArray& artist) {
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, title.size(), title);
    tag.replace(33, artist.size(), artist);
    tag.replace(63, 5, "Album");
    tag[127] = char(255);
    return tag;
}

int makeLibrary(const QString& folder, int count) {
    for (int i = 0; i < count; ++i) {
        const QString sub = QStringLiteral("%1/%2").arg(folder).arg(i / 500, 3, 10, QChar('0'));
        if (i % 500 == 0)
            QDir().mkpath(sub);
        QFile file(QStringLiteral("%1/track %2.mp3").arg(sub).arg(i, 6, 10, QChar('0')));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray artist =
            i % 1000 == 500 ? QByteArray("Needle") : "Artist " + QByteArray::number(i % 397);
        file.write(id3v1("Song " + QByteArray::number(i), artist));
    }
    std::printf("%d files written below %s\n", count, qPrintable(folder));
    return 0;
}

library::SearchCriteria byArtist() {
    library::SearchCriteria criteria;
    criteria.fields.append({tags::Field::Artist, QStringLiteral("needle")});
    return criteria;
}

/// Hits only count; a hit listed from the cache keeps its link and is never read.
class NoReadLink : public tags::CacheLink {
public:
    void updateEntry(tags::TMP3&) override {}
};

struct Run {
    double firstMs = -1;
    double totalMs = 0;
    int hits = 0;
};

Run timeSearch(const library::SearchCriteria& criteria, const library::SearchSource& source) {
    library::TFileSearch search;
    NoReadLink link;
    search.setCacheLink(&link);
    Run run;
    QElapsedTimer clock;
    QEventLoop loop;
    QObject::connect(&search, &library::TBaseScanner::filesFound, &loop,
                     [&](const QList<library::FileHandle>& files) {
                         if (run.firstMs < 0)
                             run.firstMs = clock.nsecsElapsed() / 1e6;
                         run.hits += int(files.size());
                     });
    QObject::connect(&search, &library::TBaseScanner::finished, &loop, &QEventLoop::quit);
    clock.start();
    search.startSearch(criteria, source);
    loop.exec();
    run.totalMs = clock.nsecsElapsed() / 1e6;
    return run;
}

void printRun(const char* what, const Run& run) {
    std::printf("%-34s first hit %8.1f ms, all %6d hits in %8.1f ms\n", what, run.firstMs, run.hits,
                run.totalMs);
}

/// Every file is a hit; stop() after 200 ms, then wait for anything that still arrives.
void timeStop(const library::SearchSource& source) {
    library::TFileSearch search;
    int hits = 0;
    int afterStop = 0;
    bool stopped = false;
    QObject::connect(&search, &library::TBaseScanner::filesFound,
                     [&](const QList<library::FileHandle>& files) {
                         (stopped ? afterStop : hits) += int(files.size());
                     });
    int finished = 0;
    QObject::connect(&search, &library::TBaseScanner::finished, [&] { ++finished; });
    search.startSearch({}, source);
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
    QElapsedTimer clock;
    clock.start();
    search.stop();
    const double stopMs = clock.nsecsElapsed() / 1e6;
    stopped = true;
    const int finishedAtStop = finished;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("stop() after 200 ms: returned in %.3f ms with %d hits; afterwards %d hits, "
                "%d finished signals\n",
                stopMs, hits, afterStop, finished - finishedAtStop);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--make") && args.size() >= 2)
        return makeLibrary(args[1], args.size() > 2 ? args[2].toInt() : 50000);
    const bool cachedOnly = args.value(0) == QLatin1String("--cached");
    const QStringList rest = cachedOnly ? args.mid(1) : args;
    if (rest.isEmpty() || (cachedOnly && rest.size() < 2)) {
        std::fprintf(stderr, "usage: search-bench [--make] FOLDER [N | CACHE.db]\n");
        return 2;
    }
    library::SearchSource disk;
    disk.folder = QDir(rest[0]).absolutePath();
    library::SearchSource cached = disk;
    cached.useCache = true;
    cached.cacheDatabase = rest.value(1);

    if (!cachedOnly) {
        printRun("folder, artist \"needle\":", timeSearch(byArtist(), disk));
        printRun("folder, every file:", timeSearch({}, disk));
        timeStop(disk);
    }
    if (cached.cacheDatabase.isEmpty())
        return 0;
    if (!cachedOnly)
        printRun("cache filled, artist \"needle\":", timeSearch(byArtist(), cached));
    printRun("from the cache, artist \"needle\":", timeSearch(byArtist(), cached));
    printRun("from the cache, every file:", timeSearch({}, cached));
    return 0;
}
