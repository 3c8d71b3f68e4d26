// The main window's online commands: the lookup shown only with a server, applied as one
// command; the update check saying what it found.
#include "loopbackserver.h"
#include "testsupport.h"
#include "testwindow.h"

#include "app/commandset.h"
#include "app/filelistmodel.h"
#include "app/mainwindow.h"
#include "settings/appcontext.h"
#include "settings/optionnames.h"
#include "tags/audiofile.h"

#include <QAction>
#include <QSignalSpy>
#include <QTreeView>

using testing::FakePrompter;

// Each test gets a fresh window with a fake prompter answering No, and a local server stands in
// for the online services.
class TestOnlineCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
    }

    void init() { m_ui = std::make_unique<testing::TestWindow>(FakePrompter::Answer::No); }
    void cleanup() { m_ui.reset(); }

    // With no server set, the lookup is hidden. After the server option is set, the lookup shows,
    // and one trigger fills both files from a single request. It adds one undo group, and undoing
    // it clears every changed mark.
    void lookupIsShownWithAServerAndAppliedAsOneCommand() {
        LoopbackServer server;
        CannedResponse answer;
        answer.body = fileBytes(QStringLiteral(VARLO_TEST_DATA "/online/one-match.xml"));
        server.route("/s/", answer);
        ScopedFixtureCopy music("mpeg/tagged-v1v2.mp3", "a.mp3");
        music.add("mpeg/tagged-v1v2.mp3", "b.mp3");
        QVERIFY(m_ui->openFolder(music.folder()) > 0);
        m_ui->window->folderListView().selectAll();
        QAction* lookup = m_ui->window->commands().action(QStringLiteral("ActGetTagDBData"));
        // Visibility follows the selection through the event loop, so it is polled rather than
        // read at once.
        QTRY_VERIFY(!lookup->isVisible());

        m_ui->window->options().setValue(QLatin1String(settings::names::TagDBServer),
                                         server.url("/s").toString());
        // Clearing and then selecting again changes the selection, which makes the commands work
        // out their state anew with the server now set.
        m_ui->window->folderListView().clearSelection();
        m_ui->window->folderListView().selectAll();
        QTRY_VERIFY(lookup->isVisible() && lookup->isEnabled());
        const int groups = m_ui->window->undoList().groupCount();
        lookup->trigger(); // the progress window closes by itself when the answers are in
        QCOMPARE(m_ui->window->undoList().groupCount(), groups + 1);
        for (const library::FileHandle& file : m_ui->window->folderFiles().files()) {
            QCOMPARE(file->get(tags::Field::Title), QStringLiteral("Second Song"));
            QVERIFY(file->Changed());
        }
        QCOMPARE(server.requests().size(), 1);
        m_ui->window->undoLast();
        for (const library::FileHandle& file : m_ui->window->folderFiles().files())
            QVERIFY(!file->Changed());
    }

    // Rows give the address to store ("-" stores none) and the one notice expected. "/missing.xml"
    // has no route, so the server answers 404.
    void checkSaysWhatItFound_data() {
        QTest::addColumn<QString>("address"); // "-": none; a path: on the loopback server
        QTest::addColumn<QString>("notice");
        QTest::newRow("no address") << "-"
                                    << "No address is set for the update check.";
        QTest::newRow("up to date") << "/old.xml"
                                    << "You are using the latest version of Varlo.";
        QTest::newRow("server error") << "/missing.xml"
                                      << "The update information could not be fetched.\n\nthe "
                                         "server answered 404 Canned";
    }
    void checkSaysWhatItFound() {
        QFETCH(QString, address);
        QFETCH(QString, notice);
        LoopbackServer server;
        CannedResponse old;
        // Served at /old.xml; going by the "up to date" row, the check finds nothing newer in this
        // file.
        old.body = "<p><product><id>1</id><name>Varlo</name><version><number><major>0</major>"
                   "<minor>0</minor><release>1</release><build>0</build></number></version>"
                   "</product></p>";
        server.route("/old.xml", old);
        if (address != QLatin1String("-"))
            QVERIFY(m_ui->context->store().WriteValue(QStringLiteral("S:VersionFileURL"),
                                                      server.url(address).toString()));
        m_ui->window->commands().action(QStringLiteral("ActCheckForUpdates"))->trigger();
        // The notice may arrive after the request finishes, so the prompter's list is polled.
        QTRY_COMPARE(m_ui->prompter->notices, QStringList{notice});
        m_ui->context->store().RemoveValue(QStringLiteral("VersionFileURL"));
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
};

QTEST_MAIN(TestOnlineCommands)
#include "tst_onlinecommands.moc"
