/*
 * Checks settings::TLookAndFeel and its form against the application-wide style and palette. It
 * covers applying a theme, following a desktop dark preference, giving odd list rows readable
 * text, and holding form choices back until Apply. The QApplication palette is shared by the whole
 * process, so tests that change it switch back to the desktop theme at the end.
 */
#include "settings/mainwindowstate.h"
#include "settings/ui/lookandfeel.h"
#include "settings/ui/lookandfeelform.h"

#include <QApplication>
#include <QComboBox>
#include <QStandardItemModel>
#include <QStyle>
#include <QTest>
#include <QTreeView>

using settings::windownames::LastUsedTheme;
using settings::windownames::ListViewCustomColor;

class TestLookAndFeel : public QObject {
    Q_OBJECT
private slots:
    void themesSwitchThePalette() {
        settings::TLookAndFeel look;
        look.applyTheme("Nexos");
        // A coloured theme switches the application to the Fusion style, and Nexos sets the window
        // colour to 0x2E3138.
        QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0x2E3138));
        look.applyTheme(settings::kDesktopTheme);
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 128);
    }

    void aDesktopThatPrefersDarkTurnsTheDefaultDark() {
        settings::TLookAndFeel look;
        look.applyTheme(settings::kDesktopTheme);
        // Only the desktop theme follows the preference: its window turns dark here, while OfficeC
        // keeps 0xECE9D8 below.
        look.desktopPrefersDark(true);
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 128);
        look.applyTheme("OfficeC"); // a chosen theme does not follow the desktop
        look.desktopPrefersDark(true);
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(0xECE9D8));
        // Resets the preference and the theme, so later tests start from the light desktop
        // palette.
        look.desktopPrefersDark(false);
        look.applyTheme(settings::kDesktopTheme);
    }

    void oddRowsGetContrastText() {
        QTreeView view;
        QStandardItemModel model(2, 1);
        view.setModel(&model);
        // Sets the alternate row colour to a dark blue and installs the contrast delegate that is
        // looked up below.
        settings::TLookAndFeel::applyListColour(view, 0x101060);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.palette = view.palette();
        auto* delegate = qobject_cast<settings::TContrastRowDelegate*>(view.itemDelegate());
        QVERIFY(delegate);
        QStyleOptionViewItem odd = option;
        // Row 1 is the second, odd row, drawn on the alternate colour, so the delegate must choose
        // white text for it.
        delegate->initStyleOption(&odd, model.index(1, 0));
        QCOMPARE(odd.palette.color(QPalette::Text), QColor(Qt::white));
        QCOMPARE(view.palette().color(QPalette::AlternateBase), QColor(0x101060));
    }

    void choicesWaitForApply() {
        settings::TMainWindowState state;
        settings::TLookAndFeel look;
        look.applyTheme(settings::kDesktopTheme);
        QList<settings::Rgb> repainted;
        settings::TLookAndFeelForm form(state, look,
                                        [&](settings::Rgb colour) { repainted << colour; });
        auto* box = form.findChild<QComboBox*>("cbChooseTheme");
        QCOMPARE(box->currentData().toString(), QString(settings::kDesktopTheme));
        box->setCurrentIndex(box->findData("Nexos2"));
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a
        // user's choice would emit it.
        emit box->activated(box->currentIndex());
        form.choosePendingColour(0x00FF00);
        // After reject neither the theme nor the colour is in force. The following Apply still
        // applies both, so reject leaves the pending choices in the form.
        form.reject();
        QCOMPARE(look.currentTheme(), QString(settings::kDesktopTheme));
        QVERIFY(repainted.isEmpty());
        // Apply puts the theme in force, stores the theme and the list colour in the window state,
        // and repaints once with the new colour.
        form.Apply();
        QCOMPARE(look.currentTheme(), QStringLiteral("Nexos2"));
        QCOMPARE(state.value(LastUsedTheme).toString(), QStringLiteral("Nexos2"));
        QCOMPARE(repainted, QList<settings::Rgb>{0x00FF00});
        QCOMPARE(state.value(ListViewCustomColor).toInt(), 0x00FF00);
        look.applyTheme(settings::kDesktopTheme);
    }
};

QTEST_MAIN(TestLookAndFeel)
#include "tst_lookandfeel.moc"
