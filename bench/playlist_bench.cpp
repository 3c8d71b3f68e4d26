// Playlist figures: reading a 100,000-entry fls and m3u (the work of "playlist show", every
// entry stat'ed) and removing 50,000 selected entries of 100,000. Prints figures; never fails.
#include "playlists/playlist.h"
#include "playlists/playlistfiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace playlists;

namespace {

constexpr int kEntries = 100000;

void timeRead(const QString& path, QTextStream& out) {
    QElapsedTimer timer;
    timer.start();
    TPlayList list;
    // ReadTags is off on this list and on every list read back in timeRead.
    list.ReadTags = false;
    const PlaylistReadResult result = list.LoadFromFile(path);
    out << QStringLiteral("read %1 entries of %2: %3 ms%4\n")
               .arg(list.Count())
               .arg(path.section(QLatin1Char('.'), -1))
               .arg(timer.elapsed())
               .arg(result.status ? QString() : QStringLiteral(" (failed)"));
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    TPlayList list;
    list.ReadTags = false;
    for (int i = 0; i < kEntries; ++i) {
        const PlayListItemPtr item = list.AddEmpty();
        // The paths lie under the temporary folder, though no audio file is written there. i / 100
        // gives 100 songs a folder, e.g. i = 12345 gives "music/123/song 12345.mp3".
        item->FileName = dir.filePath(QStringLiteral("music/%1/song %2.mp3").arg(i / 100).arg(i));
        item->Title = QStringLiteral("Song %1").arg(i);
        item->Artist = QStringLiteral("Artist %1").arg(i % 300);
        // Lengths cycle from 180 to 299.
        item->Length = 180 + i % 120;
    }
    // The same list is written in both formats, and each file is read back by a fresh list in
    // timeRead.
    for (const char* name : {"big.fls", "big.m3u"}) {
        const QString path = dir.filePath(QLatin1String(name));
        list.SaveToFile(path);
        timeRead(path, out);
    }
    QList<int> every2nd;
    // The even indexes from 0 to 99,998, which is 50,000 of them.
    for (int i = 0; i < kEntries; i += 2)
        every2nd << i;
    QElapsedTimer timer;
    timer.start();
    list.RemoveIndexes(every2nd);
    out << QStringLiteral("removed %1 of %2 selected entries: %3 ms\n")
               .arg(every2nd.size())
               .arg(kEntries)
               .arg(timer.elapsed());
    return 0;
}
