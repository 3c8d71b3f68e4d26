// The favourites panel and its commands in the main window.
#include "testwindow.h"

#include "app/favouritescommands.h"
#include "playlists/ui/favouritesmodel.h"
#include "playlists/ui/favouritespanel.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// One real mp3, copied wherever a test needs audio files with a length.
const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");

// init calls this after useHome, so the folder lies under the test's own home.
QString favouritesFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Favourites"));
}

// Only file names, sorted by name, so results match lists written in alphabetical order.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestFavouritesCommands : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh home, so favourites written by one test never reach the next; the
    // window is not made here, and tests call start() after laying out their files.
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        testing::useHome(*m_home);
        QVERIFY(QDir().mkpath(favouritesFolder()));
    }
    void cleanup() {
        m_ui.reset();
        m_home.reset();
    }

    void loadsOnlyFlsAndLeavesOtherFiles() {
        // A file that is not .fls must be neither loaded nor removed, even after the window is
        // gone.
        QVERIFY(writeBytes(favouritesFolder() + "/notes.txt", "keep"));
        QVERIFY(writeBytes(favouritesFolder() + "/Rock.fls",
                           "[playlist]\r\nPlayListName=Rock\r\nFile1=/music/a.mp3\r\n"));
        start();
        QCOMPARE(favourites().count(), 1);
        QCOMPARE(favourites().at(0).List->Name, QStringLiteral("Rock"));
        QCOMPARE(panelModel().rowCount(panelModel().index(0, 0)), 1);
        m_ui.reset();
        QCOMPARE(fileBytes(favouritesFolder() + "/notes.txt"), QByteArray("keep"));
    }

    void newFavouriteIsWrittenAtOnce() {
        start();
        // A name with path parts is written as "_Evening.fls", inside the favourites folder rather
        // than beside it.
        m_ui->prompter->text = QStringLiteral("../Evening");
        trigger("ActNewFavourite");
        QCOMPARE(favourites().count(), 1);
        QCOMPARE(filesIn(favouritesFolder()), QStringList{"_Evening.fls"});
        // An empty name takes the proposal.
        m_ui->prompter->text = QString();
        trigger("ActNewFavourite");
        QCOMPARE(favourites().at(1).List->Name, QStringLiteral("New Favourite"));
    }

    void addToFavouritesTakesTheRowsClicked() {
        QTemporaryDir music;
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            QVERIFY(QFile::copy(kSample, music.filePath(QLatin1String(name))));
        start();
        QSignalSpy scanned(m_ui->window.get(), &app::TFormMain::scanFinished);
        m_ui->window->openPath(music.path());
        QVERIFY(scanned.wait(10000));
        QTreeView& list = m_ui->window->folderListView();
        // Rows 0 and 1, a.mp3 and b.mp3, are selected and c.mp3 is not.
        list.selectionModel()->select(
            QItemSelection(list.model()->index(0, 0), list.model()->index(1, 0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);

        QMenu* menu = m_ui->window->commands().favouritesMenu();
        // Emitting aboutToShow by hand stands in for opening the menu, before its
        // AddToNewFavourite entry is looked up.
        emit menu->aboutToShow();
        menu->findChild<QAction*>(QStringLiteral("AddToNewFavourite"))->trigger();
        QCOMPARE(favourites().count(), 1);
        const playlists::TPlayList& added = *favourites().at(0).List;
        QCOMPARE(added.Count(), 2);
        QCOMPARE(added.Items(0).FileName, music.filePath("a.mp3"));
        // A length above 0 shows the entry was filled from the file itself and not only from its
        // name.
        QVERIFY(added.Items(1).Length > 0);

        // The written list holds them too.
        playlists::TPlayList read;
        // Tags are not read, so the reload checks only what was written to the file.
        read.ReadTags = false;
        QVERIFY(read.LoadFromFile(favourites().at(0).Path).status);
        QCOMPARE(read.Count(), 2);
    }

    void importNeverWritesOverTheSource() {
        const QString source = m_home->filePath("party.m3u");
        // The source lies in the home folder, outside the favourites folder, and its bytes are
        // kept to compare afterwards.
        const QByteArray bytes = "#EXTM3U\r\n/music/a.mp3\r\n";
        QVERIFY(writeBytes(source, bytes));
        start();
        m_ui->prompter->openFile = source;
        // The spy is made before the trigger so the workDone of a quick import is not missed.
        QSignalSpy done(commands(), &app::TFavouritesCommands::workDone);
        trigger("ActImportFavourite");
        QVERIFY(done.wait(5000));
        QCOMPARE(favourites().count(), 1);
        QCOMPARE(favourites().at(0).List->Name, QStringLiteral("party"));
        QCOMPARE(filesIn(favouritesFolder()), QStringList{"party.fls"});
        // The favourite takes the source's base name, "party", and is written as party.fls, while
        // the source keeps its bytes.
        QCOMPARE(fileBytes(source), bytes);
    }

    void deleteNeedsASelectionAndTrashesTheFile() {
        start();
        m_ui->prompter->text = QStringLiteral("Gone");
        trigger("ActNewFavourite");
        QAction* remove = m_ui->window->commands().action(QStringLiteral("ActDeleteFavourite"));
        // With nothing selected the delete action is disabled; focusing the list's row enables it.
        // Both are polled because the action state may follow the selection later.
        commands()->panel().tree().clearSelection();
        QTRY_VERIFY(!remove->isEnabled());
        commands()->panel().focus(panelModel().index(0, 0));
        QTRY_VERIFY(remove->isEnabled());
        remove->trigger();
        QCOMPARE(favourites().count(), 0);
        QVERIFY(filesIn(favouritesFolder()).isEmpty());
    }

    void droppedFolderBecomesOneFavourite() {
        // The album folder holds 01.mp3, and loose.mp3 sits next to it, so the drop mixes a folder
        // and a single file.
        QTemporaryDir outside;
        const QString album = outside.filePath("Album");
        QVERIFY(QDir().mkpath(album));
        QVERIFY(QFile::copy(kSample, album + "/01.mp3"));
        QVERIFY(QFile::copy(kSample, outside.filePath("loose.mp3")));
        start();
        m_ui->prompter->text = QStringLiteral("Target");
        trigger("ActNewFavourite");
        QMimeData data;
        data.setUrls(
            {QUrl::fromLocalFile(album), QUrl::fromLocalFile(outside.filePath("loose.mp3"))});
        QSignalSpy done(commands(), &app::TFavouritesCommands::workDone);
        // Dropped onto the first row, the "Target" list, with row -1 and column 0. The folder
        // becomes a second favourite named Album holding its one file.
        QVERIFY(panelModel().dropMimeData(&data, Qt::CopyAction, -1, 0, panelModel().index(0, 0)));
        QVERIFY(done.wait(5000));
        QCOMPARE(favourites().count(), 2);
        QCOMPARE(favourites().at(0).List->Count(), 1); // the loose file, into the list dropped on
        QCOMPARE(favourites().at(1).List->Name, QStringLiteral("Album"));
        QCOMPARE(favourites().at(1).List->Count(), 1);
        // Sorted by name, so Album.fls comes before Target.fls whatever order they were written
        // in.
        QCOMPARE(filesIn(favouritesFolder()), QStringList({"Album.fls", "Target.fls"}));
    }

    void entriesMoveWithinTheirList() {
        start();
        m_ui->prompter->text = QStringLiteral("Order");
        trigger("ActNewFavourite");
        auto items = QList<playlists::PlayListItemPtr>();
        for (const char* path : {"/m/a.mp3", "/m/b.mp3", "/m/c.mp3"})
            items << playlists::makePlayListItem(QLatin1String(path), false);
        panelModel().insertItems(0, items);
        const QModelIndex list = panelModel().index(0, 0);
        // Rows 1 and 2 move up by one: a, b, c becomes b, c, a, so b is first and a is last, both
        // in memory and in the written file.
        panelModel().moveSelection({panelModel().index(1, 0, list), panelModel().index(2, 0, list)},
                                   -1);
        const playlists::TPlayList& moved = *favourites().at(0).List;
        QCOMPARE(moved.Items(0).FileName, QStringLiteral("/m/b.mp3"));
        QCOMPARE(moved.Items(2).FileName, QStringLiteral("/m/a.mp3"));
        playlists::TPlayList read;
        read.ReadTags = false;
        QVERIFY(read.LoadFromFile(favourites().at(0).Path).status);
        QCOMPARE(read.Items(0).FileName, QStringLiteral("/m/b.mp3"));
    }

private:
    void start() {
        // Waits until the commands are idle, so favourites loaded at start are all in place before
        // a test reads them.
        m_ui = std::make_unique<testing::TestWindow>();
        QTRY_VERIFY(!commands()->isWorking());
    }
    app::TFavouritesCommands* commands() const {
        return m_ui->window->findChild<app::TFavouritesCommands*>();
    }
    playlists::TFavourites& favourites() const { return commands()->favourites(); }
    playlists::TFavouritesModel& panelModel() const { return commands()->panel().model(); }
    // The action is looked up by its object name in the window's command set.
    void trigger(const char* name) {
        m_ui->window->commands().action(QLatin1String(name))->trigger();
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
};

QTEST_MAIN(TestFavouritesCommands)
#include "tst_favouritescommands.moc"
