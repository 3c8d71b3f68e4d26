/*
 * Checks that listing a folder through the tag cache reads each audio file once and afterwards
 * answers from stored records, opening a file again only when it is new or its content may differ.
 * Each data row applies one change between two listings that share one database and one counting
 * reader. It then compares how many files were opened, which titles came back and how many records
 * remain. A second case runs the command-line tool with and without a cache database and demands
 * byte-identical output.
 */
#include "library/cachedlisting.h"
#include "library/folderwalk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>

using library::ListingCounts;
using library::TTagCacheDB;

class TstCachedListing : public QObject {
    Q_OBJECT

private slots:
    void secondListingComesFromTheCache_data();
    void secondListingComesFromTheCache();
    void cliListsTheSameWithAndWithoutCache();
};

namespace {

/// An MPEG file holding only an ID3v1 tag: enough for a reader to find a title.
void writeTaggedFile(const QString& path, const QByteArray& title) {
    // Builds a 128-byte ID3v1 block by hand: "TAG" at offset 0, the title from offset 3, the
    // artist "Artist" from offset 33, and 255 in the final genre byte; every other byte stays
    // zero, so shorter fields end in null padding.
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, title.size(), title);
    tag.replace(33, 6, "Artist");
    tag[127] = char(255);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tag);
}

/// Puts the modification time back exactly as it was, as tag editors that keep dates do.
void restoreModificationTime(const QString& path, const tags::FileStamp& before) {
    // utimensat takes the access time first and the modification time second; UTIME_OMIT leaves
    // the access time alone, so only tv_sec and tv_nsec of the second entry matter. The stored
    // nanosecond stamp is split into whole seconds and remainder, e.g. 5'000'000'123 ns gives
    // tv_sec 5 and tv_nsec 123.
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = before.modifiedNs / 1'000'000'000;
    times[1].tv_nsec = before.modifiedNs % 1'000'000'000;
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// One value per data row of secondListingComesFromTheCache, naming the change made to the folder
// between the first and second listing.
enum class Change { None, Delete, Add, RewriteKeepingDate, NewFileCase, Move, MoveRewritten };

// The result of one listing run: the counters returned by listThroughCache and the titles the
// callback received, in delivery order.
struct Listing {
    ListingCounts counts;
    QStringList titles;
};

} // namespace

// QFETCH and addColumn need Change registered with the meta-type system.
Q_DECLARE_METATYPE(Change)

void TstCachedListing::secondListingComesFromTheCache_data() {
    // Columns: the change to apply, how many files the second listing must open, the titles it
    // must report in any order, and how many records the database must hold afterwards.
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("reads");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("records");

    QTest::newRow("unchanged files are not opened")
        << Change::None << 0 << QStringList{"One", "Two", "Three"} << 3;
    // Removal costs no read: the two remaining files come from their records, and the deleted
    // file's record is dropped, leaving 2.
    QTest::newRow("a deleted file disappears with its record")
        << Change::Delete << 0 << QStringList{"One", "Three"} << 2;
    QTest::newRow("a new file is read")
        << Change::Add << 1 << QStringList{"One", "Two", "Three", "Four"} << 4;
    // Size and modification time are put back after the write, yet the row demands one read, so
    // the cache must notice the change by more than those two values.
    QTest::newRow("a rewritten file with its date restored is read again")
        << Change::RewriteKeepingDate << 1 << QStringList{"One", "Owt", "Three"} << 3;
    // C.mp3 beside c.mp3 is a distinct file on a case-sensitive file system, so the existing
    // record for c.mp3 must not answer for it; one read, 4 records.
    QTest::newRow("a file differing only in case is another file")
        << Change::NewFileCase << 1 << QStringList{"One", "Two", "Three", "Big"} << 4;
    // relocateRecords has already moved the record to the new path, so nothing is read and the
    // count stays 3.
    QTest::newRow("a moved file's record follows it")
        << Change::Move << 0 << QStringList{"One", "Two", "Three"} << 3;
    // The bytes change before the move, so the relocated record must not be trusted; the title Owt
    // can only come from a fresh read.
    QTest::newRow("a file rewritten before its move is read again")
        << Change::MoveRewritten << 1 << QStringList{"One", "Owt", "Three"} << 3;
}

void TstCachedListing::secondListingComesFromTheCache() {
    QFETCH(Change, change);
    QFETCH(int, reads);
    QFETCH(QStringList, titles);
    QFETCH(int, records);

    // Fixture: a.mp3 and b.mp3 at the top and c.mp3 in sub, so the recursive listing must descend
    // one level.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("sub"));
    const QString one = dir.filePath("a.mp3"), two = dir.filePath("b.mp3"),
                  three = dir.filePath("sub/c.mp3");
    writeTaggedFile(one, "One");
    writeTaggedFile(two, "Two");
    writeTaggedFile(three, "Three");

    // The database sits inside the listed tree; its name has no audio extension, so it never shows
    // up among the titles.
    TTagCacheDB db(dir.filePath("cache/cache.db"));
    int readCount = 0;
    // Wraps the real reader so every open is counted; the second listing's count must equal both
    // readCount and counts.read, tying the reported figure to actual opens.
    const auto realReader = library::fileReader({});
    const library::FileReader countingReader = [&](const QString& path) {
        ++readCount;
        return realReader(path);
    };
    // Both listings go through this lambda, so they share db, reader and tag options; every file
    // handed to the callback adds its title, and the bool argument is ignored.
    const auto list = [&] {
        Listing listing;
        listing.counts = library::listThroughCache(
            db, dir.path(), true, library::audioExtensions(), countingReader,
            [&](tags::TMP3& file, bool) { listing.titles << file.get(tags::Field::Title); },
            tags::TagOptions::Mixed);
        return listing;
    };
    // The first listing starts from an empty database, so all three files are read and stored.
    QCOMPARE(list().counts.read, 3);

    // The kernel stamps times at a coarse tick; a change in the same tick would look untouched.
    QThread::msleep(20);
    // Change::None matches no branch and leaves the folder as the first listing saw it.
    if (change == Change::Delete)
        QVERIFY(QFile::remove(two));
    else if (change == Change::Add)
        writeTaggedFile(dir.filePath("sub/d.mp3"), "Four");
    else if (change == Change::NewFileCase)
        writeTaggedFile(dir.filePath("sub/C.mp3"), "Big");
    else if (change == Change::Move || change == Change::MoveRewritten) {
        // Overwrites the three title bytes at offset 3 in place, so the size stays the same and
        // only the content differs.
        if (change == Change::MoveRewritten) {
            QFile file(two);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(3));
            file.write("Owt");
        }
        const QString moved = dir.filePath("sub/e.mp3");
        QVERIFY(QFile::rename(two, moved));
        // Tells the database about the move before listing, so the record stored under b.mp3 now
        // answers for sub/e.mp3.
        library::relocateRecords(db, {two}, {moved});
    } else if (change == Change::RewriteKeepingDate) {
        // The stamp is taken before writing so the restore can put back the same nanosecond time;
        // the two comparisons below prove size and time really match, so the row exercises content
        // detection and not a stamp that moved.
        const tags::FileStamp before = tags::FileStamp::of(two);
        QFile file(two);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(3));
        file.write("Owt");
        file.close();
        restoreModificationTime(two, before);
        QCOMPARE(tags::FileStamp::of(two).modifiedNs, before.modifiedNs);
        QCOMPARE(tags::FileStamp::of(two).size, before.size);
    }

    // Reset so only the second listing's opens are counted.
    readCount = 0;
    const Listing second = list();
    QCOMPARE(readCount, reads);
    QCOMPARE(second.counts.read, reads);
    // Both lists are sorted because the test does not fix the order in which the walk visits the
    // top folder and sub.
    QStringList sortedTitles = second.titles, expectedTitles = titles;
    sortedTitles.sort();
    expectedTitles.sort();
    QCOMPARE(sortedTitles, expectedTitles);
    // The record count reflects deletions and additions handled during the second listing.
    QCOMPARE(db.recordCount(), records);
}

void TstCachedListing::cliListsTheSameWithAndWithoutCache() {
    QTemporaryDir dir;
    // The folder name holds a percent sign and an underscore, both wildcards in SQL LIKE patterns,
    // so a cached listing must treat them as plain characters to match the direct one.
    QVERIFY(QDir(dir.path()).mkpath("music/50% off_"));
    writeTaggedFile(dir.filePath("music/50% off_/a.mp3"), "Tab\there");
    // Upper-case extension: the listing must still pick the file up.
    writeTaggedFile(dir.filePath("music/b.MP3"), "Bee");
    // Runs the built tool and returns only its standard output; the executable path is set at
    // build time through VARLO_CLI_PATH.
    const auto run = [&](const QStringList& extra) {
        QProcess cli;
        cli.start(QStringLiteral(VARLO_CLI_PATH),
                  QStringList{"list", "--recursive"} + extra + QStringList{dir.filePath("music")});
        cli.waitForFinished();
        return cli.readAllStandardOutput();
    };
    const QByteArray direct = run({});
    const QStringList cached = {"--cache-db", dir.filePath("cache.db")};
    // The first cached run fills the database and the second answers from it; both must match the
    // direct output byte for byte.
    QCOMPARE(run(cached), direct);
    QCOMPARE(run(cached), direct);
    // Expected line: path, title, artist, an empty field and 00:00, tab-separated; the tab inside
    // the title is printed as a space so the columns stay intact.
    QCOMPARE(direct, QByteArray(qPrintable(
                         dir.filePath("music/50% off_/a.mp3") + "\tTab here\tArtist\t\t00:00\n" +
                         dir.filePath("music/b.MP3") + "\tBee\tArtist\t\t00:00\n")));
}

QTEST_GUILESS_MAIN(TstCachedListing)
#include "tst_cachedlisting.moc"
