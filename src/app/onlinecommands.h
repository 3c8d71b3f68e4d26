#pragma once

#include "online/tagdbapply.h"

#include <QObject>

namespace online {
class TUpdateCheckRunner;
}

namespace app {

class TFormMain;

/// The main window's online commands: the tag database lookup of the selection
/// ("ActGetTagDBData", applied by its per-file part "ActGetTagDBSingleData") and the update
/// check ("ActCheckForUpdates", and the automatic weekly one when the window first shows).
class TOnlineCommands : public QObject {
    Q_OBJECT
public:
    explicit TOnlineCommands(TFormMain& window);

    /// Starts the automatic check when it is switched on and due.
    void checkAutomatically();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookUpSelection();
    void applyPendingAnswers();
    void checkForUpdates(bool forced);
    online::NetworkSettings networkSettings();

    TFormMain& m_window;
    QList<online::LookupItem> m_pending; ///< answers waiting for the per-file part
    online::TUpdateCheckRunner* m_updates = nullptr;
    bool m_shownOnce = false;
};

} // namespace app
