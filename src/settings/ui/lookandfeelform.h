#pragma once

#include "lookandfeel.h"

#include <QDialog>
#include <QIcon>

#include <functional>

class QButtonGroup;
class QComboBox;
class QPushButton;
class QFrame;

namespace settings {

class TMainWindowState;

/// The window layouts the dialog offers, numbered from 1: a picture each, the one the window
/// shows now (0 for none) and how to apply one.
struct LayoutChoices {
    QList<QIcon> pictures;
    std::function<int()> current;
    std::function<void(int)> apply;
};

/// "Look & Feel": the theme, the list colour and the window layout. Choices wait until Apply
/// (or OK); Cancel closes and keeps what was applied. Not modal, on top of the main window.
/// A layout is applied only when one was chosen since the last Apply, so that Apply never
/// undoes what the user arranged by hand meanwhile.
class TLookAndFeelForm : public QDialog {
    Q_OBJECT
public:
    /// `applyListColour` repaints the lists with a new colour.
    TLookAndFeelForm(TMainWindowState& state, TLookAndFeel& look,
                     std::function<void(Rgb)> applyListColour, QWidget* parent = nullptr,
                     LayoutChoices layouts = {});

    /// Shows the dialog centred on its parent, with the current values; the layout the
    /// window shows now is checked.
    void showCentred();
    /// Marks layout `number` chosen, as a click on its picture or button does.
    void chooseLayout(int number);
    /// The colour chosen in the colour dialog; public for tests, which skip the dialog.
    void choosePendingColour(Rgb colour);
    void Apply();

private:
    void chooseColour();
    void showColour();
    QWidget* buildLayoutChoices();
    void checkLayout(int number);

    TMainWindowState& m_state;
    TLookAndFeel& m_look;
    std::function<void(Rgb)> m_applyListColour;
    QComboBox* m_themes = nullptr;
    QFrame* m_colourPanel = nullptr;
    LayoutChoices m_layouts;
    QButtonGroup* m_layoutButtons = nullptr;
    int m_chosenLayout = 0; ///< chosen since the last Apply; 0 when none
    Rgb m_pendingColour = 0;
    bool m_colourChanged = false;
    bool m_themeChanged = false;
};

} // namespace settings
