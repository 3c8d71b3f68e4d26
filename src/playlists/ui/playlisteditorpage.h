#pragma once

#include "playlisteditormodel.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QTreeView;

namespace playlists {

class TLimitControls;

/// The playlist editor page: Open..., New, Save as..., Transport..., move up and down, the
/// list's file name, its rows, its limit with the running value at the limit, and its totals.
/// The buttons only ask; the window does the work.
class TPlaylistEditorPage : public QWidget {
    Q_OBJECT
public:
    using TextLookup = std::function<QString(const QString& key)>;

    TPlaylistEditorPage(TPlaylistDocument& document, TextLookup text, QWidget* parent = nullptr);

    TPlaylistEditorModel& model() { return *m_model; }
    QTreeView& view() { return *m_view; }
    /// Shows the document after its list was replaced.
    void reload();
    /// The selected rows, in list order.
    QList<int> selectedRows() const;
    /// Moves the selected rows one place up (-1) or down (+1), in one pass.
    void moveSelected(int step);

signals:
    void openRequested();
    void newRequested();
    void saveRequested();
    void transferRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTotals();
    void applyLimit();

    TPlaylistDocument& m_document;
    TextLookup m_text;
    TPlaylistEditorModel* m_model = nullptr;
    QTreeView* m_view = nullptr;
    QLabel* m_name = nullptr;
    TLimitControls* m_limit = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLabel* m_totals = nullptr;
};

} // namespace playlists
