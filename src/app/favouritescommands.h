#pragma once

#include "playlists/favourites.h"

#include <QObject>

#include <memory>

class QDockWidget;
class QMenu;

namespace playlists {
class TFavouritesModel;
class TFavouritesPanel;
} // namespace playlists

namespace app {

class TFormMain;
class TBuiltInPlayer;

/// The favourites panel in its dock and the favourites commands: New, Transfer, Import,
/// Export, Delete, icons, "Add to favourites" of the file list, adding to the player, moving,
/// the title view and columns, and files dropped onto the panel. The lists live in the
/// "Favourites" folder of the data folder, are read off the GUI thread at start and written
/// whenever they change.
class TFavouritesCommands : public QObject {
    Q_OBJECT
public:
    TFavouritesCommands(TFormMain& window, TBuiltInPlayer& player);
    ~TFavouritesCommands() override;

    playlists::TFavourites& favourites() { return *m_favourites; }
    playlists::TFavouritesPanel& panel() { return *m_panel; }
    bool hasSelection() const;
    /// True while the lists are read, imported, dropped, exported or transferred.
    bool isWorking() const;
    /// Asks about the playlist editor's unsaved changes; false when the window should stay.
    bool mayClose();
    class TPlaylistEditorCommands& editor() {
        return *m_editor;
    }

    void newFavourite();
    /// Adds the file list's selected rows to favourite `favourite` (-1: a new one).
    void addSelectedFiles(int favourite);
    void transfer();
    void importList();
    void exportSelection();
    void deleteSelection();
    void addToPlayer();

signals:
    /// A background job finished (tests wait on it).
    void workDone();

private:
    void createDock();
    void connectCommands();
    QMenu* createContextMenu();
    void fillAddMenu(QMenu& menu);
    void loadFolder();
    void dropFiles(const QStringList& paths, int favourite, int row);
    void report(const QStringList& problems);
    void showStatus(const QString& text);

    TFormMain& m_window;
    TBuiltInPlayer& m_player;
    std::unique_ptr<playlists::TFavourites> m_favourites;
    playlists::TFavouritesModel* m_model = nullptr;
    playlists::TFavouritesPanel* m_panel = nullptr;
    QDockWidget* m_dock = nullptr;
    class TPlaylistJobs* m_jobs = nullptr;
    class TPlaylistEditorCommands* m_editor = nullptr;
};

} // namespace app
