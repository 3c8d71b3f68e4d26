// Revert and Move Up/Down through the main window's commands, offscreen.
#include "app/commandset.h"
#include "app/filelistmodel.h"
#include "tags/audiofile.h"
#include "testwindow.h"

#include <QAction>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

using testing::FakePrompter;

// Each test gets four copies of the same tagged MP3 named a to d, so the rows differ only by name,
// and sorting on column 0 puts them in the order a, b, c, d that the expected orders start from.
class TestListCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests, so every test in the run shares the one temporary home held in
    // m_home.
    void initTestCase() { testing::useHome(m_home); }

    void init() {
        // The window is built with a fake prompter whose default answer is No; tests that need a
        // confirmation set confirmAnswer themselves.
        m_ui = std::make_unique<testing::TestWindow>(FakePrompter::Answer::No);
        m_music = std::make_unique<ScopedFixtureCopy>("mpeg/tagged-v1v2.mp3", "a.mp3");
        for (const char* name : {"b.mp3", "c.mp3", "d.mp3"})
            m_music->add("mpeg/tagged-v1v2.mp3", name);
    }
    void cleanup() {
        // The window is destroyed first, while the files it listed still exist on disk; the
        // fixture folder goes after it.
        m_ui.reset();
        m_music.reset();
    }

    // Each row gives the selected rows in sorted order, the command name and the expected order.
    // In "rows with a gap up", b swaps with a and d swaps with c, giving b, a, d, c. In "first row
    // at the top", row 0 cannot rise, so c stays put as well: the whole selection moves or nothing
    // does.
    void moveShiftsTheSelectedRows_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("one row up")
            << QList<int>{2} << "aMoveUp" << QStringList{"a", "c", "b", "d"};
        QTest::newRow("a block down")
            << QList<int>{0, 1} << "aMoveDown" << QStringList{"c", "a", "b", "d"};
        QTest::newRow("rows with a gap up")
            << QList<int>{1, 3} << "aMoveUp" << QStringList{"b", "a", "d", "c"};
        QTest::newRow("first row at the top: nothing moves")
            << QList<int>{0, 2} << "aMoveUp" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("last row at the bottom: nothing moves")
            << QList<int>{3} << "aMoveDown" << QStringList{"a", "b", "c", "d"};
    }
    // After sorting, the test notes the names at the selected rows, moves them, and then checks
    // three things: the new order, that the selection followed the moved files, and that a real
    // move drops the column sort.
    void moveShiftsTheSelectedRows() {
        QFETCH(QList<int>, selected);
        QFETCH(QString, command);
        QFETCH(QStringList, order);
        openAndWait(m_music->folder());
        m_ui->window->sortByColumnClick(0);
        QStringList wanted;
        // The selected rows are ascending and the names run a to d, so wanted is already sorted
        // and can be compared with the sorted stillSelected.
        for (int row : selected)
            wanted << rowNames()[row];
        select(selected);
        action(command)->trigger();
        QCOMPARE(rowNames(), order);
        QStringList stillSelected;
        for (const library::FileHandle& file : m_ui->window->selectedFiles())
            stillSelected << QFileInfo(file->FilePath()).completeBaseName();
        std::sort(stillSelected.begin(), stillSelected.end());
        QCOMPARE(stillSelected, wanted);
        // A real move leaves a manual order, which the window shows as sort column -1; a refused
        // move keeps column 0.
        const bool moved = order != QStringList({"a", "b", "c", "d"});
        QCOMPARE(m_ui->window->sortColumn(), moved ? -1 : 0);
    }

    // Both playlist entries are relative to the list's folder. Opening the .m3u puts the window in
    // playlist mode, where reordering must flag the playlist as needing a save.
    void moveInAPlaylistMarksItModified() {
        const QString playlist = m_music->filePath("list.m3u");
        QVERIFY(writeBytes(playlist, "a.mp3\nb.mp3\n"));
        openAndWait(playlist);
        QVERIFY(m_ui->window->playlistMode());
        select({1});
        action("aMoveUp")->trigger();
        QCOMPARE(rowNames(), QStringList({"b", "a"}));
        QVERIFY(m_ui->window->folderSession().playlistModified());
    }

    // Before the revert, a has two edits: the title set on both rows and then a rename of a alone.
    // A confirmed revert reads a again from disk and leaves 1 undo group. A refused one keeps
    // "Changed", "renamed" and 2 groups.
    void revertReadsTheFileAgain_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("undoGroups");
        QTest::newRow("confirmed: disk state, only the other file's entry left")
            << true << "Title v2" << 1;
        QTest::newRow("refused: nothing changes") << false << "Changed" << 2;
    }
    void revertReadsTheFileAgain() {
        QFETCH(bool, confirm);
        QFETCH(QString, title);
        QFETCH(int, undoGroups);
        openAndWait(m_music->folder());
        m_ui->window->sortByColumnClick(0);
        select({0, 1});
        setTitle("Changed");
        select({0});
        m_ui->window->session().renameFile(files().fileAt(0), "renamed");
        m_ui->prompter->confirmAnswer = confirm;
        action("ActRevert")->trigger();
        // Exactly one question is asked whether the answer is yes or no.
        QCOMPARE(m_ui->prompter->questions.size(), 1);
        const library::FileHandle a = files().fileAt(0);
        QCOMPARE(a->get(tags::Field::Title), title);
        QCOMPARE(a->Changed(), !confirm);
        QCOMPARE(a->FileName(), confirm ? "a" : "renamed");
        QCOMPARE(m_ui->window->undoList().groupCount(), undoGroups);
        // Row b was edited together with a but is not selected, so the revert must leave its
        // change in place.
        QVERIFY(files().fileAt(1)->Changed());
    }

    // The file is deleted after its edit, so reading it again fails. The failure is reported once,
    // prefixed with the file's path and ": ", and the unsaved edit and its changed mark survive.
    void revertOfAFileGoneFromDiskReportsIt() {
        openAndWait(m_music->folder());
        m_ui->window->sortByColumnClick(0);
        select({0});
        setTitle("Changed");
        QVERIFY(QFile::remove(m_music->filePath("a.mp3")));
        action("ActRevert")->trigger();
        QCOMPARE(m_ui->prompter->problems.size(), 1);
        QVERIFY(m_ui->prompter->problems.first().startsWith(m_music->filePath("a.mp3") + ": "));
        QCOMPARE(files().fileAt(0)->get(tags::Field::Title), "Changed");
        QVERIFY(files().fileAt(0)->Changed());
    }

private:
    app::TFileListModel& files() { return m_ui->window->folderFiles(); }
    QAction* action(const QString& name) { return m_ui->window->commands().action(name); }

    // The spy is created before openPath so that a scanFinished emitted during the call is not
    // missed; the wait fails after 10 s.
    void openAndWait(const QString& path) {
        QSignalSpy scanned(m_ui->window.get(), &app::TFormMain::scanFinished);
        m_ui->window->openPath(path);
        QVERIFY(scanned.wait(10000));
    }
    // Selects whole rows, then moves the current index to the first row with NoUpdate so that the
    // selection itself is not changed; rows must not be empty.
    void select(const QList<int>& rows) {
        QItemSelectionModel* selection = m_ui->window->folderListView().selectionModel();
        selection->clearSelection();
        for (int row : rows)
            selection->select(files().index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        selection->setCurrentIndex(files().index(rows.first(), 0), QItemSelectionModel::NoUpdate);
    }
    // Runs a named command over the selection; the lambda sets the title on each file and reports
    // success, so nothing is shown to the user.
    void setTitle(const QString& title) {
        m_ui->window->runOnSelection("SetTitle", [title](tags::TMP3& file) {
            file.set(tags::Field::Title, title);
            return tags::Status::success();
        });
    }
    // Names come from the file path's base name rather than from the model's display text.
    QStringList rowNames() {
        QStringList names;
        for (int row = 0; row < files().rowCount(); ++row)
            names << QFileInfo(files().fileAt(row)->FilePath()).completeBaseName();
        return names;
    }

    QTemporaryDir m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
    std::unique_ptr<ScopedFixtureCopy> m_music;
};

QTEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
