// The playlist editor page of the favourites dock.
#include "testwindow.h"

#include "app/favouritescommands.h"
#include "app/playlisteditorcommands.h"
#include "app/playlistjobs.h"
#include "playlists/ui/playlisteditorpage.h"

#include <QCloseEvent>
#include <QDir>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

namespace {

const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");

} // namespace

class TestPlaylistEditor : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with a fresh home and window. Tag reading is turned off on the editor's
    // list before any rows are added.
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        testing::useHome(*m_home);
        m_ui = std::make_unique<testing::TestWindow>();
        editor().document().list().ReadTags = false;
    }
    void cleanup() {
        m_ui.reset();
        m_home.reset();
    }

    // The prompter supplies the file to open. Loading runs as a job, so rows are counted after
    // TPlaylistJobs::finished, and a freshly opened list is not marked modified.
    void opensOnAWorker() {
        const QString path = m_home->filePath("mix.m3u");
        QVERIFY(writeBytes(path, "a.mp3\r\nb.mp3\r\n"));
        m_ui->prompter->openFile = path;
        QSignalSpy done(&editor().jobs(), &app::TPlaylistJobs::finished);
        editor().open();
        QVERIFY(done.wait(5000));
        QCOMPARE(page().model().rowCount(), 2);
        QCOMPARE(editor().document().path(), path);
        QVERIFY(!editor().document().isModified());
    }

    // Selected rows c and d move up together as one block and b drops below them; the selection
    // follows to rows 1 and 2. A second move brings the block to rows 0 and 1.
    void movesSelectionInOnePass() {
        fill({"a", "b", "c", "d"});
        select({2, 3});
        page().moveSelected(-1);
        QCOMPARE(order(), QStringList({"a", "c", "d", "b"}));
        QCOMPARE(page().selectedRows(), QList<int>({1, 2}));
        page().moveSelected(-1);
        page().moveSelected(-1); // already at the top: nothing moves
        QCOMPARE(order(), QStringList({"c", "d", "a", "b"}));
        QVERIFY(editor().document().isModified());
    }

    // d and b are passed in that order but land as b, d, in list order, before a. This gives b d a
    // c.
    void dragsOnlyItsOwnRows() {
        fill({"a", "b", "c", "d"});
        playlists::TPlaylistEditorModel& model = page().model();
        std::unique_ptr<QMimeData> rows(model.mimeData({model.index(3, 0), model.index(1, 0)}));
        // Dropped on row 0: before it.
        QVERIFY(model.dropMimeData(rows.get(), Qt::MoveAction, -1, 0, model.index(0, 0)));
        QCOMPARE(order(), QStringList({"b", "d", "a", "c"}));
        // On empty space: after the last row.
        std::unique_ptr<QMimeData> first(model.mimeData({model.index(0, 0)}));
        // b, now row 0, moves from the front to the end: d a c b.
        QVERIFY(model.dropMimeData(first.get(), Qt::MoveAction, -1, 0, QModelIndex()));
        QCOMPARE(order(), QStringList({"d", "a", "c", "b"}));
        // Rows of another editor are refused.
        playlists::TPlaylistDocument other;
        playlists::TPlaylistEditorModel otherModel(other);
        other.list().ReadTags = false;
        other.list().AddFile(QStringLiteral("/m/x.mp3"));
        std::unique_ptr<QMimeData> foreign(otherModel.mimeData({otherModel.index(0, 0)}));
        QVERIFY(!model.dropMimeData(foreign.get(), Qt::MoveAction, 0, 0, QModelIndex()));
        QCOMPARE(order().size(), 4);
    }

    // The dropped folder is expanded by a job: only new.mp3 is added, notes.txt is left out, and
    // the entry goes after row 0, between a and b.
    void droppedFilesGoAfterTheRowUnderThePointer() {
        fill({"a", "b"});
        QTemporaryDir outside;
        QVERIFY(QDir().mkpath(outside.filePath("album")));
        QVERIFY(QFile::copy(kSample, outside.filePath("album/new.mp3")));
        QVERIFY(writeBytes(outside.filePath("album/notes.txt"), "x"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(outside.filePath("album"))});
        QSignalSpy done(&editor().jobs(), &app::TPlaylistJobs::finished);
        playlists::TPlaylistEditorModel& model = page().model();
        QVERIFY(model.dropMimeData(&data, Qt::CopyAction, -1, 0, model.index(0, 0)));
        QVERIFY(done.wait(5000));
        QCOMPARE(order(), QStringList({"a", "new", "b"}));
    }

    // newList() on a modified list asks the leave question each time. Cancel keeps the one row,
    // and No empties the list.
    void newAsksWhenModified() {
        fill({"a"});
        m_ui->prompter->leaveAnswer = operations::Answer::Cancel;
        editor().newList();
        QCOMPARE(page().model().rowCount(), 1);
        m_ui->prompter->leaveAnswer = operations::Answer::No;
        editor().newList();
        QCOMPARE(page().model().rowCount(), 0);
        QCOMPARE(m_ui->prompter->leaveQuestions, 2);
    }

    // A Cancel answer to the leave question makes the window ignore the close event, and the
    // question is asked exactly once.
    void closingTheWindowAsksWhenModified() {
        fill({"a"});
        m_ui->prompter->leaveAnswer = operations::Answer::Cancel;
        QCloseEvent event;
        QCoreApplication::sendEvent(m_ui->window.get(), &event);
        QVERIFY(!event.isAccepted());
        QCOMPARE(m_ui->prompter->leaveQuestions, 1);
        editor().document().clear(); // lets the window go at the end of the test
    }

private:
    // The editor commands are reached through the window's TFavouritesCommands child.
    app::TPlaylistEditorCommands& editor() const {
        return m_ui->window->findChild<app::TFavouritesCommands*>()->editor();
    }
    playlists::TPlaylistEditorPage& page() const { return editor().page(); }
    // Builds items with paths /m/<name>.mp3 and inserts them at -1. The tests rely on them coming
    // out in the given order, a before b.
    void fill(const QStringList& names) {
        QList<playlists::PlayListItemPtr> items;
        for (const QString& name : names)
            items << playlists::makePlayListItem("/m/" + name + ".mp3", false);
        page().model().insertItems(items, -1);
    }
    // Clears the view's selection, then selects each given row as a whole row.
    void select(const QList<int>& rows) {
        page().view().clearSelection();
        for (int row : rows)
            page().view().selectionModel()->select(page().model().index(row, 0),
                                                   QItemSelectionModel::Select |
                                                       QItemSelectionModel::Rows);
    }
    // Reads the document's own list, not the view, and reduces each path to its complete base
    // name, so /m/a.mp3 gives a.
    QStringList order() const {
        QStringList names;
        for (const playlists::PlayListItemPtr& item : editor().document().list().items())
            names << QFileInfo(item->FileName).completeBaseName();
        return names;
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
};

QTEST_MAIN(TestPlaylistEditor)
#include "tst_playlisteditor.moc"
