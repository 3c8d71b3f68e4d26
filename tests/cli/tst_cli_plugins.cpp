/*
 * Runs the plugins and plugin-run commands against a temporary home whose plug-in folder is filled
 * before every test with a plug-in that loads and one that is refused. listsLoadedAndRefused
 * checks the listing: the folder line first, then one line per plug-in saying loaded or refused.
 * runAndSave runs the good plug-in on two copies of a sample MP3 and saves. It checks which copy
 * is reported as changed and that show then sees the change. It also checks that naming a plug-in
 * that does not exist gives exit code 2.
 */
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");

} // namespace

class TestCliPlugIns : public QObject {
    Q_OBJECT
private slots:
    // Qt runs init before each test function, so both tests start from fresh copies. The old copy
    // is removed first because QFile::copy fails when the target already exists.
    void init() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
        m_folder = m_home.filePath("data/Halvern/Varlo/PlugIns");
        QVERIFY(QDir().mkpath(m_folder));
        QVERIFY(QFile::setPermissions(m_folder,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        for (const char* name : {"plugin_good", "plugin_wrong_abi"}) {
            const QString target = m_folder + '/' + name + ".so";
            QFile::remove(target);
            QVERIFY(QFile::copy(QStringLiteral(VARLO_TEST_PLUGIN_DIR "/") + name + ".so", target));
            QVERIFY(QFile::setPermissions(target,
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
    }

    void listsLoadedAndRefused() {
        const CliRun run = runCli({"plugins"});
        // The listing itself prints in full, yet the refused plug-in makes the exit code 1 instead
        // of 0.
        QCOMPARE(run.exitCode, 1);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), "folder\t" + m_folder);
        QCOMPARE(lines.value(1), QStringLiteral("loaded\tplugin_good.so\t1\tLive titles"));
        // Only the start of the refusal is pinned, so the rest of the message can be reworded
        // freely.
        QVERIFY(lines.value(2).startsWith("refused\tplugin_wrong_abi.so\tplug-in interface 99"));
    }

    void runAndSave() {
        QTemporaryDir music;
        const QString song = music.filePath("a.mp3");
        const QString kept = music.filePath("leave.mp3");
        QVERIFY(QFile::copy(kSample, song) && QFile::copy(kSample, kept));
        // Gives the owner write access to the first copy so that --save can write it back.
        QFile::setPermissions(song, QFile::ReadOwner | QFile::WriteOwner);
        const CliRun run = runCli({"plugin-run", "--save", "plugin_good.so", song, kept});
        QCOMPARE(run.exitCode, 0);
        // Both files are passed, but only the first shows the plug-in's change; the second is
        // listed as unchanged.
        QCOMPARE(run.out, "result\t1\nchanged\t" + song + "\nunchanged\t" + kept + "\n");
        QVERIFY(runCli({"show", song}).out.contains(" (live)"));
        // An unknown plug-in name is a usage error, code 2, not a per-file failure.
        QCOMPARE(runCli({"plugin-run", "nothing.so", song}).exitCode, 2);
    }

private:
    // Lives as long as the test object, so both tests share one home; init replaces only the
    // plug-in copies.
    QTemporaryDir m_home;
    QString m_folder;
};

QTEST_GUILESS_MAIN(TestCliPlugIns)
#include "tst_cli_plugins.moc"
