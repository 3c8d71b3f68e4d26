// Drop and file summary benchmark (figures, not a test), offscreen main window:
//
// usage: drop-summary-bench [--rows N] [--drop M] [--cover-rows C] [--steps S] [--cover-kb K]
//   drop:    a folder of N files is listed (default 100,000), then M files (default 10,000)
//            are dropped on the list: time to the first and last dropped row, longest
//            event-loop stall;
//   summary: C rows (default 10,000) listed from the tag cache, each file holding a K KB
//            cover (default 2,048); Down is held through S rows (default 1,000) at the key
//            repeat rate (30 a second): longest stall while the panel follows.
// The files are hard links of one file, so the corpus costs no disk space. Settings, cache
// and files live in a temporary home removed at the end.
#include "fakeprompter.h"

#include "app/commandset.h"
#include "app/filedrops.h"
#include "app/filelistmodel.h"
#include "app/mainwindow.h"
#include "app/summarypanel.h"
#include "editors/pictures.h"
#include "library/cachedlisting.h"
#include "library/tagcachedb.h"
#include "settings/appcontext.h"
#include "tags/audiofile.h"
#include "tags/id3frame.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <functional>
#include <random>

#include <unistd.h>

namespace {

const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");

/// The longest gap between the ticks of a 5 ms timer: how long the GUI thread was kept from
/// its event loop.
class StallMeter {
public:
    StallMeter() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
        m_timer.start();
    }
    double longestMs() {
        tick();
        return m_longestNs / 1e6;
    }

private:
    void tick() {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_lastNs);
        m_lastNs = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};

void spinUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

/// `count` hard links of copies of `source` named 000000.mp3 ... in `folder`; a new copy
/// every 50,000 links, below the file system's limit of links to one file.
QStringList linkCopies(const QString& source, const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList paths;
    QString target;
    for (int i = 0; i < count; ++i) {
        if (i % 50000 == 0) {
            target = folder + QStringLiteral("/.source%1").arg(i);
            QFile::copy(source, target);
        }
        paths << folder + QStringLiteral("/%1.mp3").arg(i, 6, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(paths.last())) != 0)
            qFatal("cannot link %s", qPrintable(paths.last()));
    }
    return paths;
}

/// A JPEG of about `kilobytes` KB: noise compresses badly, so the size is reached.
QByteArray noisyJpeg(int kilobytes) {
    std::mt19937 random(7);
    for (int side = 600;; side += 200) {
        QImage image(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < side; ++x)
                line[x] = random();
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 85);
        if (bytes.size() >= kilobytes * 1024)
            return bytes;
    }
}

bool openAndWait(app::TFormMain& window, const QString& folder) {
    bool finished = false;
    const auto ended =
        QObject::connect(&window, &app::TFormMain::scanFinished, [&] { finished = true; });
    window.openPath(folder);
    spinUntil([&] { return finished; }, 30 * 60 * 1000);
    QObject::disconnect(ended);
    return finished;
}

void benchDrop(QTextStream& out, app::TFormMain& window, const QString& home, int rows,
               int dropped) {
    linkCopies(kSample, home + QStringLiteral("/listed"), rows);
    const QStringList outside = linkCopies(kSample, home + QStringLiteral("/dropped"), dropped);
    if (!openAndWait(window, home + QStringLiteral("/listed")))
        qFatal("the listing did not finish");
    app::TFileListModel& files = window.folderFiles();
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : outside)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    double firstMs = -1;
    double lastMs = -1;
    QElapsedTimer clock;
    const auto added = QObject::connect(&files, &QAbstractItemModel::rowsInserted, [&] {
        lastMs = clock.nsecsElapsed() / 1e6;
        if (firstMs < 0)
            firstMs = lastMs;
    });
    StallMeter stalls;
    clock.start();
    window.findChild<app::TFileDrops*>()->dropOnList(data, nullptr);
    const double returnedMs = clock.nsecsElapsed() / 1e6;
    spinUntil([&] { return files.fileCount() >= rows + dropped && !window.isScanning(); },
              10 * 60 * 1000);
    out << QStringLiteral("drop of %1 files on %2 rows: handler returned %3 ms, first row %4 ms, "
                          "last row %5 ms, longest stall %6 ms (targets: first row 300 ms, "
                          "stalls 50 ms)\n")
               .arg(dropped)
               .arg(rows)
               .arg(returnedMs, 0, 'f', 1)
               .arg(firstMs, 0, 'f', 1)
               .arg(lastMs, 0, 'f', 1)
               .arg(stalls.longestMs(), 0, 'f', 1);
    QObject::disconnect(added);
    window.closeCurrentFolder();
}

/// Fills the tag cache with one record per file, as a synchronised cache holds them.
void cacheRecords(const QStringList& paths, const QString& coverFile) {
    tags::TMP3 file(coverFile);
    library::CacheRecord model = library::recordOf(file, 3);
    QList<library::CacheRecord> records;
    for (const QString& path : paths) {
        model.path = path;
        records << model;
    }
    library::TTagCacheDB cache;
    if (!cache.store(records))
        qFatal("cannot fill the cache");
}

void benchSummary(QTextStream& out, app::TFormMain& window, const QString& home, int rows,
                  int steps, int coverKb) {
    const QString coverFile = home + QStringLiteral("/cover.mp3");
    QFile::copy(kSample, coverFile);
    {
        tags::TMP3 file(coverFile);
        tags::TID3Frame frame;
        editors::makePictureFrame(noisyJpeg(coverKb), editors::kFrontCover, QStringLiteral("Front"),
                                  frame);
        file.ID3v2().AddFrame("APIC") = frame;
        file.setChanged(true);
        if (!file.SaveTags().ok())
            qFatal("cannot write the cover");
    }
    const QStringList paths = linkCopies(coverFile, home + QStringLiteral("/covers"), rows);
    cacheRecords(paths, paths.first());
    window.options().setValue(QStringLiteral("chkCache"), true);
    window.options().setValue(QStringLiteral("chkBackgroundSynching"), false);
    window.reloadOptions();
    if (!openAndWait(window, home + QStringLiteral("/covers")))
        qFatal("the listing did not finish");
    QTreeView& list = window.folderListView();
    StallMeter stalls;
    QElapsedTimer clock;
    clock.start();
    const int last = std::min(steps, window.folderFiles().rowCount() - 1);
    for (int row = 0; row <= last; ++row) {
        list.setCurrentIndex(window.folderFiles().index(row, 0));
        const qint64 due = qint64(row + 1) * 33;
        spinUntil([&] { return clock.elapsed() >= due; }, 1000);
    }
    spinUntil([] { return false; }, 500); // the last picture arrives
    out << QStringLiteral("Down held through %1 of %2 cached rows with %3 KB covers at 30 rows "
                          "a second: longest stall %4 ms (target 16 ms), %5 s\n")
               .arg(last + 1)
               .arg(rows)
               .arg(coverKb)
               .arg(stalls.longestMs(), 0, 'f', 1)
               .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(home.path()));
    QApplication application(argc, argv);
    int rows = 100000;
    int dropped = 10000;
    int coverRows = 10000;
    int steps = 1000;
    int coverKb = 2048;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const int value = args[i + 1].toInt();
        if (args[i] == QLatin1String("--rows"))
            rows = value;
        else if (args[i] == QLatin1String("--drop"))
            dropped = value;
        else if (args[i] == QLatin1String("--cover-rows"))
            coverRows = value;
        else if (args[i] == QLatin1String("--steps"))
            steps = value;
        else if (args[i] == QLatin1String("--cover-kb"))
            coverKb = value;
    }
    QTextStream out(stdout);
    settings::TAppContext context;
    app::TFormMain window(context, nullptr, std::make_unique<testing::FakePrompter>());
    window.options().setValue(QStringLiteral("chkCache"), false);
    window.reloadOptions();
    window.setReady();
    window.show();
    benchDrop(out, window, home.path(), rows, dropped);
    benchSummary(out, window, home.path(), coverRows, steps, coverKb);
    return 0;
}
