/*
 * Applies the stored theme and list colour while the main window is built, and opens the Look and
 * Feel dialog, made once, whose layout choices call back into the layout presets for this window.
 */
#include "lookandfeelwiring.h"

#include "commandicons.h"
#include "commandset.h"
#include "layoutpresets.h"
#include "mainwindow.h"
#include "settings/ui/lookandfeelform.h"

#include <QTreeView>

namespace app {

TLookAndFeelWiring::TLookAndFeelWiring(TFormMain& window) : QObject(&window), m_window(window) {
    setObjectName(QStringLiteral("LookAndFeel"));
    settings::TMainWindowState& state = window.state();
    QString theme = state.theme();
    // No stored theme means a first start: the desktop theme is applied and stored, so later
    // starts read it back.
    if (theme.isEmpty()) {
        theme = QString::fromLatin1(settings::kDesktopTheme);
        state.setValue(QLatin1String(settings::windownames::LastUsedTheme), theme);
    }
    m_look.applyTheme(theme);
    m_look.followDesktopScheme();
    applyListColour(settings::fromStoredColour(
        state.value(QLatin1String(settings::windownames::ListViewCustomColor)).toInt()));
    window.commands().setHandler(QStringLiteral("ActLookAndFeel"), [this] { showForm(); });
    installCommandIcons(window.commands());
    window.setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TLookAndFeelWiring::showForm() {
    // Made once and kept; the preset pictures are drawn then, while current and apply query and
    // change this window each time the dialog uses them.
    if (!m_form) {
        settings::LayoutChoices layouts;
        for (int number = 1; number <= kLayoutPresetCount; ++number)
            layouts.pictures.append(layoutPresetPicture(number));
        layouts.current = [this] { return matchingLayoutPreset(m_window); };
        layouts.apply = [this](int number) { applyLayoutPreset(m_window, number); };
        m_form = new settings::TLookAndFeelForm(
            m_window.state(), m_look, [this](settings::Rgb colour) { applyListColour(colour); },
            &m_window, std::move(layouts));
    }
    m_form->showCentred();
}

void TLookAndFeelWiring::applyListColour(settings::Rgb colour) {
    // Folder and search lists get the same colour.
    for (QTreeView* list : {&m_window.folderListView(), &m_window.searchListView()})
        settings::TLookAndFeel::applyListColour(*list, colour);
}

} // namespace app
