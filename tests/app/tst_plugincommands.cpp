/*
 * Checks the plug-in menu end to end. The menu is hidden while the plug-in folder is empty, and
 * reload() fills it once two test libraries are copied in. The good plug-in, run on the selected
 * file of a scanned folder, sets its title to "(live)" as an undoable change, while the failing
 * one ends in an error notice.
 */
#include "testwindow.h"

#include "app/filelistmodel.h"
#include "app/plugincommands.h"
#include "tags/audiofile.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");

// Copies a built test library into the folder and gives the owner read, write and execute rights.
// Returns false if either step fails; QFile::copy does not overwrite an existing file.
bool addPlugIn(const QString& folder, const char* name) {
    const QString target = folder + '/' + name + ".so";
    return QFile::copy(QStringLiteral(VARLO_TEST_PLUGIN_DIR "/") + name + ".so", target) &&
           QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

class TestPlugInCommands : public QObject {
    Q_OBJECT
private slots:
    // The home folder lives as long as the test object; init only checks it and points home at it.
    void init() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
    }

    void menuAppearsWithAPlugInAndRunsIt() {
        testing::TestWindow ui;
        QTemporaryDir folder;
        app::TPlugInCommands empty(*ui.window, folder.path());
        QVERIFY(!empty.menu()->menuAction()->isVisible());

        QVERIFY(addPlugIn(folder.path(), "plugin_good"));
        QVERIFY(addPlugIn(folder.path(), "plugin_failing"));
        empty.reload(); // as Apply does: new libraries join the menu
        QCOMPARE(empty.menu()->actions().size(), 2);
        QVERIFY(empty.menu()->menuAction()->isVisible());

        QTemporaryDir music;
        QVERIFY(QFile::copy(kSample, music.filePath("a.mp3")));
        QSignalSpy finished(ui.window.get(), &app::TFormMain::scanFinished);
        ui.window->openPath(music.path());
        QVERIFY(finished.wait(10000));
        ui.selectRow(ui.window->folderListView(), 0);
        empty.run(*empty.plugIns().find("plugin_good.so"));
        const library::FileHandle file = ui.window->folderFiles().files().first();
        QCOMPARE(file->get(tags::Field::Title), QStringLiteral("(live)"));
        QVERIFY(file->Changed());
        QVERIFY(ui.window->undoList().canUndo());

        empty.run(*empty.plugIns().find("plugin_failing.so"));
        QVERIFY(ui.prompter->notices.join('\n').contains("Error executing PlugIn"));
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestPlugInCommands)
#include "tst_plugincommands.moc"
