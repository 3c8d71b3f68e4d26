/*
 * These tests drive the main window offscreen from start to finish. Each test copies sample MP3 or
 * Ogg files into a fresh temporary music folder, opens it with openPath and waits for
 * scanFinished. It then triggers commands by name through the command set, or calls window methods
 * directly, and checks the rows, changed marks, undo groups and files on disk. A fake prompter
 * takes the place of dialogs: a test sets its answers first and afterwards reads the questions,
 * notices and problems it collected. One temporary home serves the whole run. The music folder and
 * window are rebuilt for every test, and the window is destroyed before the folder.
 */
#include "testwindow.h"

#include "app/commandset.h"
#include "app/commandwidgets.h"
#include "app/filelistmodel.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "oddnamesfolder.h"
#include "settings/appcontext.h"
#include "settings/settings.h"
#include "tags/audiofile.h"

#include "fakeprompter.h"
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>

#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using Answer = app::TPrompter::Answer;
using testing::FakePrompter;

namespace {

// These fixtures are only read; every test works on copies in its own folder.
const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");
const QString kOgg = QStringLiteral(VARLO_TEST_DATA "/ogg/plain.ogg");

// Creating the parent path first lets targets such as "x/c.mp3" land in subfolders. A failing
// QVERIFY returns only from this helper, so the calling test goes on.
void copyTo(const QString& source, const QString& target) {
    QDir().mkpath(QFileInfo(target).absolutePath());
    QVERIFY(QFile::copy(source, target));
    // Makes each copy readable and writable by the owner, so that saving, renaming and deleting it
    // can succeed.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

// Uses column 0's display text, so an empty folder shows its placeholder row here rather than an
// empty list.
QStringList rowNames(const app::TFileListModel& model) {
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
    }

    void init() {
        m_music = std::make_unique<QTemporaryDir>();
        m_ui = std::make_unique<testing::TestWindow>();
    }
    void cleanup() {
        m_ui.reset();
        m_music.reset();
    }

    // The expected order lists files in the folder itself first and then the subfolders' files,
    // with y's d before x's c. The hidden folder is skipped, which leaves four rows, and the
    // status panel shows "0001 : 0004".
    void listsAFolderInScanOrder() {
        copyTo(kSample, path("a.mp3"));
        copyTo(kOgg, path("b.ogg"));
        copyTo(kSample, path("x/c.mp3"));
        copyTo(kSample, path("y/d.mp3"));
        copyTo(kSample, path(".hidden/e.mp3"));
        open(m_music->path());
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"a", "b", "d", "c"}));
        QCOMPARE(m_ui->window->windowTitle(), "Varlo - " + m_music->path());
        QCOMPARE(m_ui->window->statusPanelText(1), QStringLiteral("0001 : 0004"));
    }

    // The first opening of "one" reads its files, marking them IsSyn. On the second opening the
    // file added in between is listed with the rest, while b comes from the cache and is not
    // marked.
    void secondOpeningComesFromTheCache() {
        m_ui->window->options().setValue(QStringLiteral("chkCache"), true);
        copyTo(kSample, path("one/a.mp3"));
        copyTo(kSample, path("one/b.mp3"));
        copyTo(kSample, path("two/c.mp3"));
        open(path("one"));
        QVERIFY(file(1)->IsSyn());
        open(path("two"));
        copyTo(kSample, path("one/0.mp3")); // new to the cache: found by the synchroniser
        open(path("one"));
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"0", "a", "b"}));
        QVERIFY(!file(2)->IsSyn()); // listed from its record, not read
    }

    void emptyFolderSaysSo() {
        open(m_music->path());
        QCOMPARE(m_ui->window->folderFiles().fileCount(), 0);
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"No files found"}));
    }

    // The list mixes a relative entry and an absolute one and has an upper-case extension; rows
    // follow the list's order, not the names.
    void playlistListsItsFiles() {
        copyTo(kSample, path("songs/one.mp3"));
        copyTo(kSample, path("songs/two.mp3"));
        QFile list(path("LIST.M3U"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("#EXTM3U\nsongs/two.mp3\n" + QFile::encodeName(path("songs/one.mp3")) + "\n");
        list.close();
        open(path("LIST.M3U"));
        QVERIFY(m_ui->window->playlistMode());
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"two", "one"}));
    }

    // Row 1 already has Jazz on disk, so setting Jazz on all three rows changes only rows 0 and 2,
    // yet it adds exactly one undo group. Undoing that group brings row 0 back to no genre and
    // leaves row 1 at its disk value.
    void commandOverThreeRowsIsOneUndoGroup() {
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            copyTo(kSample, path(name));
        open(m_music->path());
        setGenreOfRow(1, "Jazz");
        const int groupsBefore = m_ui->window->undoList().groupCount();
        selectAll();
        QVERIFY(m_ui->chooseGenre("Jazz"));
        QCOMPARE(m_ui->window->undoList().groupCount(), groupsBefore + 1);
        QCOMPARE(changedRows(), QList<bool>({true, false, true}));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(file(row)->get(tags::Field::GenreStr), QStringLiteral("Jazz"));

        m_ui->window->undoLast();
        QCOMPARE(changedRows(), QList<bool>({false, false, false}));
        QCOMPARE(file(0)->get(tags::Field::GenreStr), QString());
        QCOMPARE(file(1)->get(tags::Field::GenreStr), QStringLiteral("Jazz"));
    }

    // Editing column 0 through the model renames the row in memory only; saveChanges carries the
    // rename to disk and clears the mark.
    void saveRenamesOnDiskAndClearsMarks() {
        copyTo(kSample, path("old.mp3"));
        open(m_music->path());
        app::TFileListModel& files = m_ui->window->folderFiles();
        QVERIFY(files.setData(files.index(0, 0), QStringLiteral("new")));
        QVERIFY(file(0)->Changed());
        QVERIFY(m_ui->window->saveChanges());
        QVERIFY(QFile::exists(path("new.mp3")));
        QVERIFY(!QFile::exists(path("old.mp3")));
        QVERIFY(!file(0)->Changed());
        QCOMPARE(file(0)->FilePath(), path("new.mp3"));
    }

    // Cancel on the leave question keeps the current folder and its rows; exactly one question is
    // asked.
    void refusedLeaveKeepsTheRows() {
        copyTo(kSample, path("first/a.mp3"));
        QVERIFY(QDir(m_music->path()).mkpath("second"));
        open(path("first"));
        file(0)->setChanged(true);
        m_ui->prompter->leaveAnswer = Answer::Cancel;
        m_ui->window->openPath(path("second"));
        QCOMPARE(m_ui->prompter->leaveQuestions, 1);
        QCOMPARE(m_ui->window->currentFolder(), path("first"));
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"a"}));
    }

    // "Browse with Varlo" on a folder while Varlo runs: the folder opens in the running window
    // after the same question as choosing it in the tree.
    void handedOverFolderOpensAfterTheLeaveCheck_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("expectedFolder");
        QTest::newRow("stay") << int(Answer::Cancel) << "first";
        QTest::newRow("discard the changes") << int(Answer::No) << "second";
    }
    // A folder handed over from outside goes through the same leave question: Cancel stays on
    // "first", and No drops the change and opens "second".
    void handedOverFolderOpensAfterTheLeaveCheck() {
        QFETCH(int, answer);
        copyTo(kSample, path("first/a.mp3"));
        copyTo(kSample, path("second/b.mp3"));
        open(path("first"));
        file(0)->setChanged(true);
        m_ui->prompter->leaveAnswer = Answer(answer);
        app::receiveHandOff(*m_ui->window, path("second"));
        QCOMPARE(m_ui->prompter->leaveQuestions, 1);
        QTEST(QFileInfo(m_ui->window->currentFolder()).fileName(), "expectedFolder");
    }

    /// Handlers are attached by command name; one naming no command of the table only warns,
    /// so a warning here means the table and the handlers have drifted apart.
    void everyHandlerNamesACommand() {
        const QRegularExpression strayHandler(QStringLiteral("no command .* takes a handler"));
        QTest::failOnWarning(strayHandler);
        settings::TAppContext context;
        app::TFormMain window(context, nullptr, std::make_unique<FakePrompter>());
        QTest::ignoreMessage(QtWarningMsg, strayHandler); // the warning the check relies on
        window.commands().setHandler(QStringLiteral("NoSuchCommand"), [] {});
    }

    /// Where a format editor is missing, every way into editing reaches the common editor; a
    /// format editor that has a handler takes its files over.
    void editingReachesAnEditor_data() {
        QTest::addColumn<bool>("commonMode");
        QTest::addColumn<QString>("sample");
        QTest::addColumn<QStringList>("builtEditors");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        const QStringList id3 = {"EditID3v1", "EditID3v2"};
        QTest::newRow("advanced, mp3") << false << kSample << none << "EditCommon";
        QTest::newRow("advanced, ogg") << false << kOgg << none << "EditCommon";
        QTest::newRow("advanced, ogg, only ID3 editors built")
            << false << kOgg << id3 << "EditCommon";
        QTest::newRow("advanced, mp3, ID3 editors built") << false << kSample << id3 << "EditID3v2";
        QTest::newRow("common mode, mp3") << true << kSample << id3 << "EditTag";
    }
    // All four format editors lose their handlers first, and only the built ones, plus EditTag and
    // EditCommon, get handlers that record their names. The edit button and a double click must
    // then both reach the expected editor. For example, an Ogg file with only the ID3 editors
    // built has no EditOgg handler, so both ways end at EditCommon.
    void editingReachesAnEditor() {
        QFETCH(bool, commonMode);
        QFETCH(QString, sample);
        QFETCH(QStringList, builtEditors);
        QFETCH(QString, expected);
        copyTo(sample, path("one." + QFileInfo(sample).suffix()));
        open(m_music->path());
        app::TCommandSet& commands = m_ui->window->commands();
        QStringList ran;
        // A format editor without a handler stands for one not built.
        for (const char* name : {"EditID3v1", "EditID3v2", "EditOgg", "EditWma"})
            commands.setHandler(QLatin1String(name), nullptr);
        for (const QString& name : builtEditors + QStringList{"EditTag", "EditCommon"})
            commands.setHandler(name, [&ran, name] { ran << name; });
        if (commonMode)
            commands.action(QStringLiteral("ModeCommon"))->trigger();
        // Double click is set to edit, so the activation below counts as a second way into
        // editing.
        m_ui->window->options().setValue(QStringLiteral("DoubleClick"),
                                         int(settings::Settings::DoubleClickEditDisplayed));
        selectOnly(0);

        commands.action(QStringLiteral("EditTagButton"))->trigger();
        emit m_ui->window->folderListView().activated(m_ui->window->folderFiles().index(0, 0));
        QCOMPARE(ran, QStringList({expected, expected}));
    }

    // With one MP3 selected, the ID3v2 editor is enabled and the common one is not. Selecting MP3
    // and Ogg together turns this around.
    void severalKindsSelectedEnableEditTags() {
        copyTo(kSample, path("a.mp3"));
        copyTo(kOgg, path("b.ogg"));
        open(m_music->path());
        app::TCommandSet& commands = m_ui->window->commands();
        for (const char* name : {"EditID3v1", "EditID3v2", "EditOgg", "EditWma"})
            commands.setHandler(name, [] {});
        selectOnly(0);
        QVERIFY(!commands.action(QStringLiteral("EditCommon"))->isEnabled());
        QVERIFY(commands.action(QStringLiteral("EditID3v2"))->isEnabled());
        selectAll();
        QVERIFY(commands.action(QStringLiteral("EditCommon"))->isEnabled());
        QVERIFY(!commands.action(QStringLiteral("EditID3v2"))->isEnabled());
    }

    // The template chosen from the menu is applied at once and stored as DefaultTemplateRename.
    // After an undo, triggering ActRename without the menu uses that stored template again, and
    // the save writes the name to disk.
    void renameByTemplateThenUndo() {
        copyTo(kSample, path("track.mp3"));
        open(m_music->path());
        setFieldsOfRow(0, "Ann", "Song");
        selectAll();
        // The first start's rename template, chosen from the menu, becomes the selected one.
        QMenu* templates = m_ui->window->commands().templateMenu("ActRename");
        const QList<QAction*> entries = templates->actions();
        const auto entry = std::find_if(entries.cbegin(), entries.cend(), [](QAction* action) {
            return action->text().startsWith("Track - Artist - Title");
        });
        QVERIFY(entry != entries.cend());
        (*entry)->trigger();
        // Either the chosen entry or the menu's last entry may end up checked; the test accepts
        // both.
        QVERIFY((*entry)->isChecked() || templates->actions().last()->isChecked());
        QCOMPARE(m_ui->window->state().value("DefaultTemplateRename").toString(),
                 QStringLiteral("Track - Artist - Title"));
        QCOMPARE(file(0)->FileName(), QStringLiteral("Ann - Song"));
        m_ui->window->undoLast();
        QCOMPARE(file(0)->FileName(), QStringLiteral("track"));
        m_ui->window->commands().action("ActRename")->trigger();
        QVERIFY(m_ui->window->saveChanges());
        QVERIFY(QFile::exists(path("Ann - Song.mp3")));
    }

    // Both file name commands work on every selected row. The names are imported one line of the
    // text file per row, and one undo reverts only the import, not the underscore change before
    // it.
    void fileNameCommandsRunOverTheSelection() {
        copyTo(kSample, path("a_b.mp3"));
        copyTo(kSample, path("c_d.mp3"));
        open(m_music->path());
        selectAll();
        m_ui->window->commands().action("UnderscoreToSpace")->trigger();
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"a b", "c d"}));

        QFile list(path("names.txt"));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("First\nSecond\n");
        list.close();
        m_ui->prompter->textFile = list.fileName();
        m_ui->window->commands().action("ActImportFilename")->trigger();
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"First", "Second"}));
        m_ui->window->undoLast();
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"a b", "c d"}));
    }

    // OddNamesFolder yields two listed files and two names that are not valid UTF-8, reported with
    // their raw bytes escaped. The repair renames them using the encoding given as the prompter's
    // text answer, reports each rename as a problem and rescans, so the spy is set up before the
    // trigger.
    void namesNotValidUtf8AreReportedAndRepaired() {
        OddNamesFolder music;
        QVERIFY(music.isValid());
        open(music.path());
        QCOMPARE(m_ui->window->folderFiles().fileCount(), 2);
        const QString root = music.path();
        QCOMPARE(m_ui->prompter->problems,
                 (QStringList{"File name is not valid UTF-8: " + root + "/Alb\\xfcm",
                              "File name is not valid UTF-8: " + root + "/Caf\\xe9.mp3"}));

        m_ui->prompter->problems.clear();
        m_ui->prompter->text = QStringLiteral("windows-1252"); // the encoding asked for
        QSignalSpy finished(m_ui->window.get(), &app::TFormMain::scanFinished);
        m_ui->window->commands().action("ActRepairNameEncoding")->trigger();
        QCOMPARE(m_ui->prompter->problems.size(), 2); // the two renames
        QVERIFY(finished.wait(10000));
        QStringList names = rowNames(m_ui->window->folderFiles());
        names.sort();
        QCOMPARE(names, (QStringList{"Caf\u00e9", "line\u21b5break", "plain", "song"}));
    }

    // While the sticky track button is checked, each row selected gets the next number: row 2
    // first gets 1, then row 0 gets 2, and row 1 is untouched. One undo takes back only the last
    // numbering.
    void stickyTrackButtonNumbersEachRowSelected() {
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            copyTo(kSample, path(name));
        open(m_music->path());
        m_ui->window->commands().trackButton()->setChecked(true);
        for (int row : {2, 0})
            selectOnly(row);
        QCOMPARE(file(2)->Track(), 1);
        QCOMPARE(file(0)->Track(), 2);
        QCOMPARE(changedRows(), QList<bool>({true, false, true}));
        m_ui->window->undoLast();
        QCOMPARE(file(0)->Track(), 0);
    }

    // Removing rows while any selected row has unsaved changes is refused with one notice and
    // keeps both rows. Removing the clean row b drops it from the list but not from disk.
    void removingRowsWithChangesIsRefused() {
        copyTo(kSample, path("a.mp3"));
        copyTo(kSample, path("b.mp3"));
        open(m_music->path());
        file(0)->set(tags::Field::Title, QStringLiteral("Edited"));
        file(0)->setChanged(true);
        selectAll();
        m_ui->window->clearSelectedRows();
        QCOMPARE(m_ui->prompter->notices.size(), 1);
        QCOMPARE(m_ui->window->folderFiles().fileCount(), 2);
        selectOnly(1);
        m_ui->window->clearSelectedRows();
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"a"}));
        QVERIFY(QFile::exists(path("b.mp3"))); // only the row goes
    }

    // The trash is looked up under the test home set in initTestCase.
    void deleteMovesToTheTrash() {
        copyTo(kSample, path("a.mp3"));
        copyTo(kSample, path("b.mp3"));
        open(m_music->path());
        selectOnly(0);
        m_ui->window->recycleSelection();
        QVERIFY(!QFile::exists(path("a.mp3")));
        QVERIFY(QFile::exists(m_home.filePath("data/Trash/files/a.mp3")));
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"b"}));
    }

    // A second click on the same column turns the sort to descending; clicking another column
    // keeps the descending direction.
    void sortingKeepsDirectionForANewColumn() {
        copyTo(kSample, path("b.mp3"));
        copyTo(kSample, path("a.mp3"));
        copyTo(kSample, path("c.mp3"));
        open(m_music->path());
        m_ui->window->sortByColumnClick(0);
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"a", "b", "c"}));
        m_ui->window->sortByColumnClick(0);
        QVERIFY(m_ui->window->sortDescending());
        QCOMPARE(rowNames(m_ui->window->folderFiles()), QStringList({"c", "b", "a"}));
        m_ui->window->sortByColumnClick(3);
        QVERIFY(m_ui->window->sortDescending());
        QCOMPARE(m_ui->window->sortColumn(), 3);
    }

    // All rows share the artist but not the title. The summary is rebuilt after the selection
    // changes, so its file count is polled until it reaches 3.
    void severalRowsAreSummarised() {
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            copyTo(kSample, path(name));
        open(m_music->path());
        for (int row = 0; row < 3; ++row)
            setFieldsOfRow(row, "Ann", QString::number(row));
        selectAll();
        QTRY_COMPARE(m_ui->window->summary().files, 3);
        QCOMPARE(m_ui->window->summary().value(operations::SummaryItem::Artist).toString(), "Ann");
        QVERIFY(m_ui->window->summary().isMixed(operations::SummaryItem::Title));
    }

    // The previous and next buttons move the current row one step while keeping a single row
    // selected, and each is disabled at its end of the list.
    void summaryStepsThroughTheRows() {
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            copyTo(kSample, path(name));
        open(m_music->path());
        QTreeView& list = m_ui->window->folderListView();
        auto* previous = m_ui->window->findChild<QToolButton*>("btnFileSummaryPrev");
        auto* next = m_ui->window->findChild<QToolButton*>("btnFileSummaryNext");
        m_ui->selectRow(list, 0);
        QVERIFY(!previous->isEnabled() && next->isEnabled());
        next->click();
        QCOMPARE(list.currentIndex().row(), 1);
        QVERIFY(previous->isEnabled() && next->isEnabled());
        next->click();
        QCOMPARE(list.currentIndex().row(), 2);
        QVERIFY(previous->isEnabled() && !next->isEnabled());
        QCOMPARE(list.selectionModel()->selectedRows().size(), 1);
    }

    // Leaving "one" for "two" puts "one" first among the recent folders.
    void recentFoldersRememberWhatWasLeft() {
        QDir(m_music->path()).mkpath("one");
        QDir(m_music->path()).mkpath("two");
        open(path("one"));
        open(path("two"));
        QCOMPARE(m_ui->window->recentFolders().paths().value(0), path("one"));
    }

private:
    QString path(const QString& name) const { return m_music->filePath(name); }

    // The spy is made before openPath so that a scan finishing during the call still counts; the
    // wait fails after 10 s.
    void open(const QString& folder) {
        QSignalSpy finished(m_ui->window.get(), &app::TFormMain::scanFinished);
        m_ui->window->openPath(folder);
        QVERIFY(finished.wait(10000));
    }

    /// Selects every row and lets the commands follow the selection, as the event loop does.
    void selectAll() {
        m_ui->window->folderListView().selectAll();
        QCoreApplication::processEvents();
    }

    library::FileHandle file(int row) const { return m_ui->window->folderFiles().fileAt(row); }

    // One flag per row, in row order, for comparing against the expected lists.
    QList<bool> changedRows() const {
        QList<bool> changed;
        for (const library::FileHandle& f : m_ui->window->folderFiles().files())
            changed << f->Changed();
        return changed;
    }

    void selectOnly(int row) {
        testing::TestWindow::selectRow(m_ui->window->folderListView(), row);
    }

    /// Gives one file a genre on disk, as if it had been listed with it.
    void setGenreOfRow(int row, const QString& genre) {
        file(row)->set(tags::Field::GenreStr, genre);
        QVERIFY(file(row)->SaveTags().ok());
        file(row)->setChanged(false);
    }

    // Writes both tags to disk and then clears the changed mark, so the row starts clean and reads
    // the same when listed again.
    void setFieldsOfRow(int row, const QString& artist, const QString& title) {
        file(row)->set(tags::Field::Artist, artist);
        file(row)->set(tags::Field::Title, title);
        QVERIFY(file(row)->SaveTags().ok());
        file(row)->setChanged(false);
    }

    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_music;
    std::unique_ptr<testing::TestWindow> m_ui;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
