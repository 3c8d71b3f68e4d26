#pragma once

#include "getnewversionform.h"
#include "online/tagdbapply.h"
#include "online/updatecheck.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QProgressDialog;

namespace online {

/// Shows a message titled with the program's name; `error` picks the error icon.
using NoticeFunction = std::function<void(bool error, const QString& text)>;

/// One update check from the main window. A forced check ("Check") shows "Checking..." with
/// Cancel and reports every outcome; the automatic one shows only a new version. A new
/// version opens the wizard.
class TUpdateCheckRunner : public QObject {
    Q_OBJECT
public:
    TUpdateCheckRunner(const NetworkSettings& network, NewVersionHooks hooks, NoticeFunction notice,
                       QWidget* window);
    ~TUpdateCheckRunner() override;

    /// Starts a check of `address`; with an empty address a forced check says there is none
    /// and an automatic one does nothing.
    void start(bool forced, const QString& address, const QString& languageCode);
    bool isRunning() const { return m_running; }

signals:
    /// The wizard's "Close and install" was chosen.
    void closeProgramRequested();
    void done();

private:
    void onChecked(const UpdateCheckResult& result);
    void finish();

    NetworkSettings m_network;
    NewVersionHooks m_hooks;
    NoticeFunction m_notice;
    QWidget* m_window;
    TUpdateChecker m_checker;
    QPointer<QProgressDialog> m_checking;
    bool m_forced = false;
    bool m_running = false;
};

/// Asks the lookup's questions with message boxes titled with the program's name.
class TMessageBoxLookupPrompter : public LookupPrompter {
public:
    explicit TMessageBoxLookupPrompter(QWidget* parent) : m_parent(parent) {}
    bool continueAfterTooManyResults(const QString& fileName) override;
    void databaseUnavailable() override;

private:
    QWidget* m_parent;
};

/// A message box with plain text: server and file names are never read as markup.
void showPlainMessage(QWidget* parent, bool error, const QString& text);

} // namespace online
