/*
 * Builds the main window and answers which list is in use. The folder and search lists each have a
 * model and a view in a stacked central widget, pages 0 and 1, and the tab bar in the Navigator
 * dock switches between them together with the folder tree or the search pane. session,
 * currentFiles and currentListView choose by that page index, so commands act on whichever list is
 * in front. Selection changes reach the summary through a 100 ms single-shot timer, and closing
 * asks both sessions and the favourites before state is saved.
 */
#include "mainwindow.h"

#include "builtinplayer.h"
#include "commandset.h"
#include "favouritescommands.h"
#include "filelistmodel.h"
#include "folderplaces.h"
#include "playlists/playlistlines.h"
#include "prompter.h"
#include "searchpage.h"
#include "searchpane.h"
#include "settings/ui/translatewidgets.h"
#include "settings/ui/windowstate.h"
#include "summarypanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace app {

PlayerHandOff& TFormMain::player() {
    // m_player is made in the constructor's initialiser list, so it is set from construction on.
    return *m_player;
}

TFormMain::TFormMain(settings::TAppContext& context, QWidget* parent,
                     std::unique_ptr<TPrompter> prompter)
    : QMainWindow(parent), m_context(context),
      m_prompter(prompter ? std::move(prompter) : std::make_unique<TMessageBoxPrompter>(this)),
      m_session(std::make_unique<operations::TListSession>(context, *m_prompter)),
      m_player(std::make_unique<TBuiltInPlayer>(
          QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Varlo"));

    m_folderFiles = new TFileListModel(this);
    m_searchFiles = new TFileListModel(this);
    m_pages = new QStackedWidget;
    m_folderList = createFileList(m_folderFiles, QStringLiteral("LFolder"));
    m_searchList = createFileList(m_searchFiles, QStringLiteral("LSearch"));
    // Page 0 must be the folder list and page 1 the search list: the tab indices and every page
    // test in this file rely on it.
    m_pages->addWidget(m_folderList);
    m_pages->addWidget(m_searchList);
    createFolderTree();
    m_searchPage = std::make_unique<TSearchPage>(*this);

    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    m_pageTabs = new QTabBar;
    m_pageTabs->setObjectName(QStringLiteral("PageTabs"));
    m_pageTabs->addTab(QStringLiteral("Folder"));
    m_pageTabs->addTab(QStringLiteral("Search"));
    m_pageTabs->setExpanding(false);
    leftLayout->addWidget(m_pageTabs);
    QWidget* places = createPlacesList(m_folderTree, m_folderModel);
    leftLayout->addWidget(places);
    leftLayout->addWidget(m_folderTree);
    leftLayout->addWidget(&m_searchPage->pane());
    m_searchPage->pane().hide();
    connect(m_pageTabs, &QTabBar::currentChanged, this, [this, places](int page) {
        m_pages->setCurrentIndex(page);
        places->setVisible(page == 0);
        m_folderTree->setVisible(page == 0);
        m_searchPage->pane().setVisible(page == 1);
        // showing() runs on each switch to the search page; onSelectionChanged then refreshes the
        // summary for the list now in front.
        if (page == 1)
            m_searchPage->showing();
        onSelectionChanged();
    });

    // The folder tree and the search pane form the "Navigator" panel, docked like the others.
    auto* navigator = new QDockWidget(QStringLiteral("Navigator"), this);
    navigator->setObjectName(QStringLiteral("NavigatorDock"));
    navigator->setWidget(left);
    addDockWidget(Qt::LeftDockWidgetArea, navigator);
    // A starting width only; restoreState may replace it with the saved layout.
    resizeDocks({navigator}, {260}, Qt::Horizontal);
    setCentralWidget(m_pages);

    createSummaryDock();
    createStatusBar();
    connectSession();
    createMenus();

    // Single shot: showSummary runs once, 100 ms after the timer is last started, and starting it
    // again before then pushes the call back.
    m_selectionTimer.setSingleShot(true);
    m_selectionTimer.setInterval(100);
    connect(&m_selectionTimer, &QTimer::timeout, this, &TFormMain::showSummary);

    applyViewToRows();
    // Runs after every dock and list exists, so the saved window state and sort column find them.
    restoreState();
    settings::translateWidget(this, m_context.language());
    updateCounts();
}

TFormMain::~TFormMain() {
    // The sessions first: their scanners stop, and no batch arrives while the lists go.
    m_searchPage.reset();
    m_session.reset();
}

void TFormMain::setReady() {
    m_ready = true;
    // m_ready also lets a double click on the current folder relist it through the session.
    m_player->loadSavedList();
    updateCounts();
}

void TFormMain::reloadOptions() {
    m_session->chooseActiveScanner();
    applyViewToRows();
}

void TFormMain::showPage(int page) {
    // Showing the dock first makes the page reachable even when the navigator was closed; the tab
    // change does the switching, and emits nothing if the page is already current.
    findChild<QDockWidget*>(QStringLiteral("NavigatorDock"))->show();
    m_pageTabs->setCurrentIndex(page);
}

void TFormMain::createFolderTree() {
    m_folderModel = new QFileSystemModel(this);
    // Folders plus files; with name filter disabling off, files not matching the playlist filters
    // are hidden rather than greyed, so the tree lists folders and playlists.
    m_folderModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    m_folderModel->setNameFilters(playlists::playlistNameFilters());
    m_folderModel->setNameFilterDisables(false);
    m_folderModel->setReadOnly(false);
    m_folderModel->setRootPath(QDir::rootPath());

    m_folderTree = new QTreeView;
    m_folderTree->setObjectName(QStringLiteral("FolderTree"));
    m_folderTree->setModel(m_folderModel);
    for (int column = 1; column < m_folderModel->columnCount(); ++column)
        m_folderTree->hideColumn(column);
    m_folderTree->setHeaderHidden(true);
    // The model is writable, so renames are possible, but only through the edit key; each rename
    // reaches onTreeFolderRenamed.
    m_folderTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    const QModelIndex home = m_folderModel->index(QDir::homePath());
    m_folderTree->setCurrentIndex(home);
    m_folderTree->scrollTo(home);

    connect(m_folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Moving through the tree opens each folder only while auto-load is on; otherwise
                // a double click is needed.
                if (options().autoLoadSelected() && current.isValid())
                    openPath(m_folderModel->filePath(current));
            });
    connect(m_folderTree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const QString path = m_folderModel->filePath(index);
        // Double-clicking the folder already listed asks the session to list it again once the
        // window is ready; before that, and for any other path, openPath is used.
        if (path == currentFolder() && m_ready)
            m_session->open(path); // a double click lists the folder again
        else
            openPath(path);
    });
    connect(m_folderModel, &QFileSystemModel::fileRenamed, this, &TFormMain::onTreeFolderRenamed);
}

QTreeView* TFormMain::createFileList(TFileListModel* model, const QString& objectName) {
    auto* view = new QTreeView;
    view->setObjectName(objectName);
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAlternatingRowColors(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    view->setAllColumnsShowFocus(true);
    QHeaderView* header = view->header();
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    // The header shows no indicator and the view does no sorting itself; header clicks go to
    // sortByColumnClick.
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(false);
    const auto columns = fileColumns();
    for (int column = 0; column < int(columns.size()); ++column) {
        // A default width of 0 hides a column; the saved layout text applied afterwards can
        // override both.
        if (columns[column].defaultWidth == 0)
            view->hideColumn(column);
        else
            header->resizeSection(column, columns[column].defaultWidth);
    }
    settings::applyColumnLayoutText(header, state().columnLayout(objectName));
    connect(header, &QHeaderView::sectionClicked, this, &TFormMain::sortByColumnClick);
    connect(view, &QTreeView::activated, this, &TFormMain::onRowActivated);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFormMain::onSelectionChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TFormMain::updateCounts);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TFormMain::updateCounts);
    connect(model, &QAbstractItemModel::modelReset, this, &TFormMain::updateCounts);
    // rowsInserted and rowsRemoved share a signature, so one loop connects both to the summary's
    // navigation.
    for (auto rowsMoved : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, rowsMoved, this, &TFormMain::updateSummaryNavigation);
    return view;
}

void TFormMain::createSummaryDock() {
    auto* dock = new QDockWidget(QStringLiteral("File summary"), this);
    dock->setObjectName(QStringLiteral("FileSummaryDock"));
    dock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_summaryPanel = new TFileSummaryPanel([this](const QString& key) { return text(key); });
    // Previous and next call stepSelection with -1 and +1; play triggers the Play command.
    connect(m_summaryPanel, &TFileSummaryPanel::previousRequested, this,
            [this] { stepSelection(-1); });
    connect(m_summaryPanel, &TFileSummaryPanel::nextRequested, this, [this] { stepSelection(1); });
    connect(m_summaryPanel, &TFileSummaryPanel::playRequested, this,
            [this] { m_commands->action(QStringLiteral("Play"))->trigger(); });
    dock->setWidget(m_summaryPanel);
    addDockWidget(Qt::BottomDockWidgetArea, dock);
}

void TFormMain::createStatusBar() {
    m_gauge = new QProgressBar;
    m_gauge->setObjectName(QStringLiteral("Gauge"));
    m_gauge->setMaximumWidth(120);
    m_gauge->setTextVisible(false);
    m_gauge->setRange(0, 100);
    m_gauge->setValue(0);
    m_countsPanel = new QLabel;
    m_undoPanel = new QLabel;
    m_statusPanel = new QLabel;
    statusBar()->addWidget(m_gauge);
    statusBar()->addWidget(m_countsPanel);
    statusBar()->addWidget(m_undoPanel);
    // statusPanelText numbers these 1 counts, 2 undo, 3 status; stretch 1 gives the status panel
    // the remaining width.
    statusBar()->addWidget(m_statusPanel, 1);
    statusBar()->setVisible(state().statusBarVisible());
}

void TFormMain::restoreState() {
    const QRect available = QGuiApplication::primaryScreen()
                                ? QGuiApplication::primaryScreen()->availableGeometry()
                                : QRect(0, 0, 1280, 800);
    // Default size is 4/5 of the available screen, centred; with no primary screen, 1280 by 800
    // gives 1024 by 640. The saved state applied next replaces this.
    resize(available.width() * 4 / 5, available.height() * 4 / 5);
    move(available.center() - rect().center());
    settings::restoreWindowState(m_context.store(), *this);
    const int sort = state().sortColumn();
    // The saved sort column is used only while always-sorting is on and it names an existing
    // column; only the folder list shows the indicator.
    if (options().alwaysSorting() && sort >= 0 && sort < int(fileColumns().size())) {
        m_sortColumn = sort;
        m_sortDescending = state().sortDescending();
        m_folderList->header()->setSortIndicatorShown(true);
        m_folderList->header()->setSortIndicator(sort, m_sortDescending ? Qt::DescendingOrder
                                                                        : Qt::AscendingOrder);
    }
}

void TFormMain::saveState() {
    namespace names = settings::windownames;
    m_session->storeTagMode();
    state().setValue(QLatin1String(names::SortColumn), m_sortColumn);
    state().setValue(QLatin1String(names::SortDescending), m_sortDescending);
    state().setValue(QLatin1String(names::StatusBar), statusBar()->isVisible());
    // Column layouts are stored under each view's object name, the key createFileList reads them
    // back by.
    for (QTreeView* list : {m_folderList, m_searchList})
        state().setColumnLayout(list->objectName(), settings::columnLayoutText(list->header()));
    settings::saveWindowState(m_context.store(), *this);
    m_context.saveWindowState();
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // A refusal from the folder session, the search session or, when present, the favourites keeps
    // the window open and skips saving; checks stop at the first refusal.
    if (!m_session->prepareToQuit() || !m_searchPage->session().prepareToQuit() ||
        (m_favourites && !m_favourites->mayClose())) {
        event->ignore();
        return;
    }
    // Only once all agree is state saved, the player stopped and its list saved.
    saveState();
    m_player->controler().stop();
    m_player->saveList();
    event->accept();
}

operations::TListSession& TFormMain::session() const {
    // Page 1 means the search list; any other index means the folder list.
    return m_pages->currentIndex() == 1 ? m_searchPage->session() : *m_session;
}

TFileListModel& TFormMain::currentFiles() const {
    return m_pages->currentIndex() == 1 ? *m_searchFiles : *m_folderFiles;
}

QTreeView& TFormMain::currentListView() const {
    return m_pages->currentIndex() == 1 ? *m_searchList : *m_folderList;
}

QString TFormMain::statusPanelText(int panel) const {
    // Panels are numbered from 1; the gauge has no number, and any other value gives an empty
    // string.
    switch (panel) {
    case 1:
        return m_countsPanel->text();
    case 2:
        return m_undoPanel->text();
    case 3:
        return m_statusPanel->text();
    default:
        return {};
    }
}

} // namespace app
