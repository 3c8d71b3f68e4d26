// The template menus of the main window, filled from the template store.
#include "app/commandset.h"
#include "app/filelistmodel.h"
#include "operations/templatestore.h"
#include "tags/audiofile.h"
#include "testwindow.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using testing::FakePrompter;

namespace {

QStringList captions(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + (action->isChecked() ? " [x]" : ""));
    return texts;
}

/// Stores the selected rename template as an earlier run of the program left it.
void storeSelectedRename(const QString& value) {
    settings::TAppContext context;
    context.state().setValue("DefaultTemplateRename", value);
    context.saveWindowState();
}

} // namespace

class TestTemplateMenus : public QObject {
    Q_OBJECT
private slots:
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
        QTest::newRow("nothing selected: the first entry shows the shortcut")
            << "" << QStringList{"A && B\tCtrl+R", "-", "Second"};
        QTest::newRow("selected by its stored name, any case")
            << "a & b" << QStringList{"A && B\tCtrl+R [x]", "-", "Second"};
        QTest::newRow("the second entry")
            << "Second" << QStringList{"A && B", "-", "Second\tCtrl+R [x]"};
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

    void oldTemplateTextBecomesASelectedTemplate() {
        storeSelectedRename("#Tit (#Yea)");
        testing::TestWindow ui(FakePrompter::Answer::No);
        QCOMPARE(ui.window->state().value("DefaultTemplateRename").toString(),
                 QString("Title (Year)"));
        QCOMPARE(captions(ui.window->commands().templateMenu("ActRename")).last(),
                 QString("Title (Year)\tCtrl+R [x]"));
        QVERIFY(fileBytes(m_store).contains("<!Rename!>Title (Year)=#Tit (#Yea)\n"));
        QCOMPARE(fileBytes(m_store + ".bak"),
                 QByteArray("<!Rename!>A & B=#Art\n<!Rename!>-=\n<!Rename!>Second=#Tit\n"
                            "<!Swap!>Artist & Title;=#Art & #Tit;\n"));
    }

    void commandRunsTheSelectedEntry() {
        storeSelectedRename("");
        testing::TestWindow ui(FakePrompter::Answer::No);
        ScopedFixtureCopy music("mpeg/tagged-v1v2.mp3", "a.mp3");
        QSignalSpy scanned(ui.window.get(), &app::TFormMain::scanFinished);
        ui.window->openPath(music.folder());
        QVERIFY(scanned.wait(10000));
        ui.window->folderListView().selectAll();
        QMenu* menu = ui.window->commands().templateMenu("ActRename");
        menu->actions().last()->trigger();
        const library::FileHandle file = ui.window->folderFiles().fileAt(0);
        QCOMPARE(file->FileName(), QString("Title v2"));
        QCOMPARE(captions(menu).last(), QString("Second\tCtrl+R [x]"));
        ui.window->undoLast();
        ui.window->commands().action("ActRename")->trigger();
        QCOMPARE(file->FileName(), QString("Title v2"));
    }

private:
    QTemporaryDir m_home;
    QString m_store;
};

QTEST_MAIN(TestTemplateMenus)
#include "tst_templatemenus.moc"
