// The favourites panel and its commands.
#include "favouritescommands.h"

#include "builtinplayer.h"
#include "commandset.h"
#include "exportimportcommands.h"
#include "mainwindow.h"
#include "playlisteditorcommands.h"
#include "playlistjobs.h"

#include "playlists/droppedfiles.h"
#include "playlists/ui/favouritesmodel.h"
#include "playlists/ui/favouritespanel.h"
#include "playlists/ui/playlisteditorpage.h"
#include "settings/mainwindowstate.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

namespace app {

namespace names = settings::windownames;

namespace {

// Status bar messages vanish after five seconds.
constexpr int kStatusMs = 5000;

// A "Favourites" subfolder of the per-user application data folder, which the constructor creates.
QString favouritesFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("Favourites"));
}

/// An entry for a listed file from what its row already knows (nothing is read again).
playlists::PlayListItemPtr itemFromRow(tags::TMP3& file) {
    playlists::PlayListItemPtr item = playlists::makePlayListItem(file.FilePath(), false);
    // Length, title and artist come from the row's loaded object, so they show its current values.
    item->Length = file.stream().TimeLength;
    item->Title = file.get(tags::Field::Title);
    item->Artist = file.get(tags::Field::Artist);
    return item;
}

QStringList pathsOf(const QList<playlists::PlayListItemPtr>& items) {
    QStringList paths;
    for (const playlists::PlayListItemPtr& item : items)
        paths << item->FileName;
    return paths;
}

} // namespace

// The order matters: the dock needs m_favourites, the command handlers use m_dock, and loadFolder
// comes last so its results reach a model that already exists.
TFavouritesCommands::TFavouritesCommands(TFormMain& window, TBuiltInPlayer& player)
    : QObject(&window), m_window(window), m_player(player),
      m_favourites(std::make_unique<playlists::TFavourites>(favouritesFolder())),
      m_jobs(new TPlaylistJobs(this)) {
    connect(m_jobs, &TPlaylistJobs::finished, this, &TFavouritesCommands::workDone);
    QDir().mkpath(m_favourites->folder());
    createDock();
    connectCommands();
    loadFolder();
}

TFavouritesCommands::~TFavouritesCommands() {
    delete m_jobs; // its workers stop before the lists they fill go
    // Every change was written when it was made; what is left failed then and was reported.
    for (const QString& problem : m_favourites->saveModified())
        qWarning("%s", qPrintable(problem));
}

void TFavouritesCommands::createDock() {
    m_model = new playlists::TFavouritesModel(*m_favourites, this);
    settings::TMainWindowState& state = m_window.state();
    m_model->setTitleView(state.value(QLatin1String(names::FavouritesTitleView)).toInt());
    m_model->setShowIcons(state.value(QLatin1String(names::FavouritesShowIcons)).toBool());
    // The translator falls back to the key itself when no text is defined for it.
    m_panel = new playlists::TFavouritesPanel(*m_model, [this](const QString& key) {
        const QString text = m_window.text(key);
        return text.isEmpty() ? key : text;
    });
    QHeaderView& header = *m_panel->tree().header();
    // DateColumn's visibility is stored under FavouritesSizeColumnVisible, the same key its "Size
    // column" menu entry writes.
    header.setSectionHidden(
        playlists::TFavouritesModel::TimeColumn,
        !state.value(QLatin1String(names::FavouritesTimeColumnVisible)).toBool());
    header.setSectionHidden(
        playlists::TFavouritesModel::DateColumn,
        !state.value(QLatin1String(names::FavouritesSizeColumnVisible)).toBool());
    connect(&header, &QHeaderView::sectionClicked, this, [this](int column) {
        // Each sort key keeps its own direction, flipped by every click.
        settings::TMainWindowState& state = m_window.state();
        // The date column uses the time key and every other column the name key. Example: a stored
        // true sorts ascending and stores false, so the next click on that key sorts descending.
        const QLatin1String key(column == playlists::TFavouritesModel::DateColumn
                                    ? names::FavouritesByTimeAscending
                                    : names::FavouritesByNameAscending);
        const bool ascending = state.value(key).toBool();
        m_model->sort(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        state.setValue(key, !ascending);
    });

    m_editor = new TPlaylistEditorCommands(m_window, this);
    auto* pages = new QTabWidget;
    pages->setObjectName(QStringLiteral("FavouritesPages"));
    pages->addTab(m_panel, tr("Favourites"));
    pages->addTab(&m_editor->page(), tr("Playlist"));
    m_dock = new QDockWidget(tr("Favourites"), &m_window);
    m_dock->setObjectName(QStringLiteral("FavouritesDock"));
    m_dock->setWidget(pages);
    m_window.addDockWidget(Qt::LeftDockWidgetArea, m_dock);
    // The dock starts hidden, and the toggle action's check mark follows its visibility from here
    // on.
    m_dock->hide();
    QAction* toggle = m_window.commands().action(QStringLiteral("ActFavourites"));
    connect(m_dock, &QDockWidget::visibilityChanged, toggle,
            [this, toggle] { toggle->setChecked(m_dock->isVisible()); });

    m_panel->tree().setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* menu = createContextMenu();
    connect(&m_panel->tree(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) {
                // The click position is in viewport coordinates, so it is mapped through the
                // viewport to screen coordinates.
                menu->popup(m_panel->tree().viewport()->mapToGlobal(at));
            });
    connect(m_model, &playlists::TFavouritesModel::saveFailed, this, &TFavouritesCommands::report);
    connect(m_model, &playlists::TFavouritesModel::filesDropped, this,
            &TFavouritesCommands::dropFiles);
    connect(m_panel, &playlists::TFavouritesPanel::selectionChanged, &m_window,
            &TFormMain::requestEnablingUpdate);
}

QMenu* TFavouritesCommands::createContextMenu() {
    TCommandSet& commands = m_window.commands();
    auto* menu = new QMenu(m_panel);
    // These are the command set's own actions, so the context menu runs the same handlers as the
    // main menu.
    for (const char* name : {"ActNewFavourite", "ActImportFavourite", "ActExportFavourite",
                             "ActTransferFavourite", "ActDeleteFavourite"})
        menu->addAction(commands.action(QLatin1String(name)));
    menu->addSeparator();
    menu->addAction(tr("&Add to playlist (player)"), this, &TFavouritesCommands::addToPlayer);
    menu->addAction(tr("Move up"), this,
                    [this] { m_model->moveSelection(m_panel->selectedRows(), -1); });
    menu->addAction(tr("Move down"), this,
                    [this] { m_model->moveSelection(m_panel->selectedRows(), +1); });
    menu->addSeparator();
    QMenu* view = menu->addMenu(tr("View"));
    auto* titles = new QActionGroup(view);
    const QStringList titleViews = {tr("Title"), tr("Artist - Title")};
    // The index of each entry is the title view value the model and settings use: 0 for "Title", 1
    // for "Artist - Title".
    for (int i = 0; i < titleViews.size(); ++i) {
        QAction* action = view->addAction(titleViews.at(i));
        action->setCheckable(true);
        action->setChecked(m_model->titleView() == i);
        titles->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] {
            m_model->setTitleView(i);
            m_window.state().setValue(QLatin1String(names::FavouritesTitleView), i);
        });
    }
    view->addSeparator();
    const struct {
        QString caption;
        int column;
        const char* key;
    } columns[] = {{tr("Size column"), playlists::TFavouritesModel::DateColumn,
                    names::FavouritesSizeColumnVisible},
                   {tr("Time column"), playlists::TFavouritesModel::TimeColumn,
                    names::FavouritesTimeColumnVisible}};
    for (const auto& column : columns) {
        QAction* action = view->addAction(column.caption);
        action->setCheckable(true);
        // setChecked runs before the connection is made, so building the menu writes no settings.
        action->setChecked(!m_panel->tree().header()->isSectionHidden(column.column));
        connect(action, &QAction::toggled, this, [this, column](bool shown) {
            m_panel->tree().header()->setSectionHidden(column.column, !shown);
            m_window.state().setValue(QLatin1String(column.key), shown);
        });
    }
    view->addAction(commands.action(QStringLiteral("ActionFavShowHideIcons")));
    return menu;
}

void TFavouritesCommands::connectCommands() {
    TCommandSet& c = m_window.commands();
    // The command toggles the dock, and the visibility connection in createDock keeps the action's
    // check mark in step.
    c.setHandler(QStringLiteral("ActFavourites"),
                 [this] { m_dock->setVisible(!m_dock->isVisible()); });
    c.setHandler(QStringLiteral("ActNewFavourite"), [this] { newFavourite(); });
    c.setHandler(QStringLiteral("ActTransferFavourite"), [this] { transfer(); });
    c.setHandler(QStringLiteral("ActImportFavourite"), [this] { importList(); });
    c.setHandler(QStringLiteral("ActExportFavourite"), [this] { exportSelection(); });
    c.setHandler(QStringLiteral("ActDeleteFavourite"), [this] { deleteSelection(); });
    c.setHandler(QStringLiteral("ActionFavShowHideIcons"), [this] {
        const bool show = !m_model->showIcons();
        m_model->setShowIcons(show);
        m_window.state().setValue(QLatin1String(names::FavouritesShowIcons), show);
    });
    QMenu* add = c.favouritesMenu();
    // The add menu is rebuilt each time it opens, so it always lists the current favourites.
    connect(add, &QMenu::aboutToShow, this, [this, add] { fillAddMenu(*add); });
}

void TFavouritesCommands::fillAddMenu(QMenu& menu) {
    menu.clear();
    for (int i = 0; i < m_favourites->count(); ++i) {
        QAction* action = menu.addAction(
            QString(m_favourites->at(i).List->Name).replace(QLatin1Char('&'), QStringLiteral("&&")),
            this, [this, i] { addSelectedFiles(i); });
        action->setObjectName(QStringLiteral("AddToFavourite%1").arg(i));
    }
    menu.addSeparator();
    // -1 tells addSelectedFiles to create a new favourite.
    menu.addAction(m_window.text(QStringLiteral("NewFavourite")), this,
                   [this] { addSelectedFiles(-1); })
        ->setObjectName(QStringLiteral("AddToNewFavourite"));
}

bool TFavouritesCommands::isWorking() const {
    return m_jobs->isBusy();
}

bool TFavouritesCommands::mayClose() {
    return m_editor->mayClose();
}

bool TFavouritesCommands::hasSelection() const {
    return !m_panel->selectedRows().isEmpty();
}

void TFavouritesCommands::loadFolder() {
    auto load = std::make_shared<playlists::FavouritesLoad>();
    const QString folder = m_favourites->folder();
    // Both lambdas share the result through a shared_ptr; the stop callback lets the job end
    // early. The second lambda moves the loaded lists into m_favourites before the model reloads
    // and problems are reported.
    m_jobs->run(
        [this, load, folder] {
            *load = playlists::loadFavourites(folder, [this] { return m_jobs->stopRequested(); });
        },
        [this, load] {
            m_favourites->adopt(*load);
            m_model->reload();
            report(load->problems);
        });
}

void TFavouritesCommands::report(const QStringList& problems) {
    // An empty problem list shows nothing.
    if (problems.isEmpty())
        return;
    m_window.prompter().showProblems(m_window.text(QStringLiteral("AppName")),
                                     tr("These favourites could not be read or written:"),
                                     problems);
}

void TFavouritesCommands::showStatus(const QString& text) {
    m_window.statusBar()->showMessage(text, kStatusMs);
}

void TFavouritesCommands::newFavourite() {
    const QString proposal = tr("New Favourite");
    const std::optional<QString> name =
        m_window.prompter().askText(proposal, tr("Enter Favourite Name"), proposal);
    // Cancelling the dialog does nothing; a blank or whitespace-only name falls back to the
    // proposal.
    if (!name)
        return;
    const QModelIndex index =
        m_model->addNew(name->trimmed().isEmpty() ? proposal : *name, QDateTime::currentDateTime());
    m_dock->show();
    m_panel->focus(index);
}

void TFavouritesCommands::addSelectedFiles(int favourite) {
    QList<playlists::PlayListItemPtr> items;
    for (const library::FileHandle& file : m_window.selectedFiles())
        items << itemFromRow(*file);
    // Without selected rows, no empty favourite gets created.
    if (items.isEmpty())
        return;
    // Any out-of-range index, including -1, creates a favourite with the window's "NewFavourite"
    // text and focuses it before the items go in.
    if (favourite < 0 || favourite >= m_favourites->count()) {
        favourite = m_model
                        ->addNew(m_window.text(QStringLiteral("NewFavourite")),
                                 QDateTime::currentDateTime())
                        .row();
        m_panel->focus(m_model->favouriteIndex(favourite));
    }
    m_model->insertItems(favourite, items);
}

void TFavouritesCommands::transfer() {
    const QModelIndexList rows = m_panel->selectedRows();
    if (rows.isEmpty() || isWorking())
        return;
    // One whole list keeps its limit; anything else is a list of the selected entries.
    if (rows.size() == 1 && !m_model->isEntry(rows.first())) {
        // rows.first().row() indexes m_favourites directly, since a row that is not an entry is a
        // favourite's top-level row.
        transferToChosenFolder(m_window, *m_jobs, *m_favourites->at(rows.first().row()).List);
        return;
    }
    playlists::TPlayList selected;
    selected.InsertItems(0, m_panel->selectedItems());
    transferToChosenFolder(m_window, *m_jobs, selected);
}

void TFavouritesCommands::importList() {
    const QString path = m_window.prompter().chooseOpenFile(
        QString(), tr("Playlists (*.m3u *.m3u8 *.pls *.fls *.M3U *.M3U8 *.PLS *.FLS)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    auto list = std::make_shared<playlists::TPlayList>();
    auto read = std::make_shared<playlists::PlaylistReadResult>();
    // The playlist is read in the background into shared objects that the finishing lambda then
    // completes.
    m_jobs->run([list, read, path] { *read = playlists::readPlaylistKeepingEntries(path, *list); },
                [this, list, read, path] {
                    // A list that cannot be read still becomes a favourite, an empty one.
                    const QFileInfo info(path);
                    // The name comes from the file name without its extension, the creation time
                    // from the file's modification time.
                    list->Name = info.completeBaseName();
                    list->Created = info.lastModified();
                    list->ListType = QStringLiteral("Fav");
                    m_dock->show();
                    m_panel->focus(m_model->addList(list));
                    // A read failure is reported after the favourite has been added.
                    if (!read->status.ok())
                        report({path + QStringLiteral(": ") + read->status.message()});
                });
}

void TFavouritesCommands::exportSelection() {
    QStringList paths;
    // Only entries flagged as existing are exported.
    for (const playlists::PlayListItemPtr& item : m_panel->selectedItems())
        if (item->Exists)
            paths << item->FileName;
    auto* exporter = m_window.findChild<TExportImportCommands*>();
    // Without an export command object among the window's children, or while a job runs, nothing
    // happens.
    if (paths.isEmpty() || !exporter || isWorking())
        return;
    auto files = std::make_shared<QList<library::FileHandle>>();
    m_jobs->run(
        [this, paths, files] {
            for (const QString& path : paths) {
                // The stop flag is checked before each file; a file that fails LoadFromFile is
                // skipped without a message.
                if (m_jobs->stopRequested())
                    return;
                auto file = std::make_shared<tags::TMP3>(path);
                if (file->LoadFromFile())
                    *files << file;
            }
        },
        [exporter, files] {
            // exportFiles holds the loaded handles for as long as its wizard is open.
            if (!files->isEmpty())
                exporter->exportFiles(*files);
        });
}

void TFavouritesCommands::deleteSelection() {
    const QModelIndexList rows = m_panel->selectedRows();
    // Nothing is removed unless the change is confirmed.
    if (rows.isEmpty() || !m_window.commands().confirmChange())
        return;
    m_model->removeSelection(rows);
}

void TFavouritesCommands::addToPlayer() {
    // Only entries' file paths reach the player, which adds them in the background.
    const QStringList paths = pathsOf(m_panel->selectedItems());
    if (!paths.isEmpty())
        m_player.addFilesInBackground(paths);
}

void TFavouritesCommands::dropFiles(const QStringList& paths, int favourite, int row) {
    QStringList extensions;
    // Extensions are lowercased once here, before the worker uses them.
    for (const QString& extension : m_window.options().extensions())
        extensions << extension.toLower();
    struct Dropped {
        QString source;
        QList<playlists::PlayListItemPtr> items;
    };
    auto dropped = std::make_shared<QList<Dropped>>();
    // The list dropped on, followed through whatever changes while the files are read.
    const QPersistentModelIndex dropTarget =
        favourite >= 0 ? m_model->favouriteIndex(favourite) : QModelIndex();
    m_jobs->run(
        [this, paths, extensions, dropped] {
            const auto stop = [this] { return m_jobs->stopRequested(); };
            for (const playlists::DroppedGroup& group :
                 playlists::expandDroppedPaths(paths, extensions, stop))
                *dropped << Dropped{group.source, playlists::readPlayListItems(group.files, stop)};
        },
        [this, dropped, dropTarget, row] {
            // Folders and playlists become favourites of their own; loose files go where
            // they were dropped, into a new favourite when that was no list.
            QList<playlists::PlayListItemPtr> loose;
            QPersistentModelIndex target = dropTarget;
            for (const Dropped& group : *dropped) {
                // An empty source marks files that were dropped loose rather than coming from a
                // folder or playlist.
                if (group.source.isEmpty()) {
                    loose << group.items;
                    continue;
                }
                auto list = std::make_shared<playlists::TPlayList>();
                list->Name = QFileInfo(group.source).completeBaseName();
                // A source whose complete base name is empty, such as ".music", is named by its
                // full file name instead.
                if (list->Name.isEmpty())
                    list->Name = QFileInfo(group.source).fileName();
                list->InsertItems(0, group.items);
                m_model->addList(list);
            }
            if (loose.isEmpty())
                return;
            // The target is invalid when the drop was not on a list, or when that list was removed
            // during the read; a new favourite then takes the loose files.
            if (!target.isValid())
                target = m_model->addNew(m_window.text(QStringLiteral("NewFavourite")),
                                         QDateTime::currentDateTime());
            // `row` is passed through unchanged as the insert position inside the target list.
            m_model->insertItems(target.row(), loose, row);
        });
}

} // namespace app
