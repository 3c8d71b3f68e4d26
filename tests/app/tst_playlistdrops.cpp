// Files dropped onto a playlist file of the folder tree.
#include "testwindow.h"

#include "app/filelistmodel.h"
#include "app/playlistdrops.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A sample MP3 from the test data folder; init copies it into each test's home under two names.
const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");

} // namespace

class TestPlaylistDrops : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh temporary home and window, plus listed.mp3 and dropped.mp3 copied
    // from the sample.
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        testing::useHome(*m_home);
        m_ui = std::make_unique<testing::TestWindow>();
        m_drops = new app::TPlaylistDrops(*m_ui->window);
        QVERIFY(QFile::copy(kSample, m_home->filePath("listed.mp3")));
        QVERIFY(QFile::copy(kSample, m_home->filePath("dropped.mp3")));
    }
    // The window is destroyed while its temporary home still exists; the home is removed after it.
    void cleanup() {
        m_ui.reset();
        m_home.reset();
    }

    // Extensions are matched without regard to case. Only m3u, m3u8 and pls qualify, so fls, an
    // audio file and a name without an extension are refused.
    void takesOnlyM3uAndPls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepts");
        QTest::newRow("m3u") << "a.m3u" << true;
        QTest::newRow("M3U8 upper case") << "a.M3U8" << true;
        QTest::newRow("pls") << "a.Pls" << true;
        QTest::newRow("fls left unchanged") << "a.fls" << false;
        QTest::newRow("audio file") << "a.mp3" << false;
        QTest::newRow("folder") << "music" << false;
    }
    void takesOnlyM3uAndPls() {
        QFETCH(QString, name);
        QTEST(app::TPlaylistDrops::acceptsDrops(name), "accepts");
    }

    // Dropping on a playlist that is open in the folder list asks once, naming the playlist. It
    // then appends the file after the existing line, and the list grows from one row to two.
    void droppedFilesJoinTheOpenPlaylistAndItsRows() {
        const QString playlist = m_home->filePath("mix.m3u");
        QVERIFY(writeBytes(playlist, "listed.mp3\r\n"));
        QSignalSpy scanned(m_ui->window.get(), &app::TFormMain::scanFinished);
        m_ui->window->openPath(playlist);
        // Opening a path scans it in the background, so the row count is read only after
        // scanFinished.
        QVERIFY(scanned.wait(10000));
        QCOMPARE(m_ui->window->folderFiles().rowCount(), 1);

        QSignalSpy appended(m_drops, &app::TPlaylistDrops::appended);
        m_drops->dropOnPlaylist(playlist, {m_home->filePath("dropped.mp3")});
        QVERIFY(appended.wait(5000));
        QCOMPARE(appended.first().at(1).toInt(), 1);
        QCOMPARE(m_ui->prompter->questions.size(), 1);
        QVERIFY(m_ui->prompter->questions.first().contains(playlist));
        const QByteArray bytes = fileBytes(playlist);
        QVERIFY(bytes.startsWith("listed.mp3\r\n"));
        QVERIFY(bytes.contains("dropped.mp3"));
        // The folder list picks up the new entry later, so its row count is polled.
        QTRY_COMPARE(m_ui->window->folderFiles().rowCount(), 2);
    }

    void noMeansNothingIsWritten() {
        const QString playlist = m_home->filePath("mix.pls");
        const QByteArray bytes = "[playlist]\r\nFile1=listed.mp3\r\nNumberOfEntries=1\r\n";
        QVERIFY(writeBytes(playlist, bytes));
        // With the confirmation answered no, the playlist must stay byte for byte as written.
        m_ui->prompter->confirmAnswer = false;
        m_drops->dropOnPlaylist(playlist, {m_home->filePath("dropped.mp3")});
        // A short wait lets any queued write run before the bytes are compared.
        QTest::qWait(50);
        QCOMPARE(fileBytes(playlist), bytes);
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
    app::TPlaylistDrops* m_drops = nullptr;
};

QTEST_MAIN(TestPlaylistDrops)
#include "tst_playlistdrops.moc"
