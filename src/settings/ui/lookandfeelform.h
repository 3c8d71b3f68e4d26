#pragma once

#include "lookandfeel.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QPushButton;
class QFrame;

namespace settings {

class TMainWindowState;

/// "Look & Feel": the theme and the list colour. Choices wait until Apply (or OK); Cancel
/// closes and keeps what was applied. Not modal, on top of the main window.
class TLookAndFeelForm : public QDialog {
    Q_OBJECT
public:
    /// `applyListColour` repaints the lists with a new colour.
    TLookAndFeelForm(TMainWindowState& state, TLookAndFeel& look,
                     std::function<void(Rgb)> applyListColour, QWidget* parent = nullptr);

    /// Shows the dialog centred on its parent, with the current values.
    void showCentred();
    /// The colour chosen in the colour dialog; public for tests, which skip the dialog.
    void choosePendingColour(Rgb colour);
    void Apply();

private:
    void chooseColour();
    void showColour();

    TMainWindowState& m_state;
    TLookAndFeel& m_look;
    std::function<void(Rgb)> m_applyListColour;
    QComboBox* m_themes = nullptr;
    QFrame* m_colourPanel = nullptr;
    Rgb m_pendingColour = 0;
    bool m_colourChanged = false;
    bool m_themeChanged = false;
};

} // namespace settings
