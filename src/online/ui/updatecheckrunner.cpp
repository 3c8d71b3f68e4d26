/*
 * Drives one update check for the main window: start checks the address, shows a modal "Checking"
 * dialog with Cancel for a forced check, and hands the address to the owned TUpdateChecker. The
 * checker's finished signal comes back into onChecked, which first calls finish to clear the
 * running flag, close the dialog and emit done, then reports through the notice function or opens
 * the new-version wizard. Cancelling the dialog aborts the checker and calls finish directly.
 * Message boxes use plain text format so server-supplied text is shown literally.
 */
#include "updatecheckrunner.h"

#include "settings/multilanguage.h"

#include <QMessageBox>
#include <QProgressDialog>

namespace online {

namespace {

QString text(const char* key) {
    return settings::lookupText(QLatin1String(key));
}

// Plain text format stops Qt from guessing rich text, so a server error or file name is shown
// exactly as written; exec blocks until a button is chosen and returns it.
int askPlain(QWidget* parent, QMessageBox::Icon icon, const QString& message,
             QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, text("AppName"), message, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void showPlainMessage(QWidget* parent, bool error, const QString& message) {
    askPlain(parent, error ? QMessageBox::Critical : QMessageBox::Information, message,
             QMessageBox::Ok);
}

bool TMessageBoxLookupPrompter::continueAfterTooManyResults(const QString& fileName) {
    // Returns true only when Ok was chosen; any other button result gives false.
    return askPlain(m_parent, QMessageBox::Warning, text("TagDBTooMany").arg(fileName),
                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void TMessageBoxLookupPrompter::databaseUnavailable() {
    askPlain(m_parent, QMessageBox::Warning, text("TagDBUnavailable"), QMessageBox::Ok);
}

TUpdateCheckRunner::TUpdateCheckRunner(const NetworkSettings& network, NewVersionHooks hooks,
                                       NoticeFunction notice, QWidget* window)
    : QObject(window), m_network(network), m_hooks(std::move(hooks)), m_notice(std::move(notice)),
      m_window(window), m_checker(network) {
    // Without a notice function a default one shows a plain message box over the window, so
    // m_notice can be called unconditionally below.
    if (!m_notice)
        m_notice = [window](bool error, const QString& message) {
            showPlainMessage(window, error, message);
        };
    connect(&m_checker, &TUpdateChecker::finished, this, &TUpdateCheckRunner::onChecked);
}

TUpdateCheckRunner::~TUpdateCheckRunner() {
    // m_checking is a QPointer, so it reads null once the dialog has been destroyed, and delete on
    // null does nothing.
    delete m_checking;
}

void TUpdateCheckRunner::start(bool forced, const QString& address, const QString& languageCode) {
    // A second start while a check runs is ignored rather than restarting it.
    if (m_running)
        return;
    m_forced = forced;
    // A blank address ends at once: done is still emitted so listeners see the check finish, and
    // only a forced check tells the user why.
    if (address.trimmed().isEmpty()) {
        if (forced)
            m_notice(false, text("NoUpdateAddress"));
        emit done();
        return;
    }
    m_running = true;
    if (forced) {
        // A range of 0..0 makes the dialog a busy indicator; a minimum duration of 0 shows it
        // without delay.
        m_checking = new QProgressDialog(text("Checking"), text("Cancel"), 0, 0, m_window);
        m_checking->setWindowTitle(text("AppName"));
        m_checking->setWindowModality(Qt::WindowModal);
        m_checking->setMinimumDuration(0);
        // Cancelling the checker does not emit finished, so finish must be called here to clear
        // the running state and emit done.
        connect(m_checking, &QProgressDialog::canceled, this, [this] {
            m_checker.cancel();
            finish();
        });
        m_checking->show();
    }
    m_checker.start(address, runningProduct(), languageCode);
}

void TUpdateCheckRunner::onChecked(const UpdateCheckResult& result) {
    // m_forced is read before finish emits done, so the report stays tied to this check even if a
    // done handler starts another.
    const bool forced = m_forced;
    // finish runs first so the dialog is gone and done is emitted before any modal message or
    // wizard appears.
    finish();
    switch (result.kind) {
    case UpdateCheckResult::Failed:
        if (forced)
            m_notice(true, text("NoInternet") + QStringLiteral("\n\n") + result.error);
        break;
    case UpdateCheckResult::UpToDate:
        if (forced)
            m_notice(false, text("NoNewVersion"));
        break;
    case UpdateCheckResult::NewVersion: {
        // The wizard opens for forced and automatic checks alike; its closeProgramRequested is
        // forwarded through this runner's own signal while exec blocks.
        TGetNewVersionForm wizard(result.newest, m_network, m_hooks, m_window);
        connect(&wizard, &TGetNewVersionForm::closeProgramRequested, this,
                &TUpdateCheckRunner::closeProgramRequested);
        wizard.exec();
        break;
    }
    }
}

void TUpdateCheckRunner::finish() {
    m_running = false;
    if (m_checking) {
        // Disconnecting first keeps close from firing canceled back into this runner, which would
        // call finish a second time.
        m_checking->disconnect(this);
        m_checking->close();
        m_checking->deleteLater();
    }
    emit done();
}

} // namespace online
