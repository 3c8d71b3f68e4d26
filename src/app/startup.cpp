/*
 * Drives the program from launch to exit. run() first asks the single-instance guard whether
 * another copy is running; if so, it hands that copy the first argument and returns. Otherwise it
 * builds the temporary folder, settings, splash and main window in that order. It runs the
 * first-start dialog when the store lacks the first-start mark, then starts the event loop. The
 * loop's first idle turn opens the start path and delivers hand-offs that arrived earlier. After
 * the loop ends, shutDown() tears the parts down one guarded step at a time.
 */
#include "startup.h"

#include "commandset.h"
#include "firststartform.h"
#include "layoutpresets.h"
#include "library/tagcachedb.h"
#include "mainwindow.h"
#include "playerhandoff.h"
#include "settings/appcontext.h"
#include "settings/optionnames.h"
#include "singleinstance.h"
#include "splashscreen.h"
#include "startupdecisions.h"
#include "startwizard.h"
#include "tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <exception>
#include <utility>

namespace app {

namespace {

// Store key whose true value marks that the first-start dialog has been answered.
const QString kRegistryDataExist = QStringLiteral("B:RegistryDataExist");
QString musicFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
}

/// A relative argument is resolved here: the running instance that may receive it works in
/// another folder.
QString absoluteArgument(const QStringList& arguments) {
    // Only the first argument counts; a missing or empty one gives an empty path, which later
    // reads as no argument.
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return {};
    return QDir::cleanPath(QFileInfo(arguments.first()).absoluteFilePath());
}

} // namespace

void runShutdownStep(const char* name, const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& error) {
        qWarning("Varlo: shutdown step \"%s\" failed: %s", name, error.what());
    } catch (...) {
        qWarning("Varlo: shutdown step \"%s\" failed", name);
    }
}

TStartWizard* openStartAssistant(TFormMain& window, settings::TAppContext& context) {
    auto* wizard = new TStartWizard(context.options(), context.store(), &window);
    // The wizard is parented to the window and deletes itself on close, so the returned pointer
    // goes stale once it is closed.
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    TFormMain* owner = &window;
    wizard->setCommand(TStartWizard::BrowseFolders, [owner] { owner->showPage(0); });
    wizard->setCommand(TStartWizard::SearchFiles, [owner] { owner->showPage(1); });
    wizard->setCommand(TStartWizard::FindDuplicates, [owner] {
        owner->commands().action(QStringLiteral("ActFindDuplicates"))->trigger();
    });
    wizard->setCommand(TStartWizard::ImportDataCD, [owner] {
        owner->commands().action(QStringLiteral("ActionImportData"))->trigger();
    });
    wizard->show();
    return wizard;
}

void receiveHandOff(TFormMain& window, const QString& path) {
    // A path that no longer exists gives Nothing and returns before the window is raised.
    switch (decideHandOff({path})) {
    case HandOff::OpenFolder:
    case HandOff::OpenPlaylist:
        // As choosing it in the tree: unsaved changes are asked for first.
        window.openPath(path);
        break;
    case HandOff::PlayFile:
        handFileToPlayer(window.player(), path);
        break;
    case HandOff::Nothing:
        return;
    }
    // The user just asked for this file, so the window they get it in comes to the front.
    window.raise();
    window.activateWindow();
}

TStartup::TStartup(const QStringList& arguments)
    : m_argument(absoluteArgument(arguments)), m_instance(std::make_unique<TSingleInstance>()) {}

TStartup::~TStartup() = default;

int TStartup::run() {
    // A later start never builds settings or windows: it only hands off its argument and returns
    // that exit code.
    if (!m_instance->becomeFirst())
        return handOverToFirstInstance();
    // Until the main window shows, closing a dialog must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    m_tempFolder = std::make_unique<TTempFolder>();
    loadSettings();
    showSplash();
    m_window = std::make_unique<TFormMain>(*m_context);
    // The Help menu command reaches the assistant through this handler, whatever the start option
    // that showStartAssistant() tests.
    m_window->commands().setHandler(QStringLiteral("ActStartAssistant"),
                                    [this] { openStartAssistant(); });
    // Connected before the first-start dialog runs its own event loop, so a path arriving then is
    // caught. Until onFirstIdle() marks the window ready, such paths queue in m_earlyHandOffs.
    connect(m_instance.get(), &TSingleInstance::pathReceived, this, &TStartup::onPathReceived);
    if (isFirstStart())
        runFirstStart();
    showMainWindow();
    QApplication::setQuitOnLastWindowClosed(true);
    // A zero-interval timer fires on the event loop's first turn, after the window has been shown.
    QTimer::singleShot(0, this, &TStartup::onFirstIdle);
    const int exitCode = QApplication::exec();
    shutDown();
    return exitCode;
}

QStringList TStartup::absoluteArguments() const {
    return m_argument.isEmpty() ? QStringList() : QStringList{m_argument};
}

int TStartup::handOverToFirstInstance() {
    // With nothing to hand over there is nothing to ask the running copy for, so this start ends
    // quietly with 0.
    if (decideHandOff(absoluteArguments()) == HandOff::Nothing)
        return 0;
    if (TSingleInstance::handOver(m_argument, m_instance->serverName()))
        return 0;
    qWarning("Varlo is already running but did not take %s", qPrintable(m_argument));
    // The running copy did not accept the path; exit code 1 reports that.
    return 1;
}

void TStartup::loadSettings() {
    m_context = std::make_unique<settings::TAppContext>();
}

void TStartup::showSplash() {
    if (!m_context->options().showSplashScreen())
        return;
    m_splash = std::make_unique<TSplashScreen>();
    m_splash->showFading();
    // Paint it now: building the main window keeps the event loop away for a while.
    QApplication::processEvents();
}

bool TStartup::isFirstStart() const {
    // Starts as false, so the start counts as first unless the store yields a true value.
    QVariant exists = false;
    m_context->store().ReadValue(kRegistryDataExist, exists);
    return !exists.toBool();
}

void TStartup::runFirstStart() {
    // The splash stays on top and would hide the dialog.
    if (m_splash)
        m_splash->hide();
    // The Music folder is offered as a starting folder only when it exists as a folder.
    CacheBuildSetup setup;
    setup.databasePath = library::TTagCacheDB::defaultPath();
    setup.options = m_context->options().tagOptions();
    setup.extensions = m_context->options().extensions();
    if (QFileInfo(musicFolder()).isDir())
        setup.initialFolders << musicFolder();
    TFirstStartForm form(setup, m_context->language());
    form.exec();
    m_context->options().setValue(QLatin1String(settings::names::chkCache), form.useCache());
    m_context->options().setValue(QLatin1String(settings::names::chkBackgroundSynching),
                                  form.backgroundSynching());
    m_context->options().save(m_context->store());
    // Written now rather than at the first exit, so a run that crashes does not bring the
    // first-start questions back.
    m_context->store().WriteValue(kRegistryDataExist, true);
    m_context->store().sync();
    // The window was built with the options as they were before the dialog, so it reloads them.
    m_window->reloadOptions();
    applyLayoutPreset(*m_window, 3);
}

void TStartup::showMainWindow() {
    m_window->show();
    // After a first start the splash is already hidden, so the assistant opens at once instead of
    // waiting for the splash's closed signal.
    if (!m_splash || !m_splash->isVisible()) {
        m_splash.reset();
        showStartAssistant();
        return;
    }
    // With the splash still up, the assistant waits until the splash has faded and closed.
    connect(m_splash.get(), &TSplashScreen::closed, this, &TStartup::showStartAssistant);
    m_splash->closeFading();
}

void TStartup::showStartAssistant() {
    if (m_context->options().showStartAssistant())
        openStartAssistant();
}

void TStartup::openStartAssistant() {
    app::openStartAssistant(*m_window, *m_context);
}

void TStartup::onFirstIdle() {
    // Marked ready first, so paths received from now on go straight to receiveHandOff().
    m_window->setReady();
    const HandOff handOff = decideHandOff(absoluteArguments());
    const QString startPath =
        handOff == HandOff::OpenPlaylist
            ? m_argument
            : chooseStartPath(m_argument, m_context->options().autoOpenMRU(), recentFolders(),
                              musicFolder(), QDir::homePath());
    if (!startPath.isEmpty())
        m_window->openPath(startPath);
    if (handOff == HandOff::PlayFile)
        handFileToPlayer(m_window->player(), m_argument);
    // std::exchange empties the queue as it is walked, in arrival order.
    for (const QString& path : std::exchange(m_earlyHandOffs, {}))
        receiveHandOff(*m_window, path);
}

void TStartup::onPathReceived(const QString& path) {
    if (m_window->isReady())
        receiveHandOff(*m_window, path);
    else
        m_earlyHandOffs << path;
}

QStringList TStartup::recentFolders() const {
    return m_context->state().recentFolders().paths();
}

void TStartup::shutDown() {
    runShutdownStep("hand-offs", [this] {
        // Hand-offs are cut off first, so none reaches the window that the next step destroys.
        disconnect(m_instance.get(), nullptr, this, nullptr);
        m_instance->stopListening();
    });
    runShutdownStep("main window", [this] { m_window.reset(); });
    runShutdownStep("splash", [this] { m_splash.reset(); });
    runShutdownStep("settings", [this] { m_context->store().sync(); });
    // The temporary folder goes last, after the window and splash are gone.
    runShutdownStep("temporary folder", [this] { m_tempFolder.reset(); });
}

} // namespace app
