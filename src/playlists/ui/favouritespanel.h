#pragma once

#include "favouritesmodel.h"

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QTreeView;

namespace playlists {

/// The favourites panel: the tree of lists and entries, the focused list's limit (check box,
/// number, unit), its gauge and its totals. Limit edits go straight into the focused list.
class TFavouritesPanel : public QWidget {
    Q_OBJECT
public:
    using TextLookup = std::function<QString(const QString& key)>;

    /// `text` gives the language's texts ("File(s)").
    TFavouritesPanel(TFavouritesModel& model, TextLookup text, QWidget* parent = nullptr);

    TFavouritesModel& model() { return m_model; }
    QTreeView& tree() { return *m_tree; }
    /// The selected rows (first column), lists and entries.
    QModelIndexList selectedRows() const;
    /// The favourite of the focused row; -1 when none.
    int focusedFavourite() const;
    /// The files of the selected lists (all their entries) and entries, in tree order, each
    /// once.
    QList<PlayListItemPtr> selectedItems() const;
    /// Focuses a row and selects it alone.
    void focus(const QModelIndex& index);

    /// Scales a gauge to the bar's int range.
    static QPair<int, int> barRange(const LimitGauge& gauge);

signals:
    void selectionChanged();

private:
    void showFavourite(int favourite);
    void applyLimit();

    TFavouritesModel& m_model;
    TextLookup m_text;
    QTreeView* m_tree = nullptr;
    class TLimitControls* m_limitControls = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLabel* m_totals = nullptr;
    int m_shown = -1;
};

} // namespace playlists
