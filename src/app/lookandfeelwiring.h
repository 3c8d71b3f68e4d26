#pragma once

#include "settings/ui/lookandfeel.h"

#include <QObject>

namespace settings {
class TLookAndFeelForm;
}

namespace app {

class TFormMain;

/// The main window's look: the stored theme applied at start ("NewDefaultTheme" on the first
/// start, following the desktop's colour scheme), the list colour on the lists, and the
/// "Look and Feel" command's dialog.
class TLookAndFeelWiring : public QObject {
    Q_OBJECT
public:
    explicit TLookAndFeelWiring(TFormMain& window);

    settings::TLookAndFeel& look() { return m_look; }
    settings::TLookAndFeelForm* form() const { return m_form; }
    void showForm();

private:
    void applyListColour(settings::Rgb colour);

    TFormMain& m_window;
    settings::TLookAndFeel m_look;
    settings::TLookAndFeelForm* m_form = nullptr;
};

} // namespace app
