/*
 * Tests the startup logic of the program. Table-driven tests check the pure decisions: what a
 * command-line argument hands off, which start path is opened, and where a tag cache may be built.
 * These tests run against one StartFolder that is created once and shared through inFolder. Other
 * tests drive TSingleInstance locking and path hand-over, the private temporary folder and the
 * sweep of stale ones, the first-start cache form, the start assistant and shutdown steps. Each
 * test that touches locks or runtime files uses its own QTemporaryDir, so the tests stay
 * independent of one another.
 */
#include "app/firststartform.h"
#include "app/mainwindow.h"
#include "app/playerhandoff.h"
#include "app/singleinstance.h"
#include "app/startup.h"
#include "app/startupdecisions.h"
#include "app/startwizard.h"
#include "app/tempfolder.h"
#include "library/tagcachedb.h"
#include "settings/appcontext.h"
#include "settings/multilanguage.h"
#include "settings/registrysave.h"
#include "settings/settings.h"
#include "testsupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <thread>

// Registers HandOff with the meta-type system, which QTest::addColumn and QFETCH need in order to
// store and fetch it as a column value.
Q_DECLARE_METATYPE(app::HandOff)

namespace {

/// A folder with an audio file, a playlist in capitals and a subfolder.
struct StartFolder {
    // Autoremoves its contents when StartFolder is destroyed, so the files made below disappear
    // with the test object.
    QTemporaryDir dir;
    // Creates the two folders "sub" and "Music" and two zero-byte files; opening with WriteOnly
    // creates the file, and QFile closes it when the loop iteration ends. The tests depend only on
    // these entries existing and on their names and extensions, never on their contents.
    StartFolder() {
        QDir(dir.path()).mkdir(QStringLiteral("sub"));
        QDir(dir.path()).mkdir(QStringLiteral("Music"));
        for (const char* name : {"song.mp3", "X.M3U"}) {
            QFile file(path(QLatin1String(name)));
            file.open(QIODevice::WriteOnly);
        }
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private:
    // Built once with the test object, so every test and row sees the same paths; names such as
    // "gone" or "NoMusic" are never created and stand for missing entries.
    StartFolder m_folder;

    /// Row values are names inside the start folder; "" stays empty, "/" stays as it is.
    QString inFolder(const QString& name) const {
        // For example "sub" becomes "<tmp>/sub", while "" stays empty so the "opens nothing" rows
        // compare against an empty string, and "/home-of-test" is left untouched so the home
        // fallback matches.
        return name.isEmpty() || name.startsWith(QLatin1Char('/')) ? name : m_folder.path(name);
    }

private slots:
    void handOffDecision_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<app::HandOff>("expected");
        QTest::newRow("no argument") << QStringList() << app::HandOff::Nothing;
        QTest::newRow("folder") << QStringList{m_folder.path(QStringLiteral("sub"))}
                                << app::HandOff::OpenFolder;
        // The file does not exist, so nothing is handed off even though its extension is an audio
        // one.
        QTest::newRow("missing file")
            << QStringList{m_folder.path(QStringLiteral("gone.mp3"))} << app::HandOff::Nothing;
        QTest::newRow("playlist in capitals")
            << QStringList{m_folder.path(QStringLiteral("X.M3U"))} << app::HandOff::OpenPlaylist;
        // The playlist in the second argument is ignored; only the existing song.mp3 in the first
        // argument decides the result.
        QTest::newRow("audio file, only the first argument counts")
            << QStringList{m_folder.path(QStringLiteral("song.mp3")),
                           m_folder.path(QStringLiteral("X.M3U"))}
            << app::HandOff::PlayFile;
    }
    void handOffDecision() {
        QFETCH(QStringList, arguments);
        QFETCH(app::HandOff, expected);
        QCOMPARE(app::decideHandOff(arguments), expected);
    }

    void startPath_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("autoOpenMru");
        QTest::addColumn<QStringList>("recent");
        QTest::addColumn<QString>("music");
        QTest::addColumn<QString>("expected");
        // "gone" is first and missing, so the chooser has to skip it and take the second entry, a
        // file, ahead of the folder "sub".
        const QStringList recent = {QStringLiteral("gone"), QStringLiteral("song.mp3"),
                                    QStringLiteral("sub")};
        QTest::newRow("command-line folder wins")
            << "sub" << true << QStringList{"Music"} << "Music"
            << "sub";
        // A file argument never becomes the start path; the result then comes from the recent list
        // and the Music folder.
        QTest::newRow("command-line file is no start folder")
            << "song.mp3" << true << QStringList{"Music"} << "Music"
            << "Music";
        QTest::newRow("first recent entry on disk, a file counts")
            << "" << true << recent << "Music"
            << "song.mp3";
        // Contrasts with the next row: recent entries that all fail to exist give an empty result
        // instead of falling back to the Music folder.
        QTest::newRow("no recent entry on disk opens nothing")
            << "" << true << QStringList{"gone", "gone2"} << "Music"
            << "";
        QTest::newRow("no recent entries: Music folder") << "" << true << QStringList() << "Music"
                                                         << "Music";
        // "NoMusic" is never created, so the result is the home path given as the last argument.
        QTest::newRow("no recent entries, no Music folder: home")
            << "" << true << QStringList() << "NoMusic"
            << "/home-of-test";
        QTest::newRow("AutoOpenMRU off opens nothing") << "" << false << recent << "Music"
                                                       << "";
    }
    void startPath() {
        QFETCH(QString, argument);
        QFETCH(bool, autoOpenMru);
        QFETCH(QStringList, recent);
        QFETCH(QString, music);
        QFETCH(QString, expected);
        // recent is a local copy made by QFETCH; each entry is rewritten in place to a path inside
        // the start folder.
        for (QString& entry : recent)
            entry = inFolder(entry);
        QCOMPARE(app::chooseStartPath(inFolder(argument), autoOpenMru, recent, inFolder(music),
                                      QStringLiteral("/home-of-test")),
                 inFolder(expected));
    }

    void cacheRoots_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("ordinary folder") << m_folder.path(QStringLiteral("sub")) << true;
        QTest::newRow("missing folder") << m_folder.path(QStringLiteral("gone")) << false;
        QTest::newRow("root holds /proc") << "/" << false;
        QTest::newRow("proc") << "/proc" << false;
        QTest::newRow("inside sys") << "/sys/kernel" << false;
        QTest::newRow("dev") << "/dev" << false;
        QTest::newRow("run") << "/run" << false;
    }
    void cacheRoots() {
        QFETCH(QString, folder);
        QFETCH(bool, allowed);
        QCOMPARE(app::mayBuildCacheIn(folder), allowed);
    }

    // Two instances share the lock and server names. The first takes the lock and listens; the
    // second fails to take it and sends a path to the first. Resetting the first must free the
    // lock so that a third instance can become first.
    void secondStartHandsOverLongPathAndFirstCanBeRetaken() {
        QTemporaryDir runtime;
        const QString lock = runtime.filePath(QStringLiteral("Varlo.lock"));
        const QString server = runtime.filePath(QStringLiteral("s"));
        auto first = std::make_unique<app::TSingleInstance>(lock, server);
        QVERIFY(first->becomeFirst());
        QSignalSpy received(first.get(), &app::TSingleInstance::pathReceived);

        app::TSingleInstance second(lock, server);
        QVERIFY(!second.becomeFirst());
        // 7 + 4990 = 4997 characters, nearly all non-ASCII, so both the length and the encoding of
        // the path have to survive the transfer.
        const QString longPath = QStringLiteral("/music/") + QString(4990, QChar(0x00e9));
        QVERIFY(app::TSingleInstance::handOver(longPath, server));
        // QTRY_COMPARE keeps spinning the event loop until the check passes or times out, which
        // lets the socket deliver the path.
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.first().first().toString(), longPath);

        first.reset();
        app::TSingleInstance next(lock, server);
        QVERIFY(next.becomeFirst());
    }

    // Fakes a lock left by a crashed run. The process "true" exits at once, so its process id
    // belongs to no running process, and becomeFirst has to take the lock over instead of
    // refusing.
    void staleLockOfDeadProcessIsTakenOver() {
        QTemporaryDir runtime;
        const QString lock = runtime.filePath(QStringLiteral("Varlo.lock"));
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Writes a process id, a name and this host's name, one per line. The host name matches so
        // that a liveness check made on this machine can find that the process is gone.
        file.write(QByteArray::number(deadPid) + "\nVarlo\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        file.close();
        app::TSingleInstance instance(lock, runtime.filePath(QStringLiteral("s")));
        QVERIFY(instance.becomeFirst());
    }

    // The lock is held in this process by a plain QLockFile for 300 ms and then released from
    // another thread. becomeFirst therefore has to keep retrying past the release instead of
    // failing at once.
    void waitingStartBecomesFirstWhenTheHolderGoes() {
        QTemporaryDir runtime;
        const QString lock = runtime.filePath(QStringLiteral("Varlo.lock"));
        QLockFile holder(lock);
        QVERIFY(holder.tryLock(0));
        // The holder never answers on the socket, like a first instance that is closing.
        std::thread release([&holder] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            holder.unlock();
        });
        app::TSingleInstance instance(lock, runtime.filePath(QStringLiteral("s")));
        const bool first = instance.becomeFirst();
        // Joined before QVERIFY, because a failing QVERIFY returns early, and destroying a
        // still-joinable std::thread would terminate the program.
        release.join();
        QVERIFY(first);
    }

    // Hands off each kind of path in turn. A missing file changes nothing, a folder or a playlist
    // becomes the current folder, with the playlist's own path kept, and an audio file gives the
    // player a current track.
    void handedOverFilesReachListAndPlayer() {
        settings::TAppContext context;
        app::TFormMain window(context);
        // The window is marked ready before any hand-off arrives.
        window.setReady();
        app::receiveHandOff(window, m_folder.path(QStringLiteral("gone.mp3")));
        QVERIFY(window.currentFolder().isEmpty());
        QVERIFY(!window.player().hasCurrent());
        app::receiveHandOff(window, m_folder.path(QStringLiteral("sub")));
        QCOMPARE(window.currentFolder(), m_folder.path(QStringLiteral("sub")));
        app::receiveHandOff(window, m_folder.path(QStringLiteral("X.M3U")));
        QCOMPARE(window.currentFolder(), m_folder.path(QStringLiteral("X.M3U")));
        app::receiveHandOff(window, m_folder.path(QStringLiteral("song.mp3")));
        QVERIFY(window.player().hasCurrent());
    }

    // The inner block destroys the TTemplateFolder before the last two checks, which prove that
    // the folder is deleted and that app::tempFolder() goes empty along with the object.
    void tempFolderIsPrivateAndRemoved() {
        QString path;
        {
            app::TTempFolder folder;
            QVERIFY(folder.isValid());
            path = app::tempFolder();
            QCOMPARE(path, folder.path());
            // A mask of every group and other bit; an empty intersection means only the owner may
            // use the folder.
            const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup |
                                              QFile::ExeGroup | QFile::ReadOther |
                                              QFile::WriteOther | QFile::ExeOther;
            QCOMPARE(QFileInfo(path).permissions() & others, QFile::Permissions());
            for (const QString& name : app::TTempFolder::subfolders())
                QVERIFY(QFileInfo(QDir(path).filePath(name)).isDir());
        }
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(app::tempFolder().isEmpty());
    }

    // Builds four folders: a folder whose lock belongs to a dead process, a folder locked by a
    // live QLockFile, a folder with the prefix but no lock, and one without the prefix. Only the
    // first may be removed, so the returned count is 1.
    void foldersOfKilledRunsAreRemoved() {
        QTemporaryDir root;
        const QDir dir(root.path());
        QVERIFY(dir.mkpath("VarloTemp-dead/Play") && dir.mkpath("VarloTemp-live"));
        QVERIFY(dir.mkpath("VarloTemp-unmarked") && dir.mkpath("other"));
        QVERIFY(writeBytes(dir.filePath("VarloTemp-dead/Play/copy.mp3"), "audio"));
        // A lock as a killed run leaves it: written by a process that is gone.
        QProcess gone;
        gone.start(QStringLiteral("true"));
        QVERIFY(gone.waitForStarted());
        const qint64 deadPid = gone.processId();
        QVERIFY(gone.waitForFinished());
        // Lets QLockFile write a real lock so that its file layout is copied exactly; only the
        // first line, the process id, is then replaced.
        QLockFile probe(dir.filePath("probe.lock"));
        QVERIFY(probe.tryLock(0));
        QByteArray lockText = fileBytes(dir.filePath("probe.lock"));
        probe.unlock();
        // mid(indexOf('\n')) keeps everything from the first newline on. For example "123\nrest"
        // becomes "<deadPid>\nrest".
        lockText = QByteArray::number(deadPid) + lockText.mid(lockText.indexOf('\n'));
        QVERIFY(writeBytes(dir.filePath("VarloTemp-dead/.lock"), lockText));
        QLockFile live(dir.filePath("VarloTemp-live/.lock"));
        // Stays locked until the test ends, so its folder counts as in use and must survive the
        // sweep.
        QVERIFY(live.tryLock(0));

        QCOMPARE(app::removeStaleTempFolders(root.path()), 1);
        QVERIFY(!dir.exists("VarloTemp-dead"));
        for (const char* kept : {"VarloTemp-live", "VarloTemp-unmarked", "other"})
            QVERIFY2(dir.exists(kept), kept);
    }

    // /proc is among the initial folders but must be skipped. A record count of 1 means only a.mp3
    // from Music was stored, even though the extension is given as "MP3" while the file name is
    // lower case.
    void firstStartBuildsCacheButSkipsSystemFolders() {
        QTemporaryDir work;
        const QString music = work.filePath(QStringLiteral("Music"));
        QVERIFY(QDir().mkpath(music));
        QVERIFY(QFile::copy(QStringLiteral(VARLO_TEST_DATA "/id3/v24-utf8.mp3"),
                            music + QStringLiteral("/a.mp3")));
        app::CacheBuildSetup setup;
        setup.databasePath = work.filePath(QStringLiteral("cache.db"));
        setup.extensions = {QStringLiteral("MP3")};
        setup.initialFolders = {music, QStringLiteral("/proc")};
        const settings::TMultiLanguage english;
        app::TFirstStartForm form(setup, english);
        QVERIFY(form.useCache() && form.backgroundSynching());
        QSignalSpy ended(&form, &app::TFirstStartForm::buildEnded);
        form.buildCache();
        QTRY_COMPARE(ended.size(), 1);
        library::TTagCacheDB db(setup.databasePath);
        QCOMPARE(db.recordCount(), 1);
    }

    // The first reject, made while a build runs, only stops the build and keeps the form open.
    // Once building has ended, a second reject closes the form.
    void cancelStopsARunningBuildInsteadOfClosing() {
        QTemporaryDir work;
        app::CacheBuildSetup setup;
        setup.databasePath = work.filePath(QStringLiteral("cache.db"));
        setup.extensions = {QStringLiteral("MP3")};
        setup.initialFolders = {work.path()};
        const settings::TMultiLanguage english;
        app::TFirstStartForm form(setup, english);
        form.show();
        form.buildCache();
        // Still building right after buildCache returns, so the build runs asynchronously.
        QVERIFY(form.isBuilding());
        form.reject();
        QVERIFY(form.isVisible());
        QTRY_VERIFY(!form.isBuilding());
        form.reject();
        QVERIFY(!form.isVisible());
    }

    // Clicking a command with the only check box ticked has to save the "don't show again" choice.
    // A fresh Settings object loaded from the same ini file then reports that the assistant is
    // off.
    void startAssistantStoresDontShowAgainOnClose() {
        QTemporaryDir work;
        settings::TRegistrySave store(work.filePath(QStringLiteral("Varlo.ini")));
        settings::Settings current;
        app::TStartWizard wizard(current, store);
        // Index 2 relies on the order in which the wizard creates its buttons; the caption check
        // below guards that assumption.
        const auto findDuplicates = wizard.findChildren<QPushButton*>().at(2);
        QCOMPARE(findDuplicates->text(), QStringLiteral("Find duplicates"));
        // The button stays disabled until a command is attached to it with setCommand.
        QVERIFY(!findDuplicates->isEnabled());
        bool ran = false;
        wizard.setCommand(app::TStartWizard::FindDuplicates, [&ran] { ran = true; });
        QVERIFY(findDuplicates->isEnabled());

        wizard.findChild<QCheckBox*>()->setChecked(true);
        findDuplicates->click();
        QVERIFY(ran);
        settings::Settings reread;
        reread.load(store);
        QVERIFY(!reread.showStartAssistant());
    }

    void shutdownStepsRunPastAFailure() {
        int ran = 0;
        // Also fails the test if this exact warning is not printed, so the text must match what
        // runShutdownStep logs.
        QTest::ignoreMessage(QtWarningMsg, "Varlo: shutdown step \"failing\" failed: disk full");
        // The exception must not escape runShutdownStep, and the following step must still run.
        app::runShutdownStep("failing", [] { throw std::runtime_error("disk full"); });
        app::runShutdownStep("next", [&ran] { ++ran; });
        QCOMPARE(ran, 1);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
