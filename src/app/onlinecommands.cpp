// The online commands of the main window: tag database lookup and update check.
#include "onlinecommands.h"

#include "commandset.h"
#include "mainwindow.h"
#include "online/ui/tagdbform.h"
#include "online/ui/updatecheckrunner.h"
#include "prompter.h"
#include "settings/optionnames.h"
#include "tags/audiofile.h"

#include <QAction>
#include <QEvent>

namespace app {

namespace {

// This is the command name under which each file's lookup answer is run through the session.
const QString kLookupStep = QStringLiteral("ActGetTagDBSingleData");
// This key holds the date of the last automatic check.
const QString kLastCheck = QStringLiteral("D:LastTimeUpdateCheck");
// The stored value is passed through versionFileAddress, and an empty result stops an automatic
// check.
const QString kVersionFileUrl = QStringLiteral("S:VersionFileURL");

QVariant option(TFormMain& window, const char* name) {
    return window.options().value(QLatin1String(name));
}

} // namespace

// The object is parented to the window. The filter watches for the window's first Show event.
TOnlineCommands::TOnlineCommands(TFormMain& window) : QObject(&window), m_window(window) {
    TCommandSet& commands = window.commands();
    commands.setHandler(QStringLiteral("ActGetTagDBData"), [this] { lookUpSelection(); });
    commands.setHandler(QStringLiteral("ActCheckForUpdates"), [this] { checkForUpdates(true); });
    window.installEventFilter(this);
}

bool TOnlineCommands::eventFilter(QObject* watched, QEvent* event) {
    // m_shownOnce limits the automatic check to the first Show. The queued call runs it after the
    // show event has been handled.
    if (watched == &m_window && event->type() == QEvent::Show && !m_shownOnce) {
        m_shownOnce = true;
        // After the window is on screen, as a check may end in the wizard.
        QMetaObject::invokeMethod(this, &TOnlineCommands::checkAutomatically, Qt::QueuedConnection);
    }
    // The event is never consumed; the window still gets every event.
    return QObject::eventFilter(watched, event);
}

online::NetworkSettings TOnlineCommands::networkSettings() {
    return {option(m_window, settings::names::FreeDBProxy).toString(),
            option(m_window, settings::names::ProxyServerPort).toString(),
            option(m_window, settings::names::FreeDBTimeout).toInt()};
}

// An empty selection or a busy session returns silently; only a missing server is reported.
void TOnlineCommands::lookUpSelection() {
    const QString server = option(m_window, settings::names::TagDBServer).toString().trimmed();
    const QList<library::FileHandle> files = m_window.selectedFiles();
    if (files.isEmpty() || m_window.session().isBusy())
        return;
    if (server.isEmpty()) {
        m_window.prompter().inform(m_window.text(QStringLiteral("AppName")),
                                   m_window.text(QStringLiteral("TagDBNoServer")));
        return;
    }
    QList<online::LookupQuery> queries;
    QList<online::LookupItem> items;
    for (const library::FileHandle& file : files) {
        queries << online::lookupQueryFor(*file);
        // queries and items are filled in the same order, so index i in the outcomes belongs to
        // items[i]. value(i) gives a default outcome for an index the form did not return.
        items << online::LookupItem{file, file->FilePath(), {}};
    }
    const auto outcomes =
        online::TGetTagDBInfoForm::run(queries, {server, networkSettings()}, &m_window);
    if (!outcomes)
        return; // cancelled: no file changes
    for (int i = 0; i < items.size(); ++i)
        items[i].outcome = outcomes->value(i);
    m_pending = items;
    applyPendingAnswers();
}

void TOnlineCommands::applyPendingAnswers() {
    // std::exchange empties m_pending before applying, so a batch of answers is applied only once.
    const QList<online::LookupItem> items = std::exchange(m_pending, {});
    online::TMessageBoxLookupPrompter prompter(&m_window);
    const QList<online::LookupFileReport> reports = online::applyLookup(
        [this](const QList<library::FileHandle>& files, const operations::FileStep& step) {
            return m_window.session().runOnSelection(kLookupStep, files, step);
        },
        items, prompter);
    QStringList failures;
    for (const online::LookupFileReport& report : reports)
        if (report.result == online::LookupFileReport::Failed)
            failures << report.path + QStringLiteral(": ") + report.error;
    if (!failures.isEmpty())
        m_window.prompter().showProblems(m_window.text(QStringLiteral("AppName")),
                                         m_window.text(QStringLiteral("TagDBFailures")), failures);
}

void TOnlineCommands::checkAutomatically() {
    if (!option(m_window, settings::names::chkCheckUpdates).toBool())
        return;
    checkForUpdates(false);
}

void TOnlineCommands::checkForUpdates(bool forced) {
    settings::TRegistrySave& store = m_window.context().store();
    QVariant stored = QString();
    store.ReadValue(kVersionFileUrl, stored);
    const QString address = online::versionFileAddress(stored.toString());
    // A forced check from the menu skips the address and date tests.
    if (!forced) {
        if (address.isEmpty())
            return; // nothing to ask: stay silent, store nothing
        QVariant last;
        const bool known = store.ReadValue(kLastCheck, last);
        const QDate today = QDate::currentDate();
        // An unstored date is passed as nullopt to the due test.
        if (!online::isUpdateCheckDue(
                known ? online::checkDateFromStored(last.toDouble()) : std::nullopt, today))
            return;
        // Today is stored before the check starts, so a check that later fails still counts as
        // done for the day.
        store.WriteValue(kLastCheck, online::storedCheckDate(today));
    }
    // A check that is still running is left alone, even when the new one is forced.
    if (m_updates && m_updates->isRunning())
        return;
    // A runner per check, so it uses the connection settings in force now.
    delete m_updates;
    online::NewVersionHooks hooks;
    hooks.chooseFolder = [this](const QString& start) {
        return m_window.prompter().chooseFolder(start);
    };
    // Notices go through the window's prompter, as its other messages do.
    const online::NoticeFunction notice = [this](bool, const QString& message) {
        m_window.prompter().inform(m_window.text(QStringLiteral("AppName")), message);
    };
    m_updates = new online::TUpdateCheckRunner(networkSettings(), hooks, notice, &m_window);
    // The ordinary close path: it asks about unsaved changes first.
    connect(m_updates, &online::TUpdateCheckRunner::closeProgramRequested, &m_window,
            &QWidget::close, Qt::QueuedConnection);
    m_updates->start(forced, address, m_window.text(QStringLiteral("LangCode")));
}

} // namespace app
