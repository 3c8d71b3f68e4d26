// The main window's online commands: the lookup shown only with a server, applied as one
// command; the update check saying what it found.
#include "fakeprompter.h"
#include "loopbackserver.h"
#include "testsupport.h"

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

class TestOnlineCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    }

    void init() {
        auto prompter = std::make_unique<FakePrompter>();
        prompter->leaveAnswer = FakePrompter::Answer::No;
        m_prompter = prompter.get();
        m_context = std::make_unique<settings::TAppContext>();
        m_window = std::make_unique<app::TFormMain>(*m_context, nullptr, std::move(prompter));
        m_window->options().setValue(QStringLiteral("chkCache"), false);
        m_window->commands().setShowChangeWarning(false);
        m_window->setReady();
    }
    void cleanup() {
        m_window.reset();
        m_context.reset();
    }

    void lookupIsShownWithAServerAndAppliedAsOneCommand() {
        LoopbackServer server;
        CannedResponse answer;
        answer.body = fileBytes(QStringLiteral(VARLO_TEST_DATA "/online/one-match.xml"));
        server.route("/s/", answer);
        ScopedFixtureCopy music("mpeg/tagged-v1v2.mp3", "a.mp3");
        music.add("mpeg/tagged-v1v2.mp3", "b.mp3");
        QSignalSpy scanned(m_window.get(), &app::TFormMain::scanFinished);
        m_window->openPath(music.folder());
        QVERIFY(scanned.wait(10000));
        m_window->folderListView().selectAll();
        QAction* lookup = m_window->commands().action(QStringLiteral("ActGetTagDBData"));
        QTRY_VERIFY(!lookup->isVisible());

        m_window->options().setValue(QLatin1String(settings::names::TagDBServer),
                                     server.url("/s").toString());
        m_window->folderListView().clearSelection();
        m_window->folderListView().selectAll();
        QTRY_VERIFY(lookup->isVisible() && lookup->isEnabled());
        const int groups = m_window->undoList().groupCount();
        lookup->trigger(); // the progress window closes by itself when the answers are in
        QCOMPARE(m_window->undoList().groupCount(), groups + 1);
        for (const library::FileHandle& file : m_window->folderFiles().files()) {
            QCOMPARE(file->get(tags::Field::Title), QStringLiteral("Second Song"));
            QVERIFY(file->Changed());
        }
        QCOMPARE(server.requests().size(), 1);
        m_window->undoLast();
        for (const library::FileHandle& file : m_window->folderFiles().files())
            QVERIFY(!file->Changed());
    }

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
        old.body = "<p><product><id>1</id><name>Varlo</name><version><number><major>0</major>"
                   "<minor>0</minor><release>1</release><build>0</build></number></version>"
                   "</product></p>";
        server.route("/old.xml", old);
        if (address != QLatin1String("-"))
            QVERIFY(m_context->store().WriteValue(QStringLiteral("S:VersionFileURL"),
                                                  server.url(address).toString()));
        m_window->commands().action(QStringLiteral("ActCheckForUpdates"))->trigger();
        QTRY_COMPARE(m_prompter->notices, QStringList{notice});
        m_context->store().RemoveValue(QStringLiteral("VersionFileURL"));
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<settings::TAppContext> m_context;
    std::unique_ptr<app::TFormMain> m_window;
    FakePrompter* m_prompter = nullptr;
};

QTEST_MAIN(TestOnlineCommands)
#include "tst_onlinecommands.moc"
