#pragma once

#include "settings/plugins.h"

#include <QObject>

class QAction;
class QMenu;

namespace app {

class TFormMain;

/// The "Plug In" submenu of Tools: one item per loaded plug-in, sorted by category and name,
/// shown only when a plug-in loaded. A click runs the plug-in on the selection of the active
/// list as one undoable command. Apply of the options loads new libraries and renames the
/// items for the chosen language.
class TPlugInCommands : public QObject {
    Q_OBJECT
public:
    explicit TPlugInCommands(TFormMain& window,
                             QString folder = settings::TPlugInList::defaultFolder());

    const settings::TPlugInList& plugIns() const { return m_plugIns; }
    QMenu* menu() const { return m_menu; }
    /// Loads libraries added to the folder since and rebuilds the menu.
    void reload();
    void run(const settings::TPlugIn& plugIn);

private:
    void createMenu();
    void rebuildMenu();
    int language() const;

    TFormMain& m_window;
    QString m_folder;
    settings::TPlugInList m_plugIns;
    QMenu* m_menu = nullptr;
    QAction* m_separator = nullptr;
    QAction* m_menuAction = nullptr;
};

} // namespace app
