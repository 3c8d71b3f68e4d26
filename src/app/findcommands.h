#pragma once

#include "findform.h"

#include <QObject>
#include <QPointer>

namespace app {

class TFileListModel;
class TFormMain;

/// "Find...", "Replace...", "Special..." and "Find next" (F3): the Find window, made on first
/// use and kept, over the list of the main window's active page. The search position is
/// forgotten when a list is reloaded, sorted or loses rows.
class TFindCommands : public QObject, public TFindHost {
    Q_OBJECT
public:
    explicit TFindCommands(TFormMain& window);

    /// The Find window; null before its first use.
    TFormFind* form() const { return m_form; }
    operations::TFindSession& search() { return m_search; }

    // --- TFindHost ---
    operations::TListSession& list() override;
    std::unique_ptr<operations::TFindRows> rows() override;
    void showMatch(const library::FileHandle& file) override;
    void selectRows(const QList<int>& rows) override;
    void selectOnly(const library::FileHandle& file) override;

private:
    void openOn(TFormFind::Tab tab);
    void forgetPositionOnReorder(TFileListModel& files);

    TFormMain& m_window;
    operations::TFindSession m_search;
    QPointer<TFormFind> m_form;
};

} // namespace app
