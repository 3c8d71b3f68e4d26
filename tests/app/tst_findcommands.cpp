// The Find window over the main window's folder list, offscreen: its tabs and buttons, the
// messages at the end of the list, the selection it leaves, F3 and the stored histories.
#include "app/commandset.h"
#include "app/filelistmodel.h"
#include "app/findcommands.h"
#include "tags/audiofile.h"
#include "testwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

using testing::FakePrompter;

// Each test opens a fresh main window on three copies of one MPEG fixture, named a, b and c and
// sorted by name, so rows 0 to 2 hold a.mp3, b.mp3 and c.mp3. The prompter answers No and keeps
// every notice it shows.
class TestFindCommands : public QObject {
    Q_OBJECT
private slots:
    // Points home at a temporary folder once, so stored settings and histories stay out of the
    // real home.
    void initTestCase() { testing::useHome(m_home); }

    void init() {
        m_ui = std::make_unique<testing::TestWindow>(FakePrompter::Answer::No);
        for (const char* history : {"Find", "Replace"}) // the store outlives each test
            m_ui->context->store().writeControl("TFormFind", history, QString());
        m_music = std::make_unique<ScopedFixtureCopy>("mpeg/cbr32-44k-stereo.mp3", "a.mp3");
        m_music->add("mpeg/cbr32-44k-stereo.mp3", "b.mp3");
        m_music->add("mpeg/cbr32-44k-stereo.mp3", "c.mp3");
        // The spy exists before openPath, so a scan that ends quickly is not missed; the wait
        // gives up after ten seconds.
        QSignalSpy scanned(m_ui->window.get(), &app::TFormMain::scanFinished);
        m_ui->window->openPath(m_music->folder());
        QVERIFY(scanned.wait(10000));
        QCOMPARE(files().rowCount(), 3);
        // Sorting by the name column fixes the row order the expected names below rely on.
        m_ui->window->sortByColumnClick(0);
    }
    void cleanup() {
        // The window is released before the copied folder it has open.
        m_ui.reset();
        m_music.reset();
    }

    void findNextShowsTheMatchAndReplaceChangesIt() {
        setTitles({"x zz", "zz", "b"});
        open("ActFind", "zz");
        click("FindNext");
        QCOMPARE(currentRow(), 0);
        QLineEdit* title = form()->findChild<QLineEdit*>("Result1");
        QCOMPARE(title->text(), "x zz");
        // The first match, "x zz", is in row 0, and the result line selects the matched text: from
        // position 2, two characters.
        QCOMPARE(title->selectionStart(), 2);
        QCOMPARE(title->selectedText(), "zz");

        open("ActReplace", "zz");
        form()->findChild<QComboBox*>("Replace")->setEditText("y");
        QVERIFY(form()->findChild<QPushButton*>("ReplaceButton")->isEnabled());
        click("ReplaceButton");
        QCOMPARE(files().fileAt(0)->get(tags::Field::Title), "x y");
        // After replacing, the current row moves on to the next match, "zz" in row 1, and the
        // replacement makes one undo group.
        QCOMPARE(currentRow(), 1);
        QCOMPARE(m_ui->window->undoList().groupCount(), 1);
    }

    void endOfTheListIsSaidPerTab_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("find") << "ActFind"
                              << "FindNext"
                              << QStringList{"The search reached the end of the list."};
        // Three replacements from two rows: row 0 holds "zz" twice, so the count is per
        // occurrence, not per row.
        QTest::newRow("replace all counts every replacement")
            << "ActReplace"
            << "ReplaceAll"
            << QStringList{"The search reached the end of the list: 3 replacement(s) made."};
        QTest::newRow("select says nothing") << "ActSelect"
                                             << "SelectAll" << QStringList{};
    }
    void endOfTheListIsSaidPerTab() {
        QFETCH(QString, command);
        QFETCH(QString, button);
        QFETCH(QStringList, notices);
        setTitles({"zz zz", "b", "zz"});
        // Find looks for text no title holds, so one click reaches the end; the other tabs search
        // for "zz".
        open(command, button == "FindNext" ? "nowhere" : "zz");
        click(button);
        QCOMPARE(m_ui->prompter->notices, notices);
    }

    void replaceAllIsOneUndoGroup() {
        setTitles({"zz zz", "b", "zz"});
        open("ActReplace", "zz");
        click("FindNext");
        click("FindNext");
        click(
            "FindNext"); // the position stands in the last row: Replace All still starts at the top
        form()->findChild<QComboBox*>("Replace")->setEditText("q");
        click("ReplaceAll");
        QCOMPARE(titles(), QStringList({"q q", "b", "q"}));
        // All three replacements, over two rows, form a single undo group, and one undo restores
        // every title.
        QCOMPARE(m_ui->window->undoList().groupCount(), 1);
        m_ui->window->undoLast();
        QCOMPARE(titles(), QStringList({"zz zz", "b", "zz"}));
    }

    void selectAllSelectsEveryMatchAndCloses() {
        setTitles({"zz", "b", "zz"});
        // Row 1 is selected first; Select All replaces that selection with the matching rows
        // alone.
        testing::TestWindow::selectRow(m_ui->window->folderListView(), 1);
        open("ActSelect", "zz");
        QVERIFY(!form()->findChild<QPushButton*>("FindNext")->isVisible());
        click("SelectAll");
        QCOMPARE(selectedNames(), QStringList({"a.mp3", "c.mp3"}));
        // Select All also closes the window.
        QVERIFY(!form()->isVisible());
    }

    void closeLeavesTheMatchRowSelected_data() {
        QTest::addColumn<bool>("global");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("global: only the match row") << true << QStringList{"b.mp3"};
        QTest::newRow("selected items: selection kept") << false << QStringList{"b.mp3", "c.mp3"};
    }
    void closeLeavesTheMatchRowSelected() {
        QFETCH(bool, global);
        QFETCH(QStringList, selected);
        setTitles({"x", "zz", "x"});
        // Rows 1 and 2, b and c, are selected before searching; the only match is the "zz" in row
        // 1.
        m_ui->window->folderListView().selectionModel()->select(
            QItemSelection(files().index(1, 0), files().index(2, 0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        open("ActFind", "zz");
        // On close, a global search leaves just the match row selected, while a search in the
        // selection keeps that selection.
        form()->findChild<QRadioButton*>(global ? "Global" : "SelectedItems")->setChecked(true);
        click("FindNext");
        click("Close");
        QCOMPARE(selectedNames(), selected);
    }

    void f3GoesToTheNextRowWithAMatch() {
        setTitles({"zz zz", "b", "zz"});
        QAction* f3 = m_ui->window->commands().action("ActFindNext");
        f3->trigger(); // before the window was ever opened: nothing
        // F3 before any Find does not create the window, so form() stays null.
        QVERIFY(!finder().form());
        open("ActFind", "zz");
        click("FindNext");
        click("Close");
        // With the position at row 0 and the window closed, F3 moves to the next row with a match,
        // row 2.
        f3->trigger();
        QCOMPARE(selectedNames(), QStringList{"c.mp3"});
    }

    void sortingForgetsThePosition() {
        setTitles({"zz", "b", "zz"});
        open("ActFind", "zz");
        click("FindNext");
        QVERIFY(finder().search().hasMatch());
        m_ui->window->sortByColumnClick(0);
        // Resorting drops the remembered match.
        QVERIFY(!finder().search().hasMatch());
    }

    void badPatternShowsItsErrorAndOffset() {
        open("ActFind", "ab(");
        // The text is typed before the box is ticked, so the error must also appear when the
        // option changes.
        form()->findChild<QCheckBox*>("RegularExpression")->setChecked(true);
        QLabel* error = form()->findChild<QLabel*>("PatternError");
        QVERIFY(!error->isHidden());
        // The pattern "ab(" is three characters long and the error points at offset 3, its end.
        QVERIFY2(error->text().endsWith("(at offset 3)"), qPrintable(error->text()));
        form()->findChild<QComboBox*>("Find")->setEditText("ab");
        QVERIFY(error->isHidden());
    }

    void historiesAreStoredAndTheLastOneShown() {
        open("ActFind", "first");
        click("FindNext");
        form()->findChild<QComboBox*>("Find")->setEditText("second");
        click("FindNext");
        // The second text is searched twice but stored once.
        click("FindNext");
        click("Close");
        const std::optional<QVariant> stored =
            m_ui->context->store().readControl("TFormFind", "Find");
        QVERIFY(stored);
        // Entries are joined with CRLF, oldest first, and are stored by the time the window has
        // closed.
        QCOMPARE(stored->toString(), "first\r\nsecond");
        m_ui->window->commands().action("ActFind")->trigger();
        QCOMPARE(form()->findChild<QComboBox*>("Find")->currentText(), "second");
    }

    void historyKeepsEachEntryOnceAndDropsTheOldest_data() {
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("new entry at the end") << QStringList{"a"} << "b" << QStringList{"a", "b"};
        QTest::newRow("known entry stays where it is")
            << QStringList{"a", "b"} << "a" << QStringList{"a", "b"};
        QTest::newRow("beyond the limit the oldest goes")
            << QStringList{"a", "b", "c"} << "d" << QStringList{"b", "c", "d"};
    }
    void historyKeepsEachEntryOnceAndDropsTheOldest() {
        QFETCH(QStringList, history);
        QFETCH(QString, entry);
        QFETCH(QStringList, after);
        QCOMPARE(app::withHistoryEntry(history, entry, 3), after);
    }

private:
    app::TFileListModel& files() { return m_ui->window->folderFiles(); }
    // Dereferences the window's TFindCommands child; findChild returns null when there is none.
    app::TFindCommands& finder() { return *m_ui->window->findChild<app::TFindCommands*>(); }
    // Null until a command first opens the window, as the F3 test checks.
    app::TFormFind* form() { return finder().form(); }

    // Sets titles from row 0 down; the list needs at least as many rows as titles.
    void setTitles(const QStringList& titles) {
        for (int row = 0; row < titles.size(); ++row)
            files().fileAt(row)->set(tags::Field::Title, titles[row]);
    }
    QStringList titles() {
        QStringList result;
        for (int row = 0; row < files().rowCount(); ++row)
            result << files().fileAt(row)->get(tags::Field::Title);
        return result;
    }
    /// Runs a command that opens the window and types the find text.
    void open(const QString& command, const QString& find) {
        m_ui->window->commands().action(command)->trigger();
        QVERIFY(form() && form()->isVisible());
        form()->findChild<QComboBox*>("Find")->setEditText(find);
    }
    void click(const QString& button) {
        QPushButton* target = form()->findChild<QPushButton*>(button);
        QVERIFY2(target, qPrintable(button));
        target->click();
    }
    int currentRow() { return m_ui->window->folderListView().currentIndex().row(); }
    // The base names of the files the window reports as selected.
    QStringList selectedNames() {
        QStringList names;
        for (const library::FileHandle& file : m_ui->window->selectedFiles())
            names << QFileInfo(file->FilePath()).fileName();
        return names;
    }

    QTemporaryDir m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
    std::unique_ptr<ScopedFixtureCopy> m_music;
};

QTEST_MAIN(TestFindCommands)
#include "tst_findcommands.moc"
