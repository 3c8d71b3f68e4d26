// Copy Tag and Paste Tag through the system clipboard, tag removal and "Select files
// without ...", driven through the main window's commands offscreen.
#include "app/commandset.h"
#include "app/filelistmodel.h"
#include "app/pastespecialform.h"
#include "operations/tagclipboard.h"
#include "tags/audiofile.h"
#include "testwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using testing::FakePrompter;

class TestQuickCommands : public QObject {
    Q_OBJECT
private slots:
    // One temporary home serves all tests and is set before the first window is made.
    void initTestCase() { testing::useHome(m_home); }

    // Each test gets a new window whose prompter answers No. Three files are copied, a.mp3 from
    // the v1+v2 fixture, b.mp3 from the plain sample and c.mp3 from the v1 fixture, and opened as
    // three rows.
    void init() {
        m_ui = std::make_unique<testing::TestWindow>(FakePrompter::Answer::No);
        m_music = std::make_unique<ScopedFixtureCopy>("mpeg/tagged-v1v2.mp3", "a.mp3");
        m_music->add("mpeg/cbr32-44k-stereo.mp3", "b.mp3");
        m_music->add("mpeg/tagged-v1.mp3", "c.mp3");
        QCOMPARE(m_ui->openFolder(m_music->folder()), 3);
    }
    void cleanup() {
        m_ui.reset();
        m_music.reset();
    }

    // Copy Tag puts a's tag on the clipboard under its own MIME type and as readable text. Once
    // row 1 is selected, Paste Tag gives b the artist of a.
    void copyAndPasteGoThroughTheClipboard() {
        testing::TestWindow::selectRow(m_ui->window->folderListView(), 0);
        command("ActionCopyTag")->trigger();
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(operations::kTagMimeType));
        QVERIFY(data->text().contains("Artist: Artist v2\n"));
        testing::TestWindow::selectRow(m_ui->window->folderListView(), 1);
        QAction* paste = command("ActionPasteTag");
        // The action's enabled state is polled rather than read at once after the selection
        // change.
        QTRY_VERIFY(paste->isEnabled());
        paste->trigger();
        const library::FileHandle b = m_ui->window->folderFiles().fileAt(1);
        QCOMPARE(b->get(tags::Field::Artist), QString("Artist v2"));
        QVERIFY(b->Changed());
        // Another program's text on the clipboard is no tag.
        QGuiApplication::clipboard()->setText("Artist: someone");
        QTRY_VERIFY(!paste->isEnabled());
    }

    // Clipboard data carrying the tag MIME type is still checked entry by entry. The title string
    // is pasted, while the entry with a numeric value and the unknown key leave b's artist empty.
    void pastedJsonIsUntrusted() {
        auto* data = new QMimeData;
        data->setData(operations::kTagMimeType, "{\"#Art\":7,\"#Tit\":\"Pasted\",\"#Zzz\":\"x\"}");
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        testing::TestWindow::selectRow(m_ui->window->folderListView(), 1);
        QTRY_VERIFY(command("ActionPasteTag")->isEnabled());
        command("ActionPasteTag")->trigger();
        const library::FileHandle b = m_ui->window->folderFiles().fileAt(1);
        QCOMPARE(b->get(tags::Field::Title), QString("Pasted"));
        QCOMPARE(b->get(tags::Field::Artist), QString());
    }

    // With one target file, column 2 of the field list (the destination's values) is shown; with
    // two targets it is hidden.
    void pasteSpecialPastesTheTickedFields_data() {
        QTest::addColumn<QList<int>>("targets");
        QTest::addColumn<bool>("destinationShown");
        QTest::newRow("one file: both columns") << QList<int>{1} << true;
        QTest::newRow("many files: source only") << QList<int>{1, 2} << false;
    }
    void pasteSpecialPastesTheTickedFields() {
        QFETCH(QList<int>, targets);
        QFETCH(bool, destinationShown);
        testing::TestWindow::selectRow(m_ui->window->folderListView(), 0);
        command("ActionCopyTag")->trigger();
        QItemSelectionModel* selection = m_ui->window->folderListView().selectionModel();
        selection->clearSelection();
        for (int row : targets)
            selection->select(m_ui->window->folderFiles().index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QTRY_VERIFY(command("ActionPasteSpecial")->isEnabled());
        QStringList unwritable;
        bool shown = false;
        // trigger() below does not return until the dialog closes, so these checks run from a zero
        // timer inside its modal loop. Rows without a check box are collected, and only Title is
        // ticked.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<app::TFormPasteSpecial*>(QApplication::activeModalWidget());
            QVERIFY(form);
            QTreeWidget& fields = form->fieldList();
            shown = !fields.isColumnHidden(2);
            for (int i = 0; i < fields.topLevelItemCount(); ++i) {
                QTreeWidgetItem* line = fields.topLevelItem(i);
                if (!(line->flags() & Qt::ItemIsUserCheckable))
                    unwritable << line->text(0);
                else
                    line->setCheckState(0, line->text(0) == "Title" ? Qt::Checked : Qt::Unchecked);
            }
            // Accepting ends the modal loop and lets trigger() return.
            form->accept();
        });
        command("ActionPasteSpecial")->trigger();
        QCOMPARE(shown, destinationShown);
        // Bitrate, Length and Tempo are listed without a check box, so they cannot be pasted.
        QCOMPARE(unwritable, QStringList({"Bitrate", "Length", "Tempo"}));
        for (int row : targets) {
            const library::FileHandle file = m_ui->window->folderFiles().fileAt(row);
            QCOMPARE(file->get(tags::Field::Title), QString("Title v2"));
            // Artist is left unpasted because only Title was ticked.
            QVERIFY(file->get(tags::Field::Artist) != QString("Artist v2"));
            QVERIFY(file->Changed());
        }
    }

    // By these rows, b.mp3 lacks artist, title and both tags, and c.mp3 lacks only ID3v2. Each
    // command narrows the full selection to those files.
    void selectFilesWithout_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("artist") << "SelectWoArtist" << QStringList{"b.mp3"};
        QTest::newRow("title") << "SelectWoTitle" << QStringList{"b.mp3"};
        QTest::newRow("ID3v1") << "SelectWoID31" << QStringList{"b.mp3"};
        QTest::newRow("ID3v2") << "SelectWoID32" << QStringList{"b.mp3", "c.mp3"};
    }
    void selectFilesWithout() {
        QFETCH(QString, command);
        QFETCH(QStringList, selected);
        m_ui->window->folderListView().selectAll();
        m_ui->window->commands().action(command)->trigger();
        QStringList names;
        for (const library::FileHandle& file : m_ui->window->selectedFiles())
            names << QFileInfo(file->FilePath()).fileName();
        QCOMPARE(names, selected);
    }

    // Removing ID3v2 from a.mp3 adds one undo group and leaves ID3v1 alone. It marks the ID3v2 tag
    // modified so the removal is written on save, and undo brings the tag back.
    void removeId3v2MarksTheTagForWriting() {
        testing::TestWindow::selectRow(m_ui->window->folderListView(), 0);
        QAction* remove = command("ID32Remove");
        QTRY_VERIFY(remove->isEnabled());
        const int groups = m_ui->window->undoList().groupCount();
        remove->trigger();
        QCOMPARE(m_ui->window->undoList().groupCount(), groups + 1);
        const library::FileHandle a = m_ui->window->folderFiles().fileAt(0);
        QVERIFY(!a->Ver2());
        QVERIFY(a->Ver1());
        QVERIFY(a->ID3v2().modified);
        QVERIFY(a->Changed());
        m_ui->window->undoLast();
        QVERIFY(a->Ver2());
    }

private:
    // Looks a command up by name in the window's command set.
    QAction* command(const char* name) {
        return m_ui->window->commands().action(QLatin1String(name));
    }

    QTemporaryDir m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
    std::unique_ptr<ScopedFixtureCopy> m_music;
};

QTEST_MAIN(TestQuickCommands)
#include "tst_quickcommands.moc"
