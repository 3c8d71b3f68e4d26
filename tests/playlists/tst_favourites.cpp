/*
 * Checks how favourite playlists are named, written to and read back from a folder of .fls files.
 * Covers failing and odd files, removal to the trash, the limit gauge of a playlist, the expansion
 * of dropped folders and playlists into file groups, and reading a playlist that keeps missing
 * entries. init runs before every test and gives each one a fresh temporary home with an empty
 * "Favourites" folder. TFavourites is built on that folder: addNew and addList add lists, changed
 * and saveModified write them, and loadFavourites with adopt reads them back.
 */
#include "playlists/droppedfiles.h"
#include "playlists/favourites.h"

#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace playlists;

// Slots run in declaration order, with init before each one.
class TstFavourites : public QObject {
    Q_OBJECT

private slots:
    void init();
    void safeNames_data();
    void safeNames();
    void sameNamesGetNumbers();
    void roundTripThroughFolder();
    void loadsOnlyFlsFiles();
    void unreadableListIsLeftOut();
    void importedListNeverWrittenOverSource();
    void failedWriteIsReportedAndRetried();
    void removeTrashesFiles();
    void gauge_data();
    void gauge();
    void expandsDroppedPaths();
    void readingKeepsMissingEntries();

private:
    // init replaces this before every test. The previous temporary folder is removed when its
    // QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_folder;
};

namespace {

// Despite the name, lists every regular file directly in the folder, sorted by name, so tests can
// see exactly what was written.
QStringList flsNames(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*")}, QDir::Files, QDir::Name);
}

} // namespace

void TstFavourites::init() {
    m_home = std::make_unique<QTemporaryDir>();
    testing::useHome(*m_home);
    m_folder = m_home->filePath(QStringLiteral("Favourites"));
    // mkpath also creates the home folder if needed, and it must succeed before any test writes.
    QVERIFY(QDir().mkpath(m_folder));
}

// Slashes, backslashes, colons and line breaks become "_" and leading dots are dropped. Worked:
// "../x" loses ".." and "/" becomes "_", giving "_x". A name left empty or made only of spaces
// becomes "Favourite", and 300 characters are cut to 100.
void TstFavourites::safeNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "Rock"
                           << "Rock";
    QTest::newRow("parent folder") << "../x"
                                   << "_x";
    QTest::newRow("subfolder") << "a/b"
                               << "a_b";
    QTest::newRow("backslash and drive") << "C:\\x"
                                         << "C__x";
    QTest::newRow("line break") << "a\nb"
                                << "a_b";
    QTest::newRow("hidden") << ".rock"
                            << "rock";
    QTest::newRow("only dots") << ".."
                               << "Favourite";
    QTest::newRow("empty") << ""
                           << "Favourite";
    QTest::newRow("spaces") << "   "
                            << "Favourite";
    QTest::newRow("long") << QString(300, QLatin1Char('a')) << QString(100, QLatin1Char('a'));
}

void TstFavourites::safeNames() {
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(safeFavouriteName(name), safe);
    const QString path = newFavouritePath(m_folder, name);
    // Whatever the name, the new path must lie directly in the favourites folder.
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(m_folder).absolutePath());
}

void TstFavourites::sameNamesGetNumbers() {
    TFavourites favourites(m_folder);
    for (int i = 0; i < 3; ++i)
        QVERIFY(favourites.changed(favourites.addNew(QStringLiteral("Rock"), {})).status);
    // The same name gives "Rock.fls", then numbered files. "Rock 1.fls" sorts before "Rock.fls"
    // because a space sorts before a dot.
    QCOMPARE(flsNames(m_folder), QStringList({"Rock 1.fls", "Rock 2.fls", "Rock.fls"}));
}

void TstFavourites::roundTripThroughFolder() {
    TFavourites favourites(m_folder);
    // A fixed creation time lets the round trip compare it exactly.
    const QDateTime created(QDate(2024, 5, 6), QTime(7, 8, 9));
    const int index = favourites.addNew(QStringLiteral("Evening"), created);
    TPlayList& list = *favourites.at(index).List;
    list.ReadTags = false;
    list.AddFile(QStringLiteral("/music/a.mp3"));
    list.CalcLimitsEnabled = true;
    list.Limit = 12;
    list.limitType = LimitType::Minutes;
    QVERIFY(favourites.changed(index).status);
    // A successful write clears the Modified flag.
    QVERIFY(!favourites.at(index).Modified);

    const FavouritesLoad load = loadFavourites(m_folder);
    QVERIFY2(load.problems.isEmpty(), qPrintable(load.problems.join('\n')));
    QCOMPARE(load.favourites.size(), 1);
    const TFavourite& read = load.favourites.first();
    QCOMPARE(read.Type, QStringLiteral("Fav"));
    QCOMPARE(read.Path, favourites.at(index).Path);
    QCOMPARE(read.List->Name, QStringLiteral("Evening"));
    QCOMPARE(read.List->Created, created);
    QCOMPARE(read.List->Count(), 1);
    QCOMPARE(read.List->Limit, 12);
    QCOMPARE(read.List->limitType, LimitType::Minutes);
    QVERIFY(read.List->CalcLimitsEnabled);

    // A second load shows nothing twice.
    favourites.adopt(load);
    QCOMPARE(favourites.count(), 1);
}

// Only regular files ending in .fls are loaded, and the extension match ignores case
// ("Upper.FLS"). A FIFO named .fls is left out. Saving a modified favourite must leave the other
// files byte for byte.
void TstFavourites::loadsOnlyFlsFiles() {
    QVERIFY(writeBytes(m_folder + "/notes.txt", "keep me"));
    QVERIFY(writeBytes(m_folder + "/list.m3u", "/music/a.mp3\n"));
    QVERIFY(
        writeBytes(m_folder + "/Upper.FLS", "[playlist]\nPlayListName=Upper\nFile1=/m/a.mp3\n"));
    // mkfifo returns 0 on success. Reading a FIFO with no writer would block.
    QCOMPARE(::mkfifo(QFile::encodeName(m_folder + "/pipe.fls").constData(), 0600), 0);

    TFavourites favourites(m_folder);
    favourites.adopt(loadFavourites(m_folder));
    QCOMPARE(favourites.count(), 1);
    QCOMPARE(favourites.at(0).List->Name, QStringLiteral("Upper"));
    favourites.at(0).Modified = true;
    QVERIFY(favourites.saveModified().isEmpty());
    QCOMPARE(fileBytes(m_folder + "/notes.txt"), QByteArray("keep me"));
    QCOMPARE(fileBytes(m_folder + "/list.m3u"), QByteArray("/music/a.mp3\n"));
}

void TstFavourites::unreadableListIsLeftOut() {
    // Root reads files regardless of permission bits, so the test would not fail a read.
    if (::geteuid() == 0)
        QSKIP("root reads every file");
    const QString path = m_folder + "/locked.fls";
    QVERIFY(writeBytes(path, "File1=/m/a.mp3\n"));
    // Write-only permission makes opening the list for reading fail.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    const FavouritesLoad load = loadFavourites(m_folder);
    // Permissions are restored right after the load, before any check can end the test early.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(load.favourites.isEmpty());
    QCOMPARE(load.problems.size(), 1);
    // Each problem starts with the path and ": ", so it can be traced to its file.
    QVERIFY(load.problems.first().startsWith(path + ": "));
}

// A list read from an .m3u file and then added is written as "party.fls" in the favourites folder.
// The source keeps its exact bytes, CRLF included.
void TstFavourites::importedListNeverWrittenOverSource() {
    const QString source = m_home->filePath(QStringLiteral("party.m3u"));
    const QByteArray bytes = "/music/a.mp3\r\n";
    QVERIFY(writeBytes(source, bytes));
    auto list = std::make_shared<TPlayList>();
    list->ReadTags = false;
    QVERIFY(list->LoadFromFile(source).status);
    list->Name = QStringLiteral("party");
    TFavourites favourites(m_folder);
    const int index = favourites.addList(list);
    list->AddFile(QStringLiteral("/music/b.mp3"));
    QVERIFY(favourites.changed(index).status);
    QCOMPARE(fileBytes(source), bytes);
    QCOMPARE(favourites.at(index).Path, QDir(m_folder).filePath(QStringLiteral("party.fls")));
}

// The favourites "folder" is a regular file, so writing fails. saveModified returns one problem,
// Modified stays set so a later save tries again, and Path stays empty.
void TstFavourites::failedWriteIsReportedAndRetried() {
    const QString notAFolder = m_home->filePath(QStringLiteral("file"));
    QVERIFY(writeBytes(notAFolder, "x"));
    TFavourites favourites(notAFolder);
    favourites.addNew(QStringLiteral("Rock"), {});
    QCOMPARE(favourites.saveModified().size(), 1);
    QVERIFY(favourites.at(0).Modified);
    QVERIFY(favourites.at(0).Path.isEmpty());
}

void TstFavourites::removeTrashesFiles() {
    TFavourites favourites(m_folder);
    QVERIFY(favourites.changed(favourites.addNew(QStringLiteral("Gone"), {})).status);
    favourites.addNew(QStringLiteral("Never written"), {});
    QVERIFY(favourites.changed(favourites.addNew(QStringLiteral("Stays"), {})).status);
    // Indices may be given in any order. "Never written" has no file, and only "Stays.fls" remains
    // on disk.
    QVERIFY(favourites.remove({1, 0}).isEmpty());
    QCOMPARE(favourites.count(), 1);
    QCOMPARE(favourites.at(0).List->Name, QStringLiteral("Stays"));
    QCOMPARE(flsNames(m_folder), QStringList({"Stays.fls"}));
}

// Only existing entries count, so three of the four. Files: 3 against a limit of 2 is over.
// Minutes: 4 min is 240 s and 60+120+0 = 180 s, so under. Megabytes: 8000 MiB against 6 GiB + 4
// MiB, which is 6148 MiB, so under. That position exceeds 2^31, so 64-bit values are needed.
void TstFavourites::gauge_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<bool>("reached");
    // Entries: existing (60 s, 3 MB), missing, existing (120 s, 1 MB), existing (0 s, 6 GB).
    QTest::newRow("off") << false << 0 << qint64(2) << qint64(0) << qint64(0) << false;
    QTest::newRow("files over") << true << 0 << qint64(2) << qint64(2) << qint64(3) << true;
    QTest::newRow("minutes under") << true << 1 << qint64(4) << qint64(240) << qint64(180) << false;
    QTest::newRow("megabytes past 2 GiB") << true << 2 << qint64(8000) << qint64(8000) * 1048576
                                          << (qint64(6) << 30) + 4 * 1048576 << false;
}

void TstFavourites::gauge() {
    QFETCH(bool, enabled);
    QFETCH(int, type);
    QFETCH(qint64, limit);
    TPlayList list;
    const struct {
        bool exists;
        int length;
        qint64 size;
    } entries[] = {
        {true, 60, 3 * 1048576}, {false, 0, 0}, {true, 120, 1048576}, {true, 0, qint64(6) << 30}};
    for (const auto& entry : entries) {
        // AddEmpty returns the new item so its fields can be set directly without reading any
        // file.
        PlayListItemPtr item = list.AddEmpty();
        item->Exists = entry.exists;
        item->Length = entry.length;
        item->Size = entry.size;
    }
    list.CalcLimitsEnabled = enabled;
    list.limitType = LimitType(type);
    list.Limit = limit;
    const LimitGauge gauge = limitGauge(list);
    // QTEST compares against the data column of the same name.
    QTEST(gauge.maximum, "maximum");
    QTEST(gauge.position, "position");
    QTEST(gauge.reached(), "reached");
}

// The folder is expanded recursively to files whose extension matches "mp3" regardless of case,
// and cover.jpg is left out. The loose .wma path is kept although it was never written and its
// extension is not listed. Playlist lines resolve against the playlist's folder, and "#EXTM3U" is
// skipped. The groups hold 2+1+1 = 4 files.
void TstFavourites::expandsDroppedPaths() {
    const QString folder = m_home->filePath(QStringLiteral("album"));
    QVERIFY(QDir().mkpath(folder + "/cd2"));
    QVERIFY(writeBytes(folder + "/01.mp3", "x"));
    QVERIFY(writeBytes(folder + "/cd2/02.MP3", "x"));
    QVERIFY(writeBytes(folder + "/cover.jpg", "x"));
    const QString playlist = m_home->filePath(QStringLiteral("mix.m3u"));
    QVERIFY(writeBytes(playlist, "#EXTM3U\nsong.ogg\n"));
    const QString loose = m_home->filePath(QStringLiteral("single.wma"));

    const QList<DroppedGroup> groups =
        expandDroppedPaths({folder, loose, playlist}, {QStringLiteral("mp3")});
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups.at(0).source, folder);
    QCOMPARE(groups.at(0).files, QStringList({folder + "/01.mp3", folder + "/cd2/02.MP3"}));
    // A loose path forms a group with an empty source.
    QVERIFY(groups.at(1).source.isEmpty());
    QCOMPARE(groups.at(1).files, QStringList({loose}));
    QCOMPARE(groups.at(2).source, playlist);
    QCOMPARE(groups.at(2).files, QStringList({m_home->filePath(QStringLiteral("song.ogg"))}));
    QCOMPARE(droppedFiles(groups).size(), 4);
}

void TstFavourites::readingKeepsMissingEntries() {
    const QString existing = m_home->filePath(QStringLiteral("here.mp3"));
    // A real MP3 gives the existing entry a length, so reading it can be checked.
    QVERIFY(QFile::copy(QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3"), existing));
    const QString path = m_home->filePath(QStringLiteral("mix.m3u"));
    // Relative entries with CRLF line ends. The first one does not exist.
    QVERIFY(writeBytes(path, "gone.mp3\r\nhere.mp3\r\n"));
    TPlayList list;
    QVERIFY(readPlaylistKeepingEntries(path, list).status);
    QCOMPARE(list.Count(), 2);
    // The missing entry is kept in the list, marked as not existing, and not dropped.
    QVERIFY(!list.Items(0).Exists);
    QVERIFY(list.Items(1).Length > 0);
    QVERIFY(list.ReadTags);
}

QTEST_GUILESS_MAIN(TstFavourites)
#include "tst_favourites.moc"
