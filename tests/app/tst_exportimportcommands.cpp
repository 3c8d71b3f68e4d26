// The export, print and import commands of the main window: each opens its window on the
// right files, and an import into the open folder shows up in the list.
#include "fakeprompter.h"
#include "testsupport.h"

#include "app/commandset.h"
#include "app/exportimportcommands.h"
#include "app/filelistmodel.h"
#include "app/mainwindow.h"
#include "export/ui/exportwizardform.h"
#include "export/ui/formprinttemplates.h"
#include "import/ui/importwizard.h"
#include "settings/appcontext.h"
#include "tags/audiofile.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <QTreeView>

using testing::FakePrompter;

namespace {

template <typename Window> Window* shownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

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
    void initTestCase() {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath("config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_home.filePath("cache")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath("data")));
    }

    void init() {
        auto prompter = std::make_unique<FakePrompter>();
        prompter->leaveAnswer = FakePrompter::Answer::No;
        m_prompter = prompter.get();
        m_context = std::make_unique<settings::TAppContext>();
        m_window = std::make_unique<app::TFormMain>(*m_context, nullptr, std::move(prompter));
        m_window->options().setValue(QStringLiteral("chkCache"), false);
        m_window->setReady();
        m_music = std::make_unique<ScopedFixtureCopy>("mpeg/tagged-v1v2.mp3", "a.mp3");
        m_music->add("mpeg/tagged-v1.mp3", "b.mp3");
        m_music->add("mpeg/cbr32-noinfo.mp3", "c.mp3");
        QSignalSpy scanned(m_window.get(), &app::TFormMain::scanFinished);
        m_window->openPath(m_music->folder());
        QVERIFY(scanned.wait(10000));
        QCOMPARE(m_window->folderFiles().rowCount(), 3);
    }
    void cleanup() {
        m_window.reset();
        m_context.reset();
        m_music.reset();
    }

    void exportOpensTheWizardOnTheSelection() {
        const QStringList selected = selectRows({0, 2});
        m_window->commands().action(QStringLiteral("ActExport"))->trigger();
        auto* wizard = shownWindow<exporting::TExportWizardForm>();
        QVERIFY(wizard);
        QCOMPARE(pathsOf(wizard->files()), selected);
        // The list starts with the file name column, so the field list does too.
        QListWidgetItem* first = wizard->fieldList()->item(0);
        QCOMPARE(first->text(), QStringLiteral("Filename"));
        QCOMPARE(first->checkState(), Qt::Checked);
        wizard->reject();
        QTRY_VERIFY(!shownWindow<exporting::TExportWizardForm>());
    }

    void exportWithoutSelectionSaysSo() {
        m_window->folderListView().clearSelection();
        commands()->exportSelection();
        QCOMPARE(m_prompter->notices, QStringList{m_window->text(QStringLiteral("NoSelection"))});
        QVERIFY(!shownWindow<exporting::TExportWizardForm>());
    }

    void printShowsTheSelection() {
        const QStringList selected = selectRows({1, 2});
        m_window->commands().action(QStringLiteral("ActPrintTemplates"))->trigger();
        exporting::TFormPrintTemplates* window = commands()->printWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(pathsOf(window->files()), selected);
        QTRY_VERIFY(!window->isBuilding());
        QVERIFY(!window->pageText().isEmpty());
        const QStringList noPrinters{m_window->text(QStringLiteral("NoPrinters"))};
        QCOMPARE(m_prompter->notices,
                 QPrinterInfo::availablePrinters().isEmpty() ? noPrinters : QStringList());
        window->reject();
        QVERIFY(window->files().isEmpty()); // the rows are let go when it closes
    }

    void importIntoTheOpenFolderShowsInTheList() {
        QTemporaryDir card;
        QVERIFY(QFile::copy(QStringLiteral(VARLO_TEST_DATA "/mpeg/tagged-v1.mp3"),
                            card.filePath("new.mp3")));
        m_window->state().setValue(QStringLiteral("LastUsedFolderImport"), m_music->folder());
        m_window->commands().action(QStringLiteral("ActionImportData"))->trigger();
        auto* wizard = shownWindow<importing::TImportWizard>();
        QVERIFY(wizard);
        QCOMPARE(wizard->destination(), m_music->folder());
        wizard->setChecked(card.filePath("new.mp3"), true);
        QSignalSpy finished(wizard, &importing::TImportWizard::importFinished);
        wizard->next();
        wizard->next();
        QVERIFY(finished.wait(10000));
        QTRY_COMPARE(m_window->folderFiles().rowCount(), 4);
        wizard->accept();
        QTRY_VERIFY(!shownWindow<importing::TImportWizard>());
    }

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
        const auto at = [&](const QString& name) { return root.filePath(name); };
        QCOMPARE(
            app::TExportImportCommands::importDestination(at(lastUsed), at("documents"), at(music)),
            at(expected));
    }

private:
    app::TExportImportCommands* commands() const {
        return m_window->findChild<app::TExportImportCommands*>();
    }

    /// Selects the rows shown at `rows` and returns their files' paths in list order.
    QStringList selectRows(const QList<int>& rows) {
        QTreeView& view = m_window->folderListView();
        view.clearSelection();
        for (int row : rows)
            view.selectionModel()->select(view.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QStringList paths;
        for (const library::FileHandle& file : m_window->selectedFiles())
            paths << file->FilePath();
        return paths;
    }

    QTemporaryDir m_home;
    std::unique_ptr<settings::TAppContext> m_context;
    std::unique_ptr<app::TFormMain> m_window;
    std::unique_ptr<ScopedFixtureCopy> m_music;
    FakePrompter* m_prompter = nullptr;
};

QTEST_MAIN(TestExportImportCommands)
#include "tst_exportimportcommands.moc"
