/*
 * Tests playlists::readPlaylistPaths and isPlaylistFile against playlists written into a lists
 * folder under a temporary directory. Each readsPaths row gives a file name and raw bytes. Its
 * expected paths use %L and %T, which are replaced with real folders before comparing. Other tests
 * cover a missing file, a directory given as the playlist, a stop callback that ends reading
 * early, and recognising playlist files by extension.
 */
#include "playlists/playlistreader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstPlaylistReader : public QObject {
    Q_OBJECT

private slots:
    void readsPaths_data();
    void readsPaths();
    void unreadablePlaylistGivesNothing();
    void stopEndsReading();
    void recognisesPlaylistFiles_data();
    void recognisesPlaylistFiles();
};

namespace {

// Creates the lists folder first, then returns the full path of the written file, or an empty
// string if the file cannot be opened.
QString writePlaylist(const QTemporaryDir& dir, const QString& name, const QByteArray& text) {
    QDir(dir.path()).mkpath(QStringLiteral("lists"));
    const QString path = dir.filePath(QStringLiteral("lists/") + name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return path;
}

} // namespace

void TstPlaylistReader::readsPaths_data() {
    // "%L" stands for the playlist's folder, "%T" for the folder above it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");

    // Lines starting with # and empty lines are skipped. Relative lines are joined to the
    // playlist's folder with backslashes turned into slashes. A leading backslash gives an
    // absolute path, a drive path is kept as written, and ../ resolves to the folder above.
    QTest::newRow("m3u comments, relative, absolute, backslash, drive")
        << "list.m3u"
        << QByteArray("#EXTM3U\r\n#EXTINF:10,Title\r\na.mp3\r\n\r\nsub\\b.mp3\r\n"
                      "/music/c.mp3\r\n\\music\\d.mp3\r\nC:\\Music\\e.mp3\r\n../f.mp3\r\n")
        << QStringList{"%L/a.mp3",     "%L/sub/b.mp3",     "/music/c.mp3",
                       "/music/d.mp3", "C:\\Music\\e.mp3", "%T/f.mp3"};
    // Extension matching ignores case, and the byte order mark must not end up in the first path.
    QTest::newRow("m3u with byte order mark and capital extension") << "LIST.M3U"
                                                                    << QByteArray("\xEF\xBB\xBF"
                                                                                  "a.mp3\n#b.mp3\n")
                                                                    << QStringList{"%L/a.mp3"};
    // A file: address becomes a local path, with %20 decoded to a space.
    QTest::newRow("m3u in UTF-8 with a file address")
        << "list.m3u" << QByteArray("Bj\xC3\xB6rk/J\xC3\xB3ga.mp3\nfile:///music/a%20b.mp3\n")
        << QStringList{"%L/Bj\u00F6rk/J\u00F3ga.mp3", "/music/a b.mp3"};
    // Only File keys are used, and they keep the order of their lines in the file, not their
    // numbers; Title, Length and header keys are ignored.
    QTest::newRow("pls file lines only, in line order")
        << "list.pls"
        << QByteArray("[playlist]\nPlayListName=Mine\nFile3=c.mp3\nTitle3=C\nFile1=a.mp3\n"
                      "title1=Filed\nLength1=10\nNumberOfEntries=3\nVersion=2\n")
        << QStringList{"%L/c.mp3", "%L/a.mp3"};
    // Key matching ignores case too, so FILE1 counts as a File line.
    QTest::newRow("fls with capital extension")
        << "fav.FLS" << QByteArray("[playlist]\nType=Fav\nFILE1=/music/a.ogg\nArtist1=A\n")
        << QStringList{"/music/a.ogg"};
    QTest::newRow("m3u8 always UTF-8")
        << "list.m3u8" << QByteArray("Bj\xC3\xB6rk.mp3\n") << QStringList{"%L/Bj\u00F6rk.mp3"};
    // Bytes that are not valid UTF-8 are read as Windows-1252, as the expected euro sign shows.
    QTest::newRow("m3u in Windows-1252 when not UTF-8")
        << "list.m3u" << QByteArray("Bj\xF6rk \x80.mp3\r\n")
        << QStringList{"%L/Bj\u00F6rk \u20AC.mp3"};
    // For any other extension, every line is a path, including lines starting with #.
    QTest::newRow("other extension: every line")
        << "list.txt" << QByteArray("a.mp3\n#b.mp3\n") << QStringList{"%L/a.mp3", "%L/#b.mp3"};
}

void TstPlaylistReader::readsPaths() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString playlist = writePlaylist(dir, name, text);
    // The placeholders can only be filled in here, because the temporary folder's path is known
    // only at run time.
    expected.replaceInStrings(QStringLiteral("%L"), dir.filePath(QStringLiteral("lists")));
    expected.replaceInStrings(QStringLiteral("%T"), dir.path());
    QCOMPARE(playlists::readPlaylistPaths(playlist), expected);
}

void TstPlaylistReader::unreadablePlaylistGivesNothing() {
    QTemporaryDir dir;
    QVERIFY(playlists::readPlaylistPaths(dir.filePath(QStringLiteral("missing.m3u"))).isEmpty());
    // A folder passed as the playlist gives no paths, just like a missing file.
    QVERIFY(playlists::readPlaylistPaths(dir.path()).isEmpty());
}

void TstPlaylistReader::stopEndsReading() {
    QTemporaryDir dir;
    const QString playlist = writePlaylist(dir, QStringLiteral("list.m3u"), "a.mp3\nb.mp3\n");
    int polls = 0;
    // The callback returns false on its first poll and true from then on, so reading stops after
    // the first path and only a.mp3 comes back.
    const QStringList paths = playlists::readPlaylistPaths(playlist, [&] { return ++polls > 1; });
    QCOMPARE(paths, QStringList{dir.filePath(QStringLiteral("lists/a.mp3"))});
}

void TstPlaylistReader::recognisesPlaylistFiles_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("playlist");
    QTest::newRow("m3u") << "/a/list.m3u" << true;
    QTest::newRow("capital PLS") << "/a/LIST.PLS" << true;
    QTest::newRow("fls") << "/a/fav.Fls" << true;
    QTest::newRow("mp3") << "/a/song.mp3" << false;
    QTest::newRow("m3u8 in any case") << "/a/list.M3U8" << true;
    // Only the file's own extension counts; a folder named like a playlist does not make its
    // contents a playlist.
    QTest::newRow("folder named like one") << "/a/list.m3u/song.mp3" << false;
}

void TstPlaylistReader::recognisesPlaylistFiles() {
    QFETCH(QString, path);
    QFETCH(bool, playlist);
    QCOMPARE(playlists::isPlaylistFile(path), playlist);
}

QTEST_GUILESS_MAIN(TstPlaylistReader)
#include "tst_playlistreader.moc"
