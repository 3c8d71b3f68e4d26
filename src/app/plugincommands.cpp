/*
 * Builds the Tools submenu of plug-ins and runs a chosen plug-in on the selected files. The
 * constructor places the submenu, loads the plug-ins, and loads them again whenever options are
 * applied; each load rebuilds the items. A click looks the plug-in up by file name at that moment
 * and runs it on the session's undo list. It then reports failures and tells the session that its
 * files and state changed.
 */
#include "plugincommands.h"

#include "commandset.h"
#include "filelistmodel.h"
#include "mainwindow.h"
#include "operations/pluginrun.h"

#include <QMenu>
#include <QMenuBar>

namespace app {

TPlugInCommands::TPlugInCommands(TFormMain& window, QString folder)
    : QObject(&window), m_window(window), m_folder(std::move(folder)) {
    setObjectName(QStringLiteral("PlugInCommands"));
    createMenu();
    reload();
    connect(&window, &TFormMain::optionsApplied, this, &TPlugInCommands::reload);
}

int TPlugInCommands::language() const {
    return m_window.context().language().Language();
}

void TPlugInCommands::createMenu() {
    m_menu = new QMenu(QStringLiteral("Plug In"), &m_window);
    m_menu->setObjectName(QStringLiteral("PlugInMenu"));
    QAction* settingsCommand = m_window.commands().action(QStringLiteral("SettingsAct"));
    for (QMenu* tools : m_window.menuBar()->findChildren<QMenu*>()) {
        if (!tools->actions().contains(settingsCommand))
            continue;
        // The submenu and a separator go just before Settings, in the first menu that holds it.
        m_menuAction = tools->insertMenu(settingsCommand, m_menu);
        m_separator = tools->insertSeparator(settingsCommand);
        m_separator->setObjectName(QStringLiteral("PlugInSep"));
        return;
    }
    // Without such a menu the submenu stays detached and there is no separator, which rebuildMenu
    // checks for.
    m_menuAction = m_menu->menuAction();
}

void TPlugInCommands::reload() {
    m_plugIns.load(m_folder, language());
    m_plugIns.setLanguage(language());
    rebuildMenu();
}

void TPlugInCommands::rebuildMenu() {
    m_menu->clear();
    for (const settings::TPlugIn& plugIn : m_plugIns.plugIns()) {
        const QString fileName = plugIn.fileName;
        // The item keeps the file name rather than a pointer and finds the plug-in at click time;
        // if a reload dropped the plug-in, the click does nothing.
        m_menu->addAction(plugIn.displayName(language()), this, [this, fileName] {
            if (const settings::TPlugIn* chosen = m_plugIns.find(fileName))
                run(*chosen);
        });
    }
    const bool any = !m_plugIns.plugIns().empty();
    m_menuAction->setVisible(any);
    if (m_separator)
        m_separator->setVisible(any);
}

void TPlugInCommands::run(const settings::TPlugIn& plugIn) {
    operations::TListSession& session = m_window.session();
    const QList<library::FileHandle> files = m_window.selectedFiles();
    // With no selection or a busy session, the click does nothing.
    if (files.isEmpty() || session.isBusy())
        return;
    const operations::PlugInRunReport report =
        operations::runPlugIn(plugIn, session.undoList(), files, language());
    const QString title = m_window.text(QStringLiteral("AppName"));
    // A failed run gets one message, and per-file errors are listed separately after it.
    if (report.failed())
        m_window.prompter().inform(title, operations::plugInErrorText(plugIn, language()));
    QStringList problems;
    for (const auto& [path, message] : report.errors)
        problems << path + QStringLiteral(": ") + message;
    if (!problems.isEmpty())
        m_window.prompter().showProblems(title, plugIn.displayName(language()), problems);
    // The rows, the summary and the commands' state follow what the plug-in did.
    emit session.filesChanged();
    emit session.stateChanged();
}

} // namespace app
