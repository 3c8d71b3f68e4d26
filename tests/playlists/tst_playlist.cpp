/*
 * Checks the playlist model and its file formats. It covers saving and loading m3u, m3u8, pls and
 * fls, and how each reader treats comments, encodings, numbering and bad lines. It also checks the
 * exact text written and the refusals that keep existing files untouched. Further tests cover size
 * and length limits, removing and moving several entries at once, appending entries to an existing
 * list file byte for byte, and copying listed files into a folder without overwriting anything.
 * Most tests build a list with listOf, with tag reading off, and compare its paths through
 * pathsOf.
 */
#include "playlists/playlist.h"
#include "playlists/playlistappend.h"
#include "playlists/playlistfiles.h"
#include "playlists/playlisttransfer.h"

#include "testsupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace playlists;

class TstPlayList : public QObject {
    Q_OBJECT

private slots:
    void roundTrips_data();
    void roundTrips();
    void readsFormats_data();
    void readsFormats();
    void flsSlotsOrderedWithoutGaps();
    void flsBadNumbersSkipLines();
    void flsWithoutNameTakesBaseName();
    void writesCrLfUtf8AndSingleLines();
    void refusesPathsWithLineBreaks();
    void unknownExtensionWritesNothing();
    void unreadableListIsNotWrittenOver();
    void fifoNeverExists();
    void findsLimitIndex_data();
    void findsLimitIndex();
    void removesAndMovesInOnePass();
    void sizesAreSixtyFourBit();
    void appendsKeepingBytes_data();
    void appendsKeepingBytes();
    void transferNeverOverwrites();
};

namespace {

// Tags are not read, so entries keep just their paths.
TPlayList listOf(const QStringList& paths) {
    TPlayList list;
    list.ReadTags = false;
    for (const QString& path : paths)
        list.AddFile(path);
    return list;
}

QStringList pathsOf(const TPlayList& list) {
    QStringList paths;
    for (const PlayListItemPtr& item : list.items())
        paths << item->FileName;
    return paths;
}

} // namespace

void TstPlayList::roundTrips_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("m3u") << "list.m3u";
    QTest::newRow("m3u8") << "list.m3u8";
    QTest::newRow("pls") << "list.pls";
    QTest::newRow("fls") << "list.fls";
    QTest::newRow("capital FLS") << "LIST.FLS";
}

void TstPlayList::roundTrips() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    // A non-ASCII name containing a space and '#' exercises encoding and the m3u comment
    // character; the second entry points to no file.
    const QString audio = dir.filePath(QStringLiteral("B\u00F6rk #1.mp3"));
    QVERIFY(writeBytes(audio, QByteArray(100, 'x')));
    TPlayList list = listOf({audio, QStringLiteral("/nowhere/missing.ogg")});
    list.Name = QStringLiteral("Mine");
    list.Items(0).Artist = QStringLiteral("Artist");
    list.Items(0).Length = 61;
    list.ListType = QStringLiteral("Fav");
    list.limitType = LimitType::MegaBytes;
    // 5000000000 does not fit in 32 bits, so the fls check below shows the limit is stored at full
    // width.
    list.Limit = 5000000000LL;
    list.CalcLimitsEnabled = true;
    list.Created = QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15));
    const QString path = dir.filePath(name);
    // The capital row saves with an upper-case extension, which is accepted just like the
    // lower-case one.
    QVERIFY(list.SaveToFile(path).status);

    TPlayList back;
    back.ReadTags = false;
    QVERIFY(back.LoadFromFile(path).status);
    // Every format keeps the paths; Exists and Size come from the disk on load, giving 100 bytes
    // for the real file.
    QCOMPARE(pathsOf(back), pathsOf(list));
    QVERIFY(back.Items(0).Exists);
    QCOMPARE(back.Items(0).Size, 100);
    QVERIFY(!back.Items(1).Exists);
    // Only fls stores the name, artist, length, title, limit settings and creation time; pls keeps
    // only the name.
    if (playlistFormatOf(path) == PlaylistFormat::Fls) {
        QCOMPARE(back.Name, list.Name);
        QCOMPARE(back.Items(0).Artist, QStringLiteral("Artist"));
        QCOMPARE(back.Items(0).Length, 61);
        QCOMPARE(back.Items(0).Title, list.Items(0).Title);
        QCOMPARE(back.limitType, LimitType::MegaBytes);
        QCOMPARE(back.Limit, 5000000000LL);
        QVERIFY(back.CalcLimitsEnabled);
        QCOMPARE(back.Created, list.Created);
    }
    if (playlistFormatOf(path) == PlaylistFormat::Pls)
        QCOMPARE(back.Name, list.Name);
}

void TstPlayList::readsFormats_data() {
    // "%L" stands for the playlist's folder.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");
    // '#' lines are skipped even when they name a file, a backslash becomes '/', a relative path
    // is resolved against the list's folder, and an absolute path stays as it is.
    QTest::newRow("m3u keeps stream and '#' rules: relative, backslash, comment")
        << "a.m3u" << QByteArray("#EXTM3U\r\n#EXTINF:3,T\r\nsub\\x.mp3\r\n/abs/y.mp3\r\n#z.mp3\r\n")
        << QStringList{"%L/sub/x.mp3", "/abs/y.mp3"};
    // In a plain m3u the byte 0xE9 is read as Windows-1252, giving é.
    QTest::newRow("m3u Windows-1252")
        << "a.m3u" << QByteArray("caf\xE9.mp3\n") << QStringList{"%L/caf\u00E9.mp3"};
    // In an m3u8 the bytes C3 A9 are read as UTF-8, giving the same é.
    QTest::newRow("m3u8 invalid UTF-8 stays UTF-8")
        << "a.m3u8" << QByteArray("caf\xC3\xA9.mp3\n") << QStringList{"%L/caf\u00E9.mp3"};
    // pls entries follow line order rather than their numbers, and NumberOfEntries=3 does not add
    // a third entry.
    QTest::newRow("pls third entry before first: line order")
        << "a.pls" << QByteArray("[playlist]\nFile3=c.mp3\nFile1=a.mp3\nNumberOfEntries=3\n")
        << QStringList{"%L/c.mp3", "%L/a.mp3"};
    QTest::newRow("fls three entries, no leading empty one")
        << "a.fls"
        << QByteArray("[playlist]\r\nFile1=/m/a.mp3\r\nFile2=/m/b.mp3\r\nFile3=/m/c.mp3\r\n")
        << QStringList{"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"};
}

void TstPlayList::readsFormats() {
    QFETCH(QString, name);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeBytes(path, text));
    TPlayList list;
    list.ReadTags = false;
    QVERIFY(list.LoadFromFile(path).status);
    expected.replaceInStrings(QStringLiteral("%L"), dir.path());
    QCOMPARE(pathsOf(list), expected);
}

void TstPlayList::flsSlotsOrderedWithoutGaps() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.fls"));
    // Slots sort by number (-5, 7, 2000000000) regardless of line order; File8 with an empty path
    // adds nothing, and Title7 attaches to the entry in slot 7.
    QVERIFY(writeBytes(path, "File2000000000=/m/last.mp3\nFile-5=/m/first.mp3\nFile7=/m/mid.mp3\n"
                             "Title7=Mid\nArtist7=A\nLength7=abc\nFile8=\n"));
    TPlayList list;
    list.ReadTags = false;
    QVERIFY(list.LoadFromFile(path).status);
    QCOMPARE(pathsOf(list), (QStringList{"/m/first.mp3", "/m/mid.mp3", "/m/last.mp3"}));
    QCOMPARE(list.Items(1).Title, QStringLiteral("Mid"));
    // "abc" is not a number, so the length stays 0.
    QCOMPARE(list.Items(1).Length, 0);
}

void TstPlayList::flsBadNumbersSkipLines() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.fls"));
    QVERIFY(writeBytes(path, "PlayListLimit=lots\nFileX=/m/bad.mp3\nFile1=/m/a.mp3\n"
                             "PlayListYear=2020\nPlayListLimitType=1\n"));
    TPlayList list;
    list.ReadTags = false;
    const PlaylistReadResult result = list.LoadFromFile(path);
    QVERIFY(result.status);
    QCOMPARE(pathsOf(list), QStringList{"/m/a.mp3"});
    QCOMPARE(result.skippedLines.size(), 2);
    QVERIFY(result.skippedLines.at(0).startsWith(QStringLiteral("1: ")));
    QVERIFY(result.skippedLines.at(1).startsWith(QStringLiteral("2: ")));
    QCOMPARE(list.Created.date().year(), 2020);
    // Limit type 1 is read as minutes.
    QCOMPARE(list.limitType, LimitType::Minutes);
}

void TstPlayList::flsWithoutNameTakesBaseName() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Road Trip.fls"));
    // An empty name takes the file's base name, an empty Type becomes "Fav", and the creation time
    // stays at year 1.
    QVERIFY(writeBytes(path, "[playlist]\nType=\nFile1=/m/a.mp3\n"));
    TPlayList list;
    list.ReadTags = false;
    QVERIFY(list.LoadFromFile(path).status);
    QCOMPARE(list.Name, QStringLiteral("Road Trip"));
    QCOMPARE(list.ListType, QStringLiteral("Fav"));
    QCOMPARE(list.Created, QDateTime(QDate(1, 1, 1), QTime(0, 0)));
}

void TstPlayList::writesCrLfUtf8AndSingleLines() {
    TPlayList list = listOf({QStringLiteral("/m/\u00E9.mp3")});
    // The line break in the name becomes a space, and the CR LF in the title becomes two spaces,
    // so the injected "File9=" stays inside Title1 and adds no entry.
    list.Name = QStringLiteral("two\nlines");
    list.Items(0).Title = QStringLiteral("T\r\nFile9=/etc/passwd");
    list.Created = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5));
    list.ListType = QStringLiteral("Fav");
    const QString fls = playlistText(list, PlaylistFormat::Fls);
    // Every line ends in CR LF and non-ASCII text is UTF-8; header fields come first, then File,
    // Title, Artist and Length for each entry, then the count and the version.
    QCOMPARE(fls.toUtf8(), QByteArray("[playlist]\r\nType=Fav\r\nPlayListName=two lines\r\n"
                                      "PlayListLimitType=0\r\nPlayListLimit=0\r\n"
                                      "CalcLimitsEnabled=0\r\nPlayListYear=2020\r\n"
                                      "PlayListMonth=1\r\nPlayListDay=2\r\nPlayListHour=3\r\n"
                                      "PlayListMinute=4\r\nPlayListSecond=5\r\n"
                                      "File1=/m/\xC3\xA9.mp3\r\nTitle1=T  File9=/etc/passwd\r\n"
                                      "Artist1=\r\nLength1=0\r\nNumberOfEntries=1\r\n"
                                      "Version=2\r\n"));
    // An empty list writes NumberOfEntries with an empty value.
    QCOMPARE(playlistText(TPlayList(), PlaylistFormat::Fls).contains("NumberOfEntries=\r\n"), true);
    QCOMPARE(playlistText(list, PlaylistFormat::M3u),
             QStringLiteral("#EXTM3U\r\n#EXTINF:0,T  File9=/etc/passwd\r\n/m/\u00E9.mp3\r\n"));
    // A relative path starting with '#' is written as "./#hash.mp3", so a reader does not skip it
    // as a comment.
    TPlayList relative = listOf({QStringLiteral("#hash.mp3")});
    QVERIFY(playlistText(relative, PlaylistFormat::M3u)
                .endsWith(QStringLiteral("\r\n./#hash.mp3\r\n")));
}

void TstPlayList::refusesPathsWithLineBreaks() {
    QTemporaryDir dir;
    TPlayList list = listOf({QStringLiteral("/m/a\n/etc/passwd"), QStringLiteral("/m/b.mp3")});
    for (const QString& name :
         {QStringLiteral("l.m3u"), QStringLiteral("l.pls"), QStringLiteral("l.fls")}) {
        // A path holding a line break is left out and listed in refusedPaths while the save still
        // succeeds; reading back gives only the other entry, in each of the three formats.
        const PlaylistWriteResult result = list.SaveToFile(dir.filePath(name));
        QVERIFY(result.status);
        QCOMPARE(result.refusedPaths, QStringList{QStringLiteral("/m/a\n/etc/passwd")});
        TPlayList back;
        back.ReadTags = false;
        back.LoadFromFile(dir.filePath(name));
        QCOMPARE(pathsOf(back), QStringList{QStringLiteral("/m/b.mp3")});
    }
}

void TstPlayList::unknownExtensionWritesNothing() {
    QTemporaryDir dir;
    const QString notes = dir.filePath(QStringLiteral("notes.txt"));
    QVERIFY(writeBytes(notes, "keep me"));
    TPlayList list = listOf({QStringLiteral("/m/a.mp3")});
    // An unknown extension fails to load without touching the list, which keeps its one entry, and
    // fails to save without touching the file.
    QVERIFY(!list.LoadFromFile(notes).status);
    QCOMPARE(list.Count(), 1);
    QVERIFY(!list.SaveToFile(notes).status);
    QCOMPARE(fileBytes(notes), QByteArray("keep me"));
}

void TstPlayList::unreadableListIsNotWrittenOver() {
    // root can read the write-only file, so the failing load this test depends on would not
    // happen.
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.fls"));
    QVERIFY(writeBytes(path, "File1=/m/a.mp3\n"));
    // The file is write-only, so the load fails with OpenFailed, and the save is then refused so
    // the unread list is not replaced.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    TPlayList list;
    QCOMPARE(list.LoadFromFile(path).status.code(), tags::ErrorCode::OpenFailed);
    QVERIFY(!list.SaveToFile(path).status);
    // Reading is allowed again only to compare the bytes.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(fileBytes(path), QByteArray("File1=/m/a.mp3\n"));
}

void TstPlayList::fifoNeverExists() {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.mp3"));
    // A FIFO is reported as missing with size 0, and with tag reading on, AddFile refuses it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TPlayList list = listOf({fifo});
    QVERIFY(!list.Items(0).Exists);
    QCOMPARE(list.Items(0).Size, 0);
    list.ReadTags = true;
    QVERIFY(!list.AddFile(fifo));
    // Loading a list that does not exist fails.
    QVERIFY(!list.LoadFromFile(dir.filePath(QStringLiteral("x.fls"))).status);
    const QString fifoList = dir.filePath(QStringLiteral("pipe.m3u"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifoList).constData(), 0600), 0);
    // A FIFO named as a playlist gives Unsupported instead of being read.
    QCOMPARE(list.LoadFromFile(fifoList).status.code(), tags::ErrorCode::Unsupported);
}

void TstPlayList::findsLimitIndex_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<bool>>("exists");
    QTest::addColumn<int>("index");
    // Type 1 (minutes) with a limit of 600 seconds: 300 + 300 reaches 600 and the next 60 passes
    // it, so the index is 2; with 660 all three fit and the index equals the count, 3.
    QTest::newRow("10 minutes over 300, 300, 60 s")
        << 1 << qint64(600) << QList<int>{300, 300, 60} << QList<bool>{true, true, true} << 2;
    QTest::newRow("11 minutes: all fit")
        << 1 << qint64(660) << QList<int>{300, 300, 60} << QList<bool>{true, true, true} << 3;
    // Type 0 counts only existing files: entries 0 and 2 make two, so entry 3 is the first over
    // the limit.
    QTest::newRow("2 files over existing, missing, existing, existing")
        << 0 << qint64(2) << QList<int>{1, 1, 1, 1} << QList<bool>{true, false, true, true} << 3;
}

void TstPlayList::findsLimitIndex() {
    QFETCH(int, type);
    QFETCH(qint64, limit);
    QFETCH(QList<int>, lengths);
    QFETCH(QList<bool>, exists);
    QFETCH(int, index);
    TPlayList list;
    for (int i = 0; i < lengths.size(); ++i) {
        const PlayListItemPtr item = list.AddEmpty();
        item->Length = lengths.at(i);
        item->Exists = exists.at(i);
    }
    QCOMPARE(list.FindLimitIndex(LimitType(type), limit), index);
}

void TstPlayList::removesAndMovesInOnePass() {
    TPlayList list = listOf({"/0", "/1", "/2", "/3", "/4", "/5"});
    const PlayListItemPtr kept = list.item(3);
    // Duplicate and out-of-range indexes are ignored, so only /1 and /4 are removed; the kept
    // pointer to /3 now sits at index 2.
    list.RemoveIndexes({4, 1, 1, 9, -1});
    QCOMPARE(pathsOf(list), (QStringList{"/0", "/2", "/3", "/5"}));
    QCOMPARE(list.IndexOf(kept), 2);
    // /0 and /5 leave in list order and go in before /3, the entry that was at index 2; the
    // result, 1, is the new index of the first moved entry.
    QCOMPARE(list.MoveIndexes({3, 0}, 2), 1);
    QCOMPARE(pathsOf(list), (QStringList{"/2", "/0", "/5", "/3"}));
    // A target past the end moves /2 to the last place, index 3.
    QCOMPARE(list.MoveIndexes({0}, 99), 3);
    QCOMPARE(pathsOf(list), (QStringList{"/0", "/5", "/3", "/2"}));
}

void TstPlayList::sizesAreSixtyFourBit() {
    TPlayList list;
    for (int i = 0; i < 3; ++i)
        list.AddEmpty()->Size = 3LL * 1024 * 1024 * 1024;
    QCOMPARE(list.TotalSize(), 9LL * 1024 * 1024 * 1024);
    // Two items, 6 GiB, stay under 7000 megabytes whether a megabyte is 1000000 or 1048576 bytes,
    // and the third goes over, giving index 2.
    QCOMPARE(
        list.FindLimitIndex(LimitType::MegaBytes, limitInBaseUnits(LimitType::MegaBytes, 7000)), 2);
}

void TstPlayList::appendsKeepingBytes_data() {
    // "%L" stands for the playlist's folder.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // An old last line without a line end gets CR LF first; new entries use CR LF, #EXTINF and
    // relative paths, with the '#' name written as "./#hash.mp3".
    QTest::newRow("m3u without final line end")
        << "l.m3u" << QByteArray("#EXTM3U\nold.mp3")
        << QByteArray("#EXTM3U\nold.mp3\r\n#EXTINF:185,New\r\nnew.mp3\r\n#EXTINF:0,Hash\r\n"
                      "./#hash.mp3\r\n");
    // A missing file is created with the #EXTM3U header.
    QTest::newRow("new m3u gets a header")
        << "l.m3u" << QByteArray()
        << QByteArray("#EXTM3U\r\n#EXTINF:185,New\r\nnew.mp3\r\n#EXTINF:0,Hash\r\n"
                      "./#hash.mp3\r\n");
    // New slots follow the highest number, 3, so they are 4 and 5; they go after Length1 and
    // before NumberOfEntries, which becomes 5, while Version and the unknown X line keep their
    // bytes and LF endings.
    QTest::newRow("pls numbered after the highest, inserted after the last entry")
        << "l.pls"
        << QByteArray("[playlist]\nFile3=c.mp3\nFile1=a.mp3\nLength1=5\nNumberOfEntries=2\n"
                      "Version=2\nX=y\n")
        << QByteArray("[playlist]\nFile3=c.mp3\nFile1=a.mp3\nLength1=5\n"
                      "File4=%L/new.mp3\r\nTitle4=New\r\nLength4=185\r\n"
                      "File5=%L/#hash.mp3\r\nTitle5=Hash\r\nLength5=0\r\n"
                      "NumberOfEntries=5\r\nVersion=2\nX=y\n");
}

void TstPlayList::appendsKeepingBytes() {
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!before.isEmpty())
        QVERIFY(writeBytes(path, before));
    // The third entry's path holds a line break, so it is refused and only two entries are
    // appended.
    const QList<PlaylistEntry> entries = {{dir.filePath(QStringLiteral("new.mp3")), "New", 185},
                                          {dir.filePath(QStringLiteral("#hash.mp3")), "Hash", 0},
                                          {QStringLiteral("/m/a\nb.mp3"), "Bad", 1}};
    const AppendResult result = appendToPlaylistFile(path, entries);
    QVERIFY(result.status);
    QCOMPARE(result.appended, 2);
    QCOMPARE(result.refusedPaths.size(), 1);
    QCOMPARE(fileBytes(path), after.replace("%L", QFile::encodeName(dir.path())));
    const QString fls = dir.filePath(QStringLiteral("f.fls"));
    // Appending to an fls file fails and leaves the file as it was.
    QVERIFY(writeBytes(fls, "File1=/m/a.mp3\n"));
    QVERIFY(!appendToPlaylistFile(fls, entries).status);
    QCOMPARE(fileBytes(fls), QByteArray("File1=/m/a.mp3\n"));
}

void TstPlayList::transferNeverOverwrites() {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(target));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("a/song.mp3")), "one"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("b/song.mp3")), "two"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("c/taken.mp3")), "new"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("d/over.mp3")), "over limit"));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("out/taken.mp3")), "old"));
    TPlayList list = listOf(
        {dir.filePath(QStringLiteral("a/song.mp3")), dir.filePath(QStringLiteral("missing.mp3")),
         dir.filePath(QStringLiteral("b/song.mp3")), dir.filePath(QStringLiteral("c/taken.mp3")),
         dir.filePath(QStringLiteral("d/over.mp3"))});
    // With a limit of three files, the missing entry is not counted, so a, b and c fill the limit
    // and d is left out.
    list.CalcLimitsEnabled = true;
    list.limitType = LimitType::Files;
    list.Limit = 3;
    const TransferReport report = transferFiles(transferItems(list), target);
    QStringList outcomes;
    for (const TransferLine& line : report.lines)
        outcomes << outcomeName(line.outcome) + QLatin1Char(' ') +
                        QFileInfo(line.target).fileName();
    // Neither the missing entry nor d yields a line; b's song.mp3 is renamed "song (1).mp3", and
    // taken.mp3 is skipped, leaving "old" in place.
    QCOMPARE(outcomes,
             (QStringList{"copied song.mp3", "renamed song (1).mp3", "skipped taken.mp3"}));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("out/song (1).mp3"))), QByteArray("two"));
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("out/taken.mp3"))), QByteArray("old"));
    // A stop callback that returns true ends the transfer before d is copied, so the target still
    // holds only its three files.
    const TransferReport stopped = transferFiles({list.item(4)}, target, [] { return true; });
    QVERIFY(stopped.stopped);
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

QTEST_GUILESS_MAIN(TstPlayList)
#include "tst_playlist.moc"
