/*
 * Tests the main window's layout presets: applyLayoutPreset arranges docks, toolbars and their
 * check actions, and matchingLayoutPreset names the preset the current arrangement matches, or 0
 * for none. Each test gets a fresh window in a temporary home, with an extra Favourites dock on
 * the right, shown on screen before any preset is applied. Further tests check that a dock's close
 * button unchecks its command, that the Look and Feel dialog applies a preset only when one was
 * chosen since the last Apply, and that preset pictures are drawn at twice the pixel density.
 */
#include "testwindow.h"

#include "app/layoutpresets.h"
#include "settings/ui/lookandfeelform.h"

#include <QAction>
#include <QDockWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using app::applyLayoutPreset;
using app::matchingLayoutPreset;

class TestLayoutPresets : public QObject {
    Q_OBJECT
private slots:
    void init() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
        m_ui = std::make_unique<testing::TestWindow>();
        // The favourites panel is built elsewhere; a stand-in shows where the presets put it
        // (without it presets 1 and 3 differ only in sizes).
        auto* favourites = new QDockWidget(QStringLiteral("Favourites"), m_ui->window.get());
        favourites->setObjectName(QStringLiteral("FavouritesDock"));
        m_ui->window->addDockWidget(Qt::RightDockWidgetArea, favourites);
        // The window is shown and exposed so the docks get real sizes, which matching compares
        // when presets differ only in sizes.
        m_ui->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_ui->window.get()));
    }
    void cleanup() { m_ui.reset(); }

    void presetIsAppliedAndRecognised_data() {
        QTest::addColumn<int>("preset");
        QTest::addColumn<bool>("summaryShown");
        QTest::addColumn<bool>("playerBarShown");
        QTest::addColumn<Qt::DockWidgetArea>("favouritesArea");
        QTest::newRow("1: favourites right") << 1 << true << false << Qt::RightDockWidgetArea;
        QTest::newRow("2: player in the toolbar") << 2 << false << true << Qt::BottomDockWidgetArea;
        QTest::newRow("3: first start, all left") << 3 << true << false << Qt::LeftDockWidgetArea;
    }
    void presetIsAppliedAndRecognised() {
        QFETCH(int, preset);
        QFETCH(bool, summaryShown);
        QFETCH(bool, playerBarShown);
        QFETCH(Qt::DockWidgetArea, favouritesArea);
        app::TFormMain& window = *m_ui->window;
        // Start from the other arrangements, so that each row changes something.
        applyLayoutPreset(window, preset % 3 + 1);
        applyLayoutPreset(window, preset);
        QCOMPARE(matchingLayoutPreset(window), preset);
        QCOMPARE(!dock("FileSummaryDock")->isHidden(), summaryShown);
        QCOMPARE(action("ActFileSummary")->isChecked(), summaryShown);
        QCOMPARE(action("InternalPLayerIntegratedInFileSummary")->isChecked(), summaryShown);
        // In every preset the summary dock sits at the bottom and the navigator on the left; only
        // the favourites area and the two player options differ.
        QCOMPARE(window.dockWidgetArea(dock("FileSummaryDock")), Qt::BottomDockWidgetArea);
        QCOMPARE(!bar("PlayerToolBar")->isHidden(), playerBarShown);
        QCOMPARE(action("InternalPlayerIntegratedInToolBar")->isChecked(), playerBarShown);
        QCOMPARE(window.dockWidgetArea(dock("NavigatorDock")), Qt::LeftDockWidgetArea);
        QCOMPARE(window.dockWidgetArea(dock("FavouritesDock")), favouritesArea);
        QVERIFY(action("ActFavourites")->isChecked());
        QVERIFY(action("ActShowTreeView")->isChecked());
        QVERIFY(bar("RenameToolBar")->isHidden() && bar("ViewToolBar")->isHidden());
        // Every preset starts a new toolbar row before EditTagToolBar.
        QVERIFY(window.toolBarBreak(bar("EditTagToolBar")));
    }

    void withoutFavouritesTheNearerSizesDecide_data() {
        QTest::addColumn<int>("preset");
        QTest::newRow("narrow navigator") << 1;
        QTest::newRow("wide navigator") << 3;
    }
    void withoutFavouritesTheNearerSizesDecide() {
        QFETCH(int, preset);
        delete dock("FavouritesDock");
        applyLayoutPreset(*m_ui->window, preset);
        // Pending layout events run first, so matching sees the sizes the preset set.
        QCoreApplication::processEvents();
        QCOMPARE(matchingLayoutPreset(*m_ui->window), preset);
    }

    void handArrangementMatchesNoPreset_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("toolbar moved to the left") << "toolbar";
        QTest::newRow("panel floating") << "floating";
        QTest::newRow("panel moved to the right") << "dock";
        QTest::newRow("view bar shown") << "view";
    }
    void handArrangementMatchesNoPreset() {
        QFETCH(QString, change);
        app::TFormMain& window = *m_ui->window;
        applyLayoutPreset(window, 1);
        if (change == "toolbar")
            window.addToolBar(Qt::LeftToolBarArea, bar("EditTagToolBar"));
        else if (change == "floating")
            dock("NavigatorDock")->setFloating(true);
        else if (change == "dock")
            window.addDockWidget(Qt::RightDockWidgetArea, dock("NavigatorDock"));
        else
            bar("ViewToolBar")->show();
        // Any single change by hand after preset 1 leaves an arrangement that matches no preset.
        QCOMPARE(matchingLayoutPreset(window), 0);
    }

    void closeButtonUnchecksItsCommand_data() {
        QTest::addColumn<QString>("dockName");
        QTest::addColumn<QString>("command");
        QTest::newRow("navigator") << "NavigatorDock"
                                   << "ActShowTreeView";
        QTest::newRow("summary") << "FileSummaryDock"
                                 << "ActFileSummary";
    }
    void closeButtonUnchecksItsCommand() {
        QFETCH(QString, dockName);
        QFETCH(QString, command);
        applyLayoutPreset(*m_ui->window, 1);
        QDockWidget* panel = dock(dockName);
        QVERIFY(action(command)->isChecked());
        panel->close(); // what its close button does
        // Closing the panel unchecks its command, and triggering the command checks it again and
        // shows the panel.
        QVERIFY(!action(command)->isChecked());
        action(command)->trigger();
        QVERIFY(action(command)->isChecked());
        QVERIFY(!panel->isHidden());
    }

    void dialogAppliesOnlyAPresetChosenSinceLastApply() {
        app::TFormMain& window = *m_ui->window;
        applyLayoutPreset(window, 1);
        action("ActLookAndFeel")->trigger();
        auto* form = window.findChild<settings::TLookAndFeelForm*>();
        QVERIFY(form && form->isVisible());
        // Opening the dialog checks the button of the preset the window matches.
        QVERIFY(form->findChild<QRadioButton*>("rbLayout1")->isChecked());

        window.addToolBar(Qt::LeftToolBarArea, bar("BasicToolBar")); // arranged by hand
        // Apply with that same button still checked does not reapply it, so the toolbar moved by
        // hand stays on the left.
        form->Apply();
        QCOMPARE(window.toolBarArea(bar("BasicToolBar")), Qt::LeftToolBarArea);

        form->close();
        action("ActLookAndFeel")->trigger();
        // The window now matches no preset, so the reopened dialog checks no button.
        for (const char* name : {"rbLayout1", "rbLayout2", "rbLayout3"})
            QVERIFY(!form->findChild<QRadioButton*>(name)->isChecked());
        form->findChild<QRadioButton*>("rbLayout2")->click();
        QCOMPARE(matchingLayoutPreset(window), 0); // nothing before Apply
        form->Apply();
        QCOMPARE(matchingLayoutPreset(window), 2);
    }

    void picturesDrawnForHighDensityScreens() {
        for (int preset = 1; preset <= app::kLayoutPresetCount; ++preset) {
            // A 120 by 80 picture at ratio 2.0 must come out as 240 by 160 device pixels and keep
            // the ratio.
            const QPixmap sharp = app::layoutPresetPicture(preset).pixmap(QSize(120, 80), 2.0);
            QCOMPARE(sharp.size(), QSize(240, 160));
            QCOMPARE(sharp.devicePixelRatio(), 2.0);
        }
    }

private:
    // Lookups by object name; findChild returns null when nothing has that name.
    QDockWidget* dock(const QString& name) const {
        return m_ui->window->findChild<QDockWidget*>(name);
    }
    QToolBar* bar(const QString& name) const { return m_ui->window->findChild<QToolBar*>(name); }
    QAction* action(const QString& name) const { return m_ui->window->commands().action(name); }

    QTemporaryDir m_home;
    std::unique_ptr<testing::TestWindow> m_ui;
};

QTEST_MAIN(TestLayoutPresets)
#include "tst_layoutpresets.moc"
