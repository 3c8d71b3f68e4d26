// The player commands of the main window over a silent back end.
#include "testwindow.h"

#include "app/builtinplayer.h"
#include "playlists/silentbackend.h"

#include <QAction>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>

// The player runs over a silent back end, so play commands can be checked through the back end's
// opened files and state.
class TestPlayerCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
    }
    // The factory keeps a raw pointer to each back end it creates, so tests can read it; the
    // pointer stays null until the player asks for one.
    void init() {
        m_ui = std::make_unique<testing::TestWindow>();
        m_ui->window->builtInPlayer().setBackendFactory([this] {
            auto backend = std::make_unique<playlists::TSilentBackend>();
            m_backend = backend.get();
            return backend;
        });
    }
    // The back end is not to be used once the window is gone, so the pointer is cleared.
    void cleanup() {
        m_ui.reset();
        m_backend = nullptr;
    }

    // Adding the selection queues both files. Play opens a first and names it in the status bar,
    // and Next opens b. Pause toggles between paused and playing, and Stop ends playback.
    void playCommandsDriveThePlayer() {
        ScopedFixtureCopy music("mpeg/tagged-v1v2.mp3", "a.mp3");
        music.add("mpeg/cbr32-44k-stereo.mp3", "b.mp3");
        QVERIFY(m_ui->openFolder(music.folder()) > 0);
        m_ui->window->folderListView().selectAll();
        app::TCommandSet& commands = m_ui->window->commands();
        playlists::TIPlayerControler& player = m_ui->window->builtInPlayer().controler();

        commands.action(QStringLiteral("ActAddSelectionToPlayList"))->trigger();
        QTRY_COMPARE(player.List().Count(), 2);
        commands.action(QStringLiteral("InternalPlayerSwichRepeating"))->trigger();
        QVERIFY(player.Repeat());
        commands.action(QStringLiteral("InternalPlayerPlay"))->trigger();
        QVERIFY(m_backend);
        QCOMPARE(m_backend->opened(), QStringList{music.filePath("a.mp3")});
        QVERIFY(m_ui->window->statusBar()->currentMessage().contains(QStringLiteral("a.mp3")));
        commands.action(QStringLiteral("InternalPlayerNext"))->trigger();
        QCOMPARE(m_backend->opened().last(), music.filePath("b.mp3"));
        commands.action(QStringLiteral("InternalPlayerPause"))->trigger();
        QCOMPARE(m_backend->state(), playlists::AudioBackend::State::Paused);
        commands.action(QStringLiteral("InternalPlayerPause"))->trigger();
        QCOMPARE(m_backend->state(), playlists::AudioBackend::State::Playing);
        commands.action(QStringLiteral("InternalPlayerStop"))->trigger();
        QCOMPARE(m_backend->state(), playlists::AudioBackend::State::Stopped);
        QVERIFY(!player.IsPlaying());
    }

    // With ReadTags off, a path that does not exist can be added. After saving, the window is
    // destroyed and rebuilt under the same home, and the list comes back, possibly after the
    // constructor returns, hence the polling.
    void playerListSurvivesARestart() {
        playlists::TIPlayerControler& player = m_ui->window->builtInPlayer().controler();
        player.List().ReadTags = false;
        player.AddFile(QStringLiteral("/music/gone.mp3"));
        QVERIFY(m_ui->window->builtInPlayer().saveList().status);
        m_ui.reset();
        init();
        QTRY_COMPARE(m_ui->window->builtInPlayer().controler().List().Count(), 1);
        QCOMPARE(m_ui->window->builtInPlayer().controler().List().Items(0).FileName,
                 QStringLiteral("/music/gone.mp3"));
    }

    // The 300 copies keep the background add running long enough for Stop to be clicked while the
    // progress widget is shown. The count may be cut short, so only an upper bound is checked.
    void addingShowsProgressWithStop() {
        QTemporaryDir music;
        for (int i = 0; i < 300; ++i)
            QVERIFY(QFile::copy(QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3"),
                                music.filePath(QStringLiteral("%1.mp3").arg(i))));
        app::TBuiltInPlayer& player = m_ui->window->builtInPlayer();
        auto* adding = m_ui->window->findChild<QWidget*>(QStringLiteral("PlayerAdding"));
        auto* stop = m_ui->window->findChild<QToolButton*>(QStringLiteral("PlayerAddingStop"));
        QVERIFY(adding && stop);
        QVERIFY(adding->isHidden());
        QSignalSpy finished(&player, &app::TBuiltInPlayer::addingFinished);
        player.addFilesInBackground({music.path()});
        QVERIFY(!adding->isHidden());
        stop->click();
        QVERIFY(finished.wait(10000));
        QVERIFY(adding->isHidden());
        QVERIFY(player.controler().List().Count() <= 300);
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
    playlists::TSilentBackend* m_backend = nullptr;
};

QTEST_MAIN(TestPlayerCommands)
#include "tst_playercommands.moc"
