/*
 * Drives the cache manager and its synchroniser on two worker threads over one database file. One
 * case seeds the database, then changes the folder, and checks that known files are announced by
 * the manager from records, new files arrive from the synchroniser, and records of removed files
 * go away. A second case runs the synchroniser's cache build on its own and counts the stored
 * records. init and cleanup give every case a fresh folder, fresh objects and running threads.
 */
#include "library/cachedlisting.h"
#include "library/cachemanager.h"
#include "library/folderwalk.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using library::FileHandle;
using library::TCacheManager;
using library::TCacheSynchronizer;
using library::TTagCacheDB;

class TstCacheManager : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cachedFilesComeFirstAndNewOnesFromTheSynchroniser();
    void buildCacheStoresEveryFile();

private:
    // Recreated in init so every case starts with an empty folder; reset last in cleanup, after
    // both threads have ended.
    std::unique_ptr<QTemporaryDir> m_dir;
    QThread m_managerThread;
    QThread m_syncThread;
    // Deleted on their own threads by deleteLater when those threads finish, so the test never
    // deletes them directly.
    TCacheManager* m_manager = nullptr;
    TCacheSynchronizer* m_sync = nullptr;
};

namespace {

// Same ID3v1 layout as in the listing tests, but with no artist; only the title is set.
void writeTaggedFile(const QString& path, const QByteArray& title) {
    QByteArray tag(128, '\0');
    tag.replace(0, 3, "TAG");
    tag.replace(3, title.size(), title);
    tag[127] = char(255);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tag);
}

} // namespace

void TstCacheManager::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath("music"));
    const QString database = m_dir->filePath("cache.db");
    m_manager = new TCacheManager(database, {});
    m_sync = new TCacheSynchronizer(database, {});
    // Wired together while both objects still live on the test thread, before either moves to its
    // worker thread.
    m_manager->setSynchronizer(m_sync);
    m_manager->moveToThread(&m_managerThread);
    m_sync->moveToThread(&m_syncThread);
    // deleteLater runs on finished, so each object is destroyed in its own thread once its event
    // loop stops.
    connect(&m_managerThread, &QThread::finished, m_manager, &QObject::deleteLater);
    connect(&m_syncThread, &QThread::finished, m_sync, &QObject::deleteLater);
    m_managerThread.start();
    m_syncThread.start();
}

void TstCacheManager::cleanup() {
    // Order: cancel both jobs, stop both event loops, wait for both threads, and only then drop
    // the folder holding the database.
    m_sync->cancel();
    m_manager->cancel();
    m_managerThread.quit();
    m_syncThread.quit();
    m_managerThread.wait();
    m_syncThread.wait();
    m_dir.reset();
}

void TstCacheManager::cachedFilesComeFirstAndNewOnesFromTheSynchroniser() {
    const QString music = m_dir->filePath("music");
    const QString kept = music + "/a.mp3", gone = music + "/b.mp3", added = music + "/c.mp3";
    writeTaggedFile(kept, "Kept");
    writeTaggedFile(gone, "Gone");
    {
        TTagCacheDB db(m_dir->filePath("cache.db"));
        QList<library::CacheRecord> records;
        for (const QString& path : {kept, gone}) {
            tags::TMP3 file(path);
            records << library::recordOf(file, tags::TagOptions::Mixed);
        }
        QVERIFY(db.store(records));
    }
    // After this, kept.mp3 has a file and a record, gone.mp3 only a record, and added.mp3 only a
    // file.
    QVERIFY(QFile::remove(gone));
    writeTaggedFile(added, "Added");

    QList<FileHandle> found, read;
    connect(m_manager, &TCacheManager::fileFound, this, [&](int, FileHandle f) { found << f; });
    connect(m_sync, &TCacheSynchronizer::fileRead, this, [&](int, FileHandle f) { read << f; });
    QSignalSpy syncDone(m_sync, &TCacheSynchronizer::finished);
    m_manager->requestFolder(music, true, library::audioExtensions());
    QTRY_COMPARE_WITH_TIMEOUT(syncDone.size(), 1, 10000); // sent from its thread: polled
    // Runs queued lambda calls still pending for the test thread, so found and read are complete
    // before they are counted.
    QCoreApplication::processEvents();

    // The manager reports only kept, from its record and not yet synced; gone has no file and
    // added is left to the synchroniser.
    QCOMPARE(found.size(), 1);
    QCOMPARE(found.first()->FilePath(), kept);
    QVERIFY(!found.first()->IsSyn());
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->FilePath(), added);
    QCOMPARE(read.first()->get(tags::Field::Title), QStringLiteral("Added"));

    // Reading a field makes the cached object read its file and send its record back.
    QCOMPARE(found.first()->get(tags::Field::Title), QStringLiteral("Kept"));
    QVERIFY(found.first()->IsSyn());

    TTagCacheDB db(m_dir->filePath("cache.db"));
    // QTRY because the record sent back is stored asynchronously; afterwards gone's record must be
    // removed and kept's must remain.
    QTRY_VERIFY(db.load(added).has_value());
    QVERIFY(!db.load(gone));
    QVERIFY(db.load(kept));
}

void TstCacheManager::buildCacheStoresEveryFile() {
    const QString music = m_dir->filePath("music");
    for (int i = 0; i < 30; ++i)
        writeTaggedFile(music + QStringLiteral("/%1.mp3").arg(i), "T");
    QList<FileHandle> read;
    connect(m_sync, &TCacheSynchronizer::fileRead, this, [&](int, FileHandle f) { read << f; });
    QSignalSpy syncDone(m_sync, &TCacheSynchronizer::finished);
    // beginJob supplies the job id; invokeMethod with the synchroniser as context queues the build
    // onto its thread.
    const int job = m_sync->beginJob();
    QMetaObject::invokeMethod(
        m_sync, [&, job] { m_sync->buildCache(job, music, true, library::audioExtensions()); });
    QTRY_COMPARE_WITH_TIMEOUT(syncDone.size(), 1, 10000); // sent from its thread: polled
    // A cache build stores records without emitting fileRead for any file.
    QVERIFY(read.isEmpty());
    QCOMPARE(TTagCacheDB(m_dir->filePath("cache.db")).recordCount(), 30);
}

QTEST_GUILESS_MAIN(TstCacheManager)
#include "tst_cachemanager.moc"
