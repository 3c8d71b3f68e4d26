// The template menus of the main window, filled from the template store.
#include "app/commandset.h"
#include "app/filelistmodel.h"
#include "app/templatemenus.h"
#include "operations/templatestore.h"
#include "operations/ui/templatemanagerform.h"
#include "tags/audiofile.h"
#include "testwindow.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using testing::FakePrompter;

namespace {

// Turns a menu into comparable text. A separator becomes "-" and a checked entry gets " [x]".
// Action text keeps its "&&" escaping and any "\tCtrl+R" shortcut part.
QStringList captions(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + (action->isChecked() ? " [x]" : ""));
    return texts;
}

/// The entry that opens the template manager ends every template menu.
const QStringList kManagerEntry = {"-", "Define templates..."};

/// The open template manager of the window, if any.
operations::TTemplateManagerForm* managerOf(app::TFormMain& window) {
    // Returns nullptr when no manager is open, which the tests check with QVERIFY.
    return window.findChild<operations::TTemplateManagerForm*>();
}

/// Stores the selected rename template as an earlier run of the program left it.
void storeSelectedRename(const QString& value) {
    // Saves the state the same way the program does, so the next TestWindow reads the value when
    // it starts.
    settings::TAppContext context;
    context.state().setValue("DefaultTemplateRename", value);
    context.saveWindowState();
}

} // namespace

class TestTemplateMenus : public QObject {
    Q_OBJECT
private slots:
    // Points home at m_home and rewrites the store before every test. The old .bak is removed
    // first so that backup checks see only what the current test produced. A "-=" line is a
    // separator entry.
    void init() {
        testing::useHome(m_home);
        m_store = operations::TTemplateStore::defaultPath();
        QFile::remove(m_store + ".bak");
        QVERIFY(writeBytes(m_store, "<!Rename!>A & B=#Art\n<!Rename!>-=\n<!Rename!>Second=#Tit\n"
                                    "<!Swap!>Artist & Title;=#Art & #Tit;\n"));
    }

    void menusShowTheStoreAndTheSelection_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("rename");
        // The Ctrl+R shortcut sits on the selected entry, or on the first one when nothing is
        // selected. A stored name matches whatever its case.
        QTest::newRow("nothing selected: the first entry shows the shortcut")
            << "" << QStringList{"A && B\tCtrl+R", "-", "Second"} + kManagerEntry;
        QTest::newRow("selected by its stored name, any case")
            << "a & b" << QStringList{"A && B\tCtrl+R [x]", "-", "Second"} + kManagerEntry;
        QTest::newRow("the second entry")
            << "Second" << QStringList{"A && B", "-", "Second\tCtrl+R [x]"} + kManagerEntry;
    }
    void menusShowTheStoreAndTheSelection() {
        QFETCH(QString, selected);
        QFETCH(QStringList, rename);
        storeSelectedRename(selected);
        testing::TestWindow ui(FakePrompter::Answer::No);
        QCOMPARE(captions(ui.window->commands().templateMenu("ActRename")), rename);
        // A name holding "&" keeps its check mark.
        QCOMPARE(ui.window->state().value("DefaultTemplateSwap").toString(), QString());
    }

    // An older run stored raw template text instead of a name. On start it is added to the store
    // under a generated name, which is selected and shown fourth in the menu. The previous store
    // is kept byte for byte in .bak.
    void oldTemplateTextBecomesASelectedTemplate() {
        storeSelectedRename("#Tit (#Yea)");
        testing::TestWindow ui(FakePrompter::Answer::No);
        QCOMPARE(ui.window->state().value("DefaultTemplateRename").toString(),
                 QString("Title (Year)"));
        QCOMPARE(captions(ui.window->commands().templateMenu("ActRename")).at(3),
                 QString("Title (Year)\tCtrl+R [x]"));
        QVERIFY(fileBytes(m_store).contains("<!Rename!>Title (Year)=#Tit (#Yea)\n"));
        QCOMPARE(fileBytes(m_store + ".bak"),
                 QByteArray("<!Rename!>A & B=#Art\n<!Rename!>-=\n<!Rename!>Second=#Tit\n"
                            "<!Swap!>Artist & Title;=#Art & #Tit;\n"));
    }

    // Triggering "Second" (#Tit) renames the file and makes that entry the selected one. After
    // undo, the plain ActRename command runs the selected entry again and gives the same name.
    void commandRunsTheSelectedEntry() {
        storeSelectedRename("");
        testing::TestWindow ui(FakePrompter::Answer::No);
        ScopedFixtureCopy music("mpeg/tagged-v1v2.mp3", "a.mp3");
        QSignalSpy scanned(ui.window.get(), &app::TFormMain::scanFinished);
        ui.window->openPath(music.folder());
        // Waits up to 10 s for the folder scan, because the file list is empty until it finishes.
        QVERIFY(scanned.wait(10000));
        ui.window->folderListView().selectAll();
        QMenu* menu = ui.window->commands().templateMenu("ActRename");
        menu->actions().at(2)->trigger();
        const library::FileHandle file = ui.window->folderFiles().fileAt(0);
        QCOMPARE(file->FileName(), QString("Title v2"));
        QCOMPARE(captions(menu).at(2), QString("Second\tCtrl+R [x]"));
        ui.window->undoLast();
        ui.window->commands().action("ActRename")->trigger();
        QCOMPARE(file->FileName(), QString("Title v2"));
    }

    void defineTemplatesOpensTheManagerOnItsTab_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("section");
        QTest::newRow("restructure") << "ActRestructure" << 0;
        QTest::newRow("generate tag") << "ActGenerateTag" << 2;
        QTest::newRow("extract") << "ActExtract" << 4;
    }
    void defineTemplatesOpensTheManagerOnItsTab() {
        QFETCH(QString, command);
        QFETCH(int, section);
        testing::TestWindow ui(FakePrompter::Answer::No);
        QMenu* menu = ui.window->commands().templateMenu(command);
        // Reachable with nothing open, when no template can run.
        QVERIFY(menu->menuAction()->isEnabled());
        // The last action is always the manager entry "Define templates...".
        QAction* define = menu->actions().last();
        QVERIFY(define->isEnabled());
        define->trigger();
        operations::TTemplateManagerForm* manager = managerOf(*ui.window);
        QVERIFY(manager);
        QCOMPARE(int(manager->section()), section);
        manager->reject();
    }

    // Finds the toolbar button that carries ActSwap and emits its context-menu signal by hand.
    // This must open the manager on the Swap section, with the stored Swap template listed first.
    void rightClickOnATemplateButtonOpensItsTab() {
        testing::TestWindow ui(FakePrompter::Answer::No);
        QAction* swap = ui.window->commands().action("ActSwap");
        QToolButton* button = nullptr;
        for (QToolButton* candidate : ui.window->findChildren<QToolButton*>())
            if (candidate->defaultAction() == swap)
                button = candidate;
        QVERIFY(button);
        QCOMPARE(button->contextMenuPolicy(), Qt::CustomContextMenu);
        emit button->customContextMenuRequested(QPoint(2, 2));
        QVERIFY(managerOf(*ui.window));
        QCOMPARE(managerOf(*ui.window)->section(), operations::TemplateSection::Swap);
        QCOMPARE(managerOf(*ui.window)->list().item(0)->text(), QString("Artist & Title;"));
    }

    // Renames "Second" and moves it up one place, past the separator. OK must write the store in
    // the new order, refresh the open menu, keep the previous store in .bak and show no notice.
    void okWritesTheStoreAndRefreshesTheMenus() {
        testing::TestWindow ui(FakePrompter::Answer::No);
        const QByteArray before = fileBytes(m_store);
        QMenu* menu = ui.window->commands().templateMenu("ActRename");
        menu->actions().last()->trigger();
        operations::TTemplateManagerForm* manager = managerOf(*ui.window);
        manager->list().item(2)->setText("second");
        manager->list().setCurrentRow(2);
        manager->moveTemplate(-1);
        manager->accept();
        QCOMPARE(captions(menu), (QStringList{"A && B\tCtrl+R", "second", "-"} + kManagerEntry));
        QCOMPARE(fileBytes(m_store),
                 QByteArray("<!Rename!>A & B=#Art\n<!Rename!>second=#Tit\n<!Rename!>-=\n"
                            "<!Swap!>Artist & Title;=#Art & #Tit;\n"));
        QCOMPARE(fileBytes(m_store + ".bak"), before);
        QVERIFY(ui.prompter->notices.isEmpty());
    }

    // A deletion followed by Cancel must leave the menu and the store as they were and create no
    // backup.
    void cancelLeavesTheStore() {
        testing::TestWindow ui(FakePrompter::Answer::No);
        const QByteArray before = fileBytes(m_store);
        QMenu* menu = ui.window->commands().templateMenu("ActRename");
        const QStringList shown = captions(menu);
        menu->actions().last()->trigger();
        operations::TTemplateManagerForm* manager = managerOf(*ui.window);
        manager->deleteTemplate();
        manager->reject();
        QCOMPARE(captions(menu), shown);
        QCOMPARE(fileBytes(m_store), before);
        QVERIFY(!QFile::exists(m_store + ".bak"));
    }

    void aDamagedStoreWithoutBackupShowsOnlyTheManagerEntry() {
        // An old binary store cut inside its record count cannot be converted.
        QVERIFY(writeBytes(m_store, QByteArray("LVF\x05", 4)));
        testing::TestWindow ui(FakePrompter::Answer::No);
        // With no templates loaded, the manager entry appears without a separator in front of it.
        QCOMPARE(captions(ui.window->commands().templateMenu("ActRename")),
                 QStringList{"Define templates..."});
        QCOMPARE(captions(ui.window->commands().templateMenu("ActGenerateTag")),
                 (QStringList{"&Automatic", "-", "-", "Define templates..."}));
        QCOMPARE(ui.prompter->notices.size(), 1);
        // The unreadable store is kept under the ".damaged" name, and the user gets exactly one
        // notice.
        QVERIFY(QFile::exists(m_store + ".damaged"));
    }

private:
    // One home folder serves the whole test object; init rewrites the store in it before each
    // test.
    QTemporaryDir m_home;
    QString m_store;
};

QTEST_MAIN(TestTemplateMenus)
#include "tst_templatemenus.moc"
