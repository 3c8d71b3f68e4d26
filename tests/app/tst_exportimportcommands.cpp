// The export, print and import commands of the main window: each opens its window on the
// right files, and an import into the open folder shows up in the list.
#include "testsupport.h"
#include "testwindow.h"

#include "app/commandset.h"
#include "app/exportimportcommands.h"
#include "app/filelistmodel.h"
#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/startwizard.h"
#include "export/ui/exportwizardform.h"
#include "export/ui/formprinttemplates.h"
#include "import/ui/importwizard.h"
#include "settings/appcontext.h"
#include "tags/audiofile.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

using testing::FakePrompter;

namespace {

// Only visible windows count, so a window that has been closed but not yet deleted already reads
// as gone; returns the first match, or nullptr when there is none.
template <typename Window> Window* shownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Keeps the order of files, so comparing with selectRows checks order as well as membership.
QStringList pathsOf(const QList<tags::TMP3*>& files) {
    QStringList paths;
    for (tags::TMP3* file : files)
        paths << file->FilePath();
    return paths;
}

} // namespace

class TestExportImportCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs once: all tests in this class share one home folder.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
    }

    // The prompter answers No to every question, and the fixture folder holds three files, so each
    // test starts with three rows listed.
    void init() {
        m_ui = std::make_unique<testing::TestWindow>(FakePrompter::Answer::No);
        m_music = std::make_unique<ScopedFixtureCopy>("mpeg/tagged-v1v2.mp3", "a.mp3");
        m_music->add("mpeg/tagged-v1.mp3", "b.mp3");
        m_music->add("mpeg/cbr32-noinfo.mp3", "c.mp3");
        QCOMPARE(m_ui->openFolder(m_music->folder()), 3);
    }
    // The window is released first, while the folder it has open still exists.
    void cleanup() {
        m_ui.reset();
        m_music.reset();
    }

    void exportOpensTheWizardOnTheSelection() {
        // Rows 0 and 2 skip the middle row, so the wizard must get exactly the chosen files and
        // not the whole folder.
        const QStringList selected = selectRows({0, 2});
        m_ui->window->commands().action(QStringLiteral("ActExport"))->trigger();
        auto* wizard = shownWindow<exporting::TExportWizardForm>();
        QVERIFY(wizard);
        QCOMPARE(pathsOf(wizard->files()), selected);
        // The list starts with the file name column, so the field list does too.
        QListWidgetItem* first = wizard->fieldList()->item(0);
        QCOMPARE(first->text(), QStringLiteral("Filename"));
        QCOMPARE(first->checkState(), Qt::Checked);
        wizard->reject();
        // Polled, because the wizard may be hidden after reject returns.
        QTRY_VERIFY(!shownWindow<exporting::TExportWizardForm>());
    }

    void exportWithoutSelectionSaysSo() {
        m_ui->window->folderListView().clearSelection();
        // Called directly with nothing selected: exactly one notice, the NoSelection text, is
        // expected, and no wizard opens.
        commands()->exportSelection();
        QCOMPARE(m_ui->prompter->notices,
                 QStringList{m_ui->window->text(QStringLiteral("NoSelection"))});
        QVERIFY(!shownWindow<exporting::TExportWizardForm>());
    }

    void printShowsTheSelection() {
        const QStringList selected = selectRows({1, 2});
        m_ui->window->commands().action(QStringLiteral("ActPrintTemplates"))->trigger();
        // The print window is taken from the commands object rather than by scanning top-level
        // widgets.
        exporting::TFormPrintTemplates* window = commands()->printWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(pathsOf(window->files()), selected);
        // The page text is read only once building has stopped.
        QTRY_VERIFY(!window->isBuilding());
        QVERIFY(!window->pageText().isEmpty());
        // The expected notices depend on the machine: one NoPrinters notice when no printer is
        // installed, none otherwise.
        const QStringList noPrinters{m_ui->window->text(QStringLiteral("NoPrinters"))};
        QCOMPARE(m_ui->prompter->notices,
                 QPrinterInfo::availablePrinters().isEmpty() ? noPrinters : QStringList());
        window->reject();
        QVERIFY(window->files().isEmpty()); // the rows are let go when it closes
    }

    void importIntoTheOpenFolderShowsInTheList() {
        // This temporary folder stands as the import source, holding one file, new.mp3.
        QTemporaryDir card;
        QVERIFY(QFile::copy(QStringLiteral(VARLO_TEST_DATA "/mpeg/tagged-v1.mp3"),
                            card.filePath("new.mp3")));
        // Setting the last used import folder to the open folder makes it the wizard's
        // destination, so the import lands in the list on show.
        m_ui->window->state().setValue(QStringLiteral("LastUsedFolderImport"), m_music->folder());
        m_ui->window->commands().action(QStringLiteral("ActionImportData"))->trigger();
        auto* wizard = shownWindow<importing::TImportWizard>();
        QVERIFY(wizard);
        QCOMPARE(wizard->destination(), m_music->folder());
        wizard->setChecked(card.filePath("new.mp3"), true);
        QSignalSpy finished(wizard, &importing::TImportWizard::importFinished);
        // Two steps forward start the import; it may take up to 10 seconds, and the list must then
        // grow from 3 rows to 4.
        wizard->next();
        wizard->next();
        QVERIFY(finished.wait(10000));
        QTRY_COMPARE(m_ui->window->folderFiles().rowCount(), 4);
        wizard->accept();
        QTRY_VERIFY(!shownWindow<importing::TImportWizard>());
    }

    void startAssistantOpensTheImport() {
        app::TStartWizard* assistant = app::openStartAssistant(*m_ui->window, *m_ui->context);
        QPushButton* importButton = nullptr;
        // The button is found by its visible text; if several match, the last one is kept.
        for (QPushButton* button : assistant->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Import Data CD"))
                importButton = button;
        QVERIFY(importButton && importButton->isEnabled());
        importButton->click();
        auto* wizard = shownWindow<importing::TImportWizard>();
        QVERIFY(wizard);
        QTRY_VERIFY(!shownWindow<app::TStartWizard>());
        wizard->reject();
    }

    // Each row names folders under a temporary root, where "gone" is never created. A last used
    // folder that exists wins ("chosen"); a missing one falls back to music ("chosen folder
    // gone"). A last used folder equal to documents counts as never chosen, giving music, and with
    // music missing documents is left.
    void importDestinationPrefersTheUsersChoice_data() {
        QTest::addColumn<QString>("lastUsed");
        QTest::addColumn<QString>("music");
        QTest::addColumn<QString>("expected");
        QTest::newRow("chosen before") << "chosen"
                                       << "music"
                                       << "chosen";
        QTest::newRow("never chosen") << "documents"
                                      << "music"
                                      << "music";
        QTest::newRow("chosen folder gone") << "gone"
                                            << "music"
                                            << "music";
        QTest::newRow("no music folder") << "documents"
                                         << "gone"
                                         << "documents";
    }
    void importDestinationPrefersTheUsersChoice() {
        QFETCH(QString, lastUsed);
        QFETCH(QString, music);
        QFETCH(QString, expected);
        QTemporaryDir root;
        for (const char* folder : {"chosen", "documents", "music"})
            QVERIFY(QDir(root.path()).mkdir(QLatin1String(folder)));
        // Maps a name to its full path under root, so expected and actual values compare as full
        // paths.
        const auto at = [&](const QString& name) { return root.filePath(name); };
        QCOMPARE(
            app::TExportImportCommands::importDestination(at(lastUsed), at("documents"), at(music)),
            at(expected));
    }

private:
    // Looked up on each call rather than kept, so it always follows the current window.
    app::TExportImportCommands* commands() const {
        return m_ui->window->findChild<app::TExportImportCommands*>();
    }

    /// Selects the rows shown at `rows` and returns their files' paths in list order.
    QStringList selectRows(const QList<int>& rows) {
        QTreeView& view = m_ui->window->folderListView();
        view.clearSelection();
        // The Rows flag selects the whole row, and the paths are read back from the window's
        // selection, not built from the row numbers given.
        for (int row : rows)
            view.selectionModel()->select(view.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList paths;
        for (const library::FileHandle& file : m_ui->window->selectedFiles())
            paths << file->FilePath();
        return paths;
    }

    // Made once and kept for the whole class; the window and the music folder are remade per test.
    QTemporaryDir m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
    std::unique_ptr<ScopedFixtureCopy> m_music;
};

QTEST_MAIN(TestExportImportCommands)
#include "tst_exportimportcommands.moc"
