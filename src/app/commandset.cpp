/*
 * Builds one QAction per entry of commandTable(), indexes them by object name, and keeps a handler
 * beside each action that run() calls when it is triggered. Built-in commands get their handlers
 * in connectBuiltIns(), and other commands get theirs from setHandler(). applyEnabling()
 * recomputes visibility, enabling and tool tips from the stored CommandState, and it reruns
 * whenever handlers, state, menus, toolbars or the language change. Menus, toolbars and the file
 * list's context menu are assembled later from the same actions. Each menu built here has this
 * object as event filter, so run() can tell a menu activation apart, and confirmChange() skips its
 * warning for those.
 */
#include "commandset.h"

#include "commandwidgets.h"
#include "settings/multilanguage.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace app {

namespace {

// Position matters: view number v (1 to kMixed) uses entry v - 1, and kMixed, 3, is the mixed
// view.
const QStringList kVersionCommands = {
    QStringLiteral("VersionID3v1"), QStringLiteral("VersionID3v2"), QStringLiteral("VersionMixed")};
constexpr int kMixed = 3;

QString withoutAccelerators(QString text) {
    return text.remove(QLatin1Char('&'));
}

/// "&Tag/&Track numbers" -> "TagTrackNumbersMenu", so that menus can be found by name.
QString menuObjectName(const QString& path) {
    QString name;
    // Skipping empty parts keeps at(0) from being read on an empty word when slashes or spaces
    // repeat.
    for (const QString& word : withoutAccelerators(path).split(
             QRegularExpression(QStringLiteral("[/ ]")), Qt::SkipEmptyParts))
        name += word.at(0).toUpper() + word.mid(1);
    return name + QStringLiteral("Menu");
}

/// A command widget made visible again for the toolbar that takes it (a toolbar leaves
/// widgets hidden that were hidden before).
QWidget* shown(QWidget* widget) {
    widget->show();
    return widget;
}

/// The text of a language key, else the English caption.
QString captionFor(const CommandSpec& spec, const settings::TMultiLanguage* language) {
    const QString english = QString::fromUtf8(spec.caption);
    QString text;
    // A language key is looked up through the given language, or through the global lookup when
    // none is given. Without a key, the caption stripped of '&' is translated. An empty result
    // falls back to the English caption.
    if (*spec.languageKey)
        text = language ? language->Lookup(QLatin1String(spec.languageKey))
                        : settings::lookupText(QLatin1String(spec.languageKey));
    else if (language)
        text = language->translation(withoutAccelerators(english));
    return text.isEmpty() ? english : text;
}

} // namespace

TCommandSet::TCommandSet(QWidget* window, std::unique_ptr<ChangeWarning> warning)
    : QObject(window), m_window(window), m_warning(std::move(warning)) {
    Q_ASSERT(window);
    // Without a given warning, a dialog on the window asks.
    if (!m_warning)
        m_warning = std::make_unique<TChangeWarningDialog>(window);
    // Actions come first because the mode groups, the play button's default action and
    // connectBuiltIns() all look them up by name.
    createActions(window);
    createModeGroups();

    // The widgets stay hidden until a toolbar takes them.
    m_renameBar = new TRenameBar(window);
    m_genreDropDown = new TGenreDropDown(window);
    m_playButton = new TPlayButton(window);
    m_trackButton = new TTrackButton(window);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_renameBar, m_genreDropDown, m_playButton, m_trackButton})
        widget->hide();
    m_playButton->setDefaultAction(action(QStringLiteral("Play")));
    m_favouritesMenu = newMenu(QStringLiteral("Add to favourites"), window);
    m_favouritesMenu->setObjectName(QStringLiteral("AddToFavouritesMenu"));

    connectBuiltIns();
    // This runs after the built-in handlers are set, so their actions count as having a handler.
    applyEnabling();
}

TCommandSet::~TCommandSet() = default;

void TCommandSet::createActions(QWidget* window) {
    // Commands that go into a template menu join the latest menu made by a TemplateMenu command,
    // so table order decides where they go. One that comes before any TemplateMenu entry is put in
    // none.
    QMenu* templates = nullptr; // the latest template list
    for (const CommandSpec& spec : commandTable()) {
        auto* action = new QAction(captionFor(spec, nullptr), window);
        action->setObjectName(QLatin1String(spec.name));
        if (*spec.shortcut)
            action->setShortcut(QKeySequence(QLatin1String(spec.shortcut)));
        action->setCheckable(spec.flags & Checkable);
        action->setChecked(spec.flags & StartsChecked);
        // Shortcuts work even while the command's toolbar is hidden.
        window->addAction(action);

        // The lambda captures the position rather than a reference, because later appends can move
        // the elements of m_commands.
        const int index = int(m_commands.size());
        m_index.insert(action->objectName(), index);
        m_commands.append({&spec, action, {}});
        connect(action, &QAction::triggered, this, [this, index] { run(m_commands[index]); });
        if (spec.flags & TemplateMenu) {
            templates = newMenu(action->text(), window);
            templates->setObjectName(action->objectName() + QStringLiteral("Templates"));
            m_templateMenus.insert(action->objectName(), templates);
        }
        if ((spec.flags & InTemplateMenu) && templates) {
            templates->addAction(action);
            templates->addSeparator();
        }
    }
}

void TCommandSet::createModeGroups() {
    // Exclusive groups: the handlers of the items report the user's choice.
    auto* tagModes = new QActionGroup(this);
    tagModes->addAction(action(QStringLiteral("ModeCommon")));
    tagModes->addAction(action(QStringLiteral("ModeAdvanced")));
    auto* versions = new QActionGroup(this);
    for (const QString& name : kVersionCommands)
        versions->addAction(action(name));
}

void TCommandSet::connectBuiltIns() {
    auto builtIn = [this](const char* name, std::function<void()> handler) {
        m_commands[m_index.value(QLatin1String(name))].handler = std::move(handler);
    };
    builtIn("ModeCommon", [this] { switchTagMode(true); });
    builtIn("ModeAdvanced", [this] { switchTagMode(false); });
    // Version 1 gets VersionID3v1, 2 gets VersionID3v2 and 3 gets VersionMixed.
    for (int version = 1; version <= kMixed; ++version)
        builtIn(kVersionCommands.at(version - 1).toLatin1().constData(),
                [this, version] { chooseVersion(version); });
    // Cycles through the views: 1 gives 1 % 3 + 1 = 2, 2 gives 3, and 3 gives 0 + 1 = 1.
    builtIn("ViewModeButton", [this] { chooseVersion(displayedVersion() % kMixed + 1); });
    // Both buttons trigger the commands picked for the current state, which then run through run()
    // like any other command.
    builtIn("EditTagButton", [this] { routeTo({editTagCommandFor(m_state)}); });
    builtIn("RemoveTagButton", [this] { routeTo(removeTagCommandsFor(m_state)); });
    builtIn("RenameToolbarAct", [this] {
        const bool show = action(QStringLiteral("RenameToolbarAct"))->isChecked();
        m_renameBar->setVisible(show);
        if (show)
            m_renameBar->field()->setFocus();
    });
    // Hiding the bar by other means unchecks the command as well.
    connect(m_renameBar, &QToolBar::visibilityChanged, this, [this](bool visible) {
        action(QStringLiteral("RenameToolbarAct"))->setChecked(visible);
    });
    connect(m_genreDropDown, &TGenreDropDown::genreChosen, this,
            [this] { action(QStringLiteral("SetGenre"))->trigger(); });
    connect(m_playButton, &TPlayButton::playModeChosen, this,
            [this] { action(QStringLiteral("Play"))->trigger(); });
}

QAction* TCommandSet::action(const QString& name) const {
    const auto it = m_index.constFind(name);
    return it == m_index.cend() ? nullptr : m_commands.at(*it).action;
}

void TCommandSet::setHandler(const QString& name, std::function<void()> handler) {
    const auto it = m_index.constFind(name);
    // Built-in commands keep their own handlers. Unknown names and built-ins only log a warning.
    if (it == m_index.cend() || (m_commands.at(*it).spec->flags & BuiltIn)) {
        qWarning("TCommandSet: no command %s takes a handler", qPrintable(name));
        return;
    }
    m_commands[*it].handler = std::move(handler);
    // Rerun so the action becomes enabled now that it has a handler.
    applyEnabling();
}

bool TCommandSet::hasHandler(const QString& name) const {
    const auto it = m_index.constFind(name);
    return it != m_index.cend() && bool(m_commands.at(*it).handler);
}

void TCommandSet::run(Command& command) {
    // A save run pumps events; nothing else may start meanwhile.
    if (m_state.saving || !command.handler)
        return;
    // Taken from the flag eventFilter() raised for the click or key that is still being handled.
    m_fromMenu = m_menuEventPending;
    // Cleared so that confirmChange() asks anew for each command.
    m_runAnswer.reset();
    m_trackButton->setChecked(false);
    emit commandStarted(command.action->objectName());
    // A copy, because the handler may call setHandler() on its own command, which would replace
    // the stored function while it runs.
    const std::function<void()> handler = command.handler; // it may replace itself
    handler();
    m_fromMenu = false;
}

bool TCommandSet::confirmChange() {
    // No question while the warning is switched off, or for commands started from a menu.
    if (!m_showWarning || m_fromMenu)
        return true;
    // Asked at most once per command; a "No" stays a "No" for the rest of it.
    if (!m_runAnswer) {
        const ChangeWarning::Answer answer = m_warning->ask();
        m_runAnswer = answer.proceed;
        if (answer.dontShowAgain) {
            m_showWarning = false;
            emit showChangeWarningChanged(false);
        }
    }
    return *m_runAnswer;
}

bool TCommandSet::eventFilter(QObject* watched, QEvent* event) {
    // A menu activates its action while it handles the click or key, so a flag raised here
    // and dropped at the next turn of the event loop tells run() where the command came from.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress) {
        // The zero-delay timer clears the flag once control returns to the event loop, after the
        // menu has triggered its action.
        m_menuEventPending = true;
        QTimer::singleShot(0, this, [this] { m_menuEventPending = false; });
    }
    return QObject::eventFilter(watched, event);
}

QMenu* TCommandSet::newMenu(const QString& title, QWidget* parent) {
    auto* menu = new QMenu(title, parent);
    menu->installEventFilter(this);
    return menu;
}

// ---- menus ----

QMenu* TCommandSet::menuAt(QMenuBar* bar, const QString& path) {
    // Menus are cached by their full path, so each path is built only once.
    if (QMenu* known = m_menus.value(path))
        return known;
    // For "Tag/Track numbers", cut is 3. The menu gets the title "Track numbers" and goes under
    // menuAt("Tag"), which is built first and added to the bar when it is new.
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    QMenu* menu = newMenu(path.mid(cut + 1), bar);
    menu->setObjectName(menuObjectName(path));
    if (cut < 0)
        bar->addMenu(menu);
    else
        menuAt(bar, path.left(cut))->addMenu(menu);
    m_menus.insert(path, menu);
    return menu;
}

void TCommandSet::buildMenus(QMenuBar* bar) {
    for (const Command& command : std::as_const(m_commands)) {
        const CommandSpec& spec = *command.spec;
        if (!*spec.menuPath)
            continue;
        QMenu* menu = menuAt(bar, QString::fromUtf8(spec.menuPath));
        // No separator at the top of an empty menu.
        if ((spec.flags & SeparatorBefore) && !menu->isEmpty())
            menu->addSeparator();
        // A TemplateMenu command appears as its template submenu instead of as the bare action.
        if (QMenu* templates = m_templateMenus.value(command.action->objectName()))
            menu->addMenu(templates);
        else
            menu->addAction(command.action);
    }
    QAction* renameBarAction = action(QStringLiteral("RenameToolbarAct"));
    QMenu* toolBars = newMenu(QStringLiteral("Toolbars"), bar);
    toolBars->setObjectName(QStringLiteral("ToolbarsMenu"));
    // Filled each time it opens, so it lists the toolbars that exist at that moment.
    connect(toolBars, &QMenu::aboutToShow, this, [this, toolBars] { fillToolBarsMenu(toolBars); });
    // The Toolbars submenu goes just before RenameToolbarAct in every menu that holds it.
    for (QMenu* menu : std::as_const(m_menus))
        if (menu->actions().contains(renameBarAction))
            menu->insertMenu(renameBarAction, toolBars);
    applyEnabling();
}

void TCommandSet::fillToolBarsMenu(QMenu* menu) {
    menu->clear();
    // QPointer entries become null when their bar is destroyed. The player bar is listed only
    // while InternalPlayerIntegratedInToolBar is checked.
    for (const QPointer<QToolBar>& bar : std::as_const(m_listedToolBars))
        if (bar && (bar != m_playerToolBar ||
                    action(QStringLiteral("InternalPlayerIntegratedInToolBar"))->isChecked()))
            menu->addAction(bar->toggleViewAction());
}

// ---- toolbars ----

QList<QToolBar*> TCommandSet::buildToolBars(QMainWindow* window) {
    QList<QToolBar*> bars;
    // The order of this list is what makes bars.at(4) the player bar below.
    for (ToolBarId id : {ToolBarId::Basic, ToolBarId::EditTag, ToolBarId::EditFilename,
                         ToolBarId::View, ToolBarId::Player, ToolBarId::Tools}) {
        auto* bar = new QToolBar(toolBarTitle(id), window);
        bar->setObjectName(toolBarObjectName(id));
        for (const Command& command : std::as_const(m_commands)) {
            if (command.spec->toolBar != id)
                continue;
            const QString name = command.action->objectName();
            if (QMenu* templates = m_templateMenus.value(name)) {
                auto* button = new QToolButton(bar);
                button->setDefaultAction(command.action);
                button->setMenu(templates);
                button->setPopupMode(QToolButton::MenuButtonPopup);
                bar->addWidget(button);
            } else if (command.action == m_playButton->defaultAction()) {
                // Play appears as the play button widget, which carries Play as its default
                // action.
                bar->addWidget(shown(m_playButton));
            } else {
                bar->addAction(command.action);
            }
            // The genre drop-down follows SetGenre on its toolbar.
            if (name == QLatin1String("SetGenre"))
                bar->addWidget(shown(m_genreDropDown));
        }
        if (id == ToolBarId::EditTag)
            bar->addWidget(shown(m_trackButton));
        window->addToolBar(bar);
        bars.append(bar);
        // A break after EditFilename starts a new row for the toolbars that follow.
        if (id == ToolBarId::EditFilename)
            window->addToolBarBreak();
        // The Tools bar is left out of the Toolbars menu.
        if (id != ToolBarId::Tools)
            m_listedToolBars.append(bar);
    }
    m_playerToolBar = bars.at(4);
    QAction* integrated = action(QStringLiteral("InternalPlayerIntegratedInToolBar"));
    m_playerToolBar->setVisible(integrated->isChecked());
    // The player bar's visibility follows the check state of InternalPlayerIntegratedInToolBar.
    connect(integrated, &QAction::toggled, m_playerToolBar.data(), &QToolBar::setVisible);

    // The rename bar gets its own row, is appended last to the returned list, and starts visible
    // only if its command is checked.
    window->addToolBarBreak();
    window->addToolBar(m_renameBar);
    m_renameBar->setVisible(action(QStringLiteral("RenameToolbarAct"))->isChecked());
    bars.append(m_renameBar);
    applyEnabling();
    return bars;
}

// ---- context menu ----

QMenu* TCommandSet::contextMenu() {
    // Built on first request and cached after that.
    if (!m_contextMenu) {
        m_contextMenu = newMenu(QString(), m_window);
        m_contextMenu->setObjectName(QStringLiteral("FileListContextMenu"));
        connect(m_contextMenu, &QMenu::aboutToShow, this, &TCommandSet::aboutToShowContextMenu);
        buildContextMenu();
    }
    return m_contextMenu;
}

void TCommandSet::setExtendedContextMenu(bool extended) {
    m_extendedContext = extended;
    // Rebuilt at once only when the menu already exists; otherwise the first contextMenu() call
    // builds it.
    if (m_contextMenu)
        buildContextMenu();
}

void TCommandSet::buildContextMenu() {
    m_contextMenu->clear();
    QList<const Command*> entries;
    for (const Command& command : std::as_const(m_commands))
        if (command.spec->contextOrder > 0)
            entries.append(&command);
    // A stable sort keeps table order among entries with equal contextOrder.
    std::stable_sort(entries.begin(), entries.end(), [](const Command* a, const Command* b) {
        return a->spec->contextOrder < b->spec->contextOrder;
    });
    int group = -1;
    for (const Command* command : std::as_const(entries)) {
        // Entries are grouped by tens. Orders 11 and 15 share group 1, and 21 starts group 2, so a
        // separator goes between 15 and 21.
        const int entryGroup = command->spec->contextOrder / 10;
        if (group >= 0 && entryGroup != group)
            m_contextMenu->addSeparator();
        group = entryGroup;
        QMenu* templates = m_templateMenus.value(command->action->objectName());
        // The template submenu replaces the action only in the extended context menu.
        if (templates && m_extendedContext)
            m_contextMenu->addMenu(templates);
        else
            m_contextMenu->addAction(command->action);
        // The favourites submenu follows ActAddSelectionToPlayList.
        if (command->action->objectName() == QLatin1String("ActAddSelectionToPlayList"))
            m_contextMenu->addMenu(m_favouritesMenu);
    }
}

QMenu* TCommandSet::templateMenu(const QString& command) const {
    return m_templateMenus.value(command);
}

// ---- modes ----

bool TCommandSet::commonMode() const {
    return m_common;
}

void TCommandSet::setCommonMode(bool common) {
    m_common = common;
    // Sets the state and checks the radio item without emitting tagModeChanged().
    action(common ? QStringLiteral("ModeCommon") : QStringLiteral("ModeAdvanced"))
        ->setChecked(true);
}

int TCommandSet::displayedVersion() const {
    return m_version;
}

void TCommandSet::setDisplayedVersion(int version) {
    // View numbers outside 1 to 3 are ignored.
    if (version < 1 || version > kMixed)
        return;
    m_version = version;
    action(kVersionCommands.at(version - 1))->setChecked(true);
}

void TCommandSet::switchTagMode(bool common) {
    if (common == m_common)
        return;
    m_common = common;
    // Common mode always shows the mixed view; advanced mode gets its own view back.
    const int version = common ? kMixed : m_versionBeforeCommon;
    if (common)
        m_versionBeforeCommon = displayedVersion();
    // Listeners hear of the mode change before the resulting view change.
    emit tagModeChanged(common);
    chooseVersion(version);
}

void TCommandSet::chooseVersion(int version) {
    // A radio item is already checked when its handler runs; the member knows the old view.
    const int before = m_version;
    setDisplayedVersion(version);
    // Emitted only when the view actually changes.
    if (version != before)
        emit displayedVersionChanged(version);
}

void TCommandSet::routeTo(const QStringList& commands) {
    for (const QString& name : commands)
        action(name)->trigger();
}

// ---- enabling ----

void TCommandSet::updateEnabling(const CommandState& state) {
    m_state = state;
    applyEnabling();
}

void TCommandSet::applyEnabling() {
    // formatEditorReady is true only when every format editor has a handler. all_of gives true for
    // an empty list.
    const QStringList formatEditors = formatEditorsFor(m_state);
    m_state.formatEditorReady =
        std::all_of(formatEditors.cbegin(), formatEditors.cend(),
                    [this](const QString& name) { return hasHandler(name); });
    const int page = m_state.page == CommandState::Page::Folder ? FolderList : SearchList;
    for (const Command& command : std::as_const(m_commands)) {
        const CommandSpec& spec = *command.spec;
        const Availability rule = availability(spec.rule, m_state);
        // NoList commands apply on every page; others need the bit of the current page in their
        // scope.
        const bool onThisPage = spec.scope == NoList || (spec.scope & page);
        command.action->setVisible(rule.visible);
        // Enabled only when the rule allows it, the page fits, a handler exists and no save is
        // running.
        command.action->setEnabled(rule.enabled && onThisPage && command.handler &&
                                   !m_state.saving);
        updateToolTip(command);
    }
    // The routing buttons work only when what they route to can run.
    QAction* editButton = action(QStringLiteral("EditTagButton"));
    // The routing buttons also need every routed command enabled. An empty routing list disables
    // them, because routedCommandsEnabled() returns false on empty.
    editButton->setEnabled(editButton->isEnabled() &&
                           routedCommandsEnabled({editTagCommandFor(m_state)}));
    QAction* removeButton = action(QStringLiteral("RemoveTagButton"));
    removeButton->setEnabled(removeButton->isEnabled() &&
                             routedCommandsEnabled(removeTagCommandsFor(m_state)));

    for (auto it = m_templateMenus.cbegin(); it != m_templateMenus.cend(); ++it) {
        const QAction* owner = action(it.key());
        // The list stays open for its last entry, which edits the templates; the entries
        // that run one follow the command.
        it.value()->menuAction()->setEnabled(!m_state.saving);
        // A template submenu is shown only while its owner command is visible.
        it.value()->menuAction()->setVisible(owner->isVisible());
    }
    m_genreDropDown->setEnabled(!m_state.saving);
    m_trackButton->setEnabled(availability(EnableRule::TrackButton, m_state).enabled &&
                              !m_state.saving);
}

bool TCommandSet::routedCommandsEnabled(const QStringList& commands) const {
    return !commands.isEmpty() &&
           std::all_of(commands.cbegin(), commands.cend(),
                       [this](const QString& name) { return action(name)->isEnabled(); });
}

void TCommandSet::updateToolTip(const Command& command) {
    QString tip = withoutAccelerators(command.action->text());
    // For the caption "&Undo" with a shortcut, the tip reads "Undo (Ctrl+Z)" in the platform's key
    // notation. Commands without a handler also get " - not available yet".
    if (!command.action->shortcut().isEmpty())
        tip += QStringLiteral(" (%1)").arg(
            command.action->shortcut().toString(QKeySequence::NativeText));
    if (!command.handler)
        tip += QStringLiteral(" - not available yet");
    command.action->setToolTip(tip);
}

void TCommandSet::retranslate(const settings::TMultiLanguage& language) {
    for (const Command& command : std::as_const(m_commands)) {
        // Template submenus take the new caption of their command.
        command.action->setText(captionFor(*command.spec, &language));
        if (QMenu* templates = m_templateMenus.value(command.action->objectName()))
            templates->setTitle(command.action->text());
    }
    // Rerun so the tool tips are rebuilt from the new texts.
    applyEnabling();
}

} // namespace app
