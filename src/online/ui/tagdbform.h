#pragma once

#include "online/tagdb.h"

#include <QDialog>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace online {

/// The "TagDB" progress window: runs the lookup of the selected files while it is shown
/// modally, counting files done, and closes when every file has its outcome. Cancel action
/// ends every request; nothing is applied then.
class TGetTagDBInfoForm : public QDialog {
    Q_OBJECT
public:
    TGetTagDBInfoForm(const QList<LookupQuery>& queries, const TagDBSettings& settings,
                      QWidget* parent = nullptr);

    /// Shows the window until the lookup ends; the outcomes in query order, or nothing when
    /// the user cancelled.
    static std::optional<QList<LookupOutcome>> run(const QList<LookupQuery>& queries,
                                                   const TagDBSettings& settings, QWidget* parent);

    const QList<LookupOutcome>& outcomes() const { return m_tagdb.outcomes(); }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showProgress(int done, int total);

    TTagDB m_tagdb;
    QList<LookupQuery> m_queries;
    QLabel* m_count = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_started = false;
};

} // namespace online
