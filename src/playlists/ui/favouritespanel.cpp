/*
 * Builds the favourites panel around a TFavouritesModel: a tree of lists and entries, limit
 * controls, a gauge bar and a totals line, all describing one favourite whose number is kept in
 * m_shown. showFavourite fills the controls, gauge and totals for that favourite. It runs when the
 * current row changes, when the model reports a change to the shown favourite, after a model reset
 * and after rows are removed. Limit edits flow back to the model through applyLimit, which always
 * targets m_shown. selectedItems flattens the selection into distinct files, and barRange fits
 * 64-bit gauge values into the bar's int range.
 */
#include "favouritespanel.h"

#include "limitcontrols.h"
#include "playerlistmodel.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTreeView>

#include <limits>

namespace playlists {

namespace {

/// The gauge's bar below the limit and once it is reached.
const QColor kBelowLimit(0, 128, 255);
const QColor kLimitReached(217, 0, 0);

} // namespace

TFavouritesPanel::TFavouritesPanel(TFavouritesModel& model, TextLookup text, QWidget* parent)
    : QWidget(parent), m_model(model), m_text(std::move(text)) {
    setObjectName(QStringLiteral("FavouritesPanel"));
    setMinimumWidth(300); // room for a title beside the size and time columns
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("FavouritesTree"));
    m_tree->setModel(&m_model);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts only with the platform edit key or a click on an already selected row, so a
    // double-click does not start editing.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setDragDropMode(QAbstractItemView::DragDrop);
    m_tree->setDefaultDropAction(Qt::CopyAction);
    m_tree->setDropIndicatorShown(true);
    m_tree->setAlternatingRowColors(true);
    m_tree->setSortingEnabled(false);
    m_tree->header()->setSectionsClickable(true);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(TFavouritesModel::NameColumn, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(TFavouritesModel::DateColumn,
                                           QHeaderView::ResizeToContents);
    m_tree->header()->setSectionResizeMode(TFavouritesModel::TimeColumn,
                                           QHeaderView::ResizeToContents);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("FavGauge"));
    m_gauge->setTextVisible(false);
    m_gauge->setMaximumHeight(10);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("FavTotals"));
    m_totals->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_tree, 1);
    m_limitControls = new TLimitControls(QStringLiteral("FavLimit"), this);
    layout->addWidget(m_limitControls);
    layout->addWidget(m_gauge);
    layout->addWidget(m_totals);

    connect(m_limitControls, &TLimitControls::changed, this, &TFavouritesPanel::applyLimit);
    // favouriteOf maps an entry row to its list, so focusing any entry shows the limit and totals
    // of the list that holds it.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { showFavourite(m_model.favouriteOf(current)); });
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFavouritesPanel::selectionChanged);
    // Only the favourite on display needs a refresh; changes to other favourites leave the panel
    // as it is.
    connect(&m_model, &TFavouritesModel::favouriteChanged, this, [this](int favourite) {
        if (favourite == m_shown)
            showFavourite(favourite);
    });
    // After a reset or a removal the shown number may point at a different list or past the end,
    // so it is taken again from the current index; an invalid index gives -1 and clears the panel.
    connect(&m_model, &QAbstractItemModel::modelReset, this,
            [this] { showFavourite(focusedFavourite()); });
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this,
            [this] { showFavourite(focusedFavourite()); });
    // The panel starts empty, with the limit controls disabled until a row is focused.
    showFavourite(-1);
}

QModelIndexList TFavouritesPanel::selectedRows() const {
    return m_tree->selectionModel()->selectedRows(0);
}

int TFavouritesPanel::focusedFavourite() const {
    return m_model.favouriteOf(m_tree->currentIndex());
}

QList<PlayListItemPtr> TFavouritesPanel::selectedItems() const {
    QModelIndexList rows = selectedRows();
    // Tree order: by favourite, then the list's own rows before its entries.
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        const int fa = m_model.favouriteOf(a);
        const int fb = m_model.favouriteOf(b);
        if (fa != fb)
            return fa < fb;
        const int ra = m_model.isEntry(a) ? a.row() : -1;
        const int rb = m_model.isEntry(b) ? b.row() : -1;
        return ra < rb;
    });
    QList<PlayListItemPtr> items;
    // Items are told apart by pointer, so an entry that is selected alone and also through its
    // selected list is returned only once, at its first place in tree order.
    QSet<const TPlayListItem*> taken;
    const auto take = [&](const PlayListItemPtr& item) {
        if (!taken.contains(item.get())) {
            taken.insert(item.get());
            items << item;
        }
    };
    for (const QModelIndex& row : rows) {
        const TPlayList& list = *m_model.favourites().at(m_model.favouriteOf(row)).List;
        if (m_model.isEntry(row))
            take(list.item(row.row()));
        else
            for (const PlayListItemPtr& item : list.items())
                take(item);
    }
    return items;
}

void TFavouritesPanel::focus(const QModelIndex& index) {
    m_tree->setCurrentIndex(index);
    // ClearAndSelect with Rows replaces any earlier selection with every column of this one row.
    m_tree->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    m_tree->scrollTo(index);
}

QPair<int, int> TFavouritesPanel::barRange(const LimitGauge& gauge) {
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    // For a maximum up to INT_MAX the scale is 1 and the values pass through unchanged. A maximum
    // of 5,000,000,000 gives a scale of 3, so the bar's maximum becomes 1,666,666,666. The
    // position is clamped to the maximum first, so the bar never runs past full.
    const qint64 scale = gauge.maximum / kMax + 1;
    return {int(gauge.maximum / scale), int(std::min(gauge.position, gauge.maximum) / scale)};
}

void TFavouritesPanel::showFavourite(int favourite) {
    m_shown = favourite;
    const bool valid = favourite >= 0 && favourite < m_model.favourites().count();
    m_limitControls->setEnabled(valid);
    if (!valid) {
        m_gauge->setRange(0, 1);
        m_gauge->setValue(0);
        m_totals->clear();
        return;
    }
    const TPlayList& list = *m_model.favourites().at(favourite).List;
    m_limitControls->show(list);
    const LimitGauge gauge = limitGauge(list);
    const auto [maximum, position] = barRange(gauge);
    // The range is kept at least 0..1 because a QProgressBar whose minimum and maximum are both 0
    // shows a busy indicator instead of an empty bar.
    m_gauge->setRange(0, std::max(maximum, 1));
    m_gauge->setValue(position);
    QPalette palette = m_gauge->palette();
    // The bar turns from blue to red once the gauge reports the limit as reached.
    palette.setColor(QPalette::Highlight, gauge.reached() ? kLimitReached : kBelowLimit);
    m_gauge->setPalette(palette);
    // The totals read: the entry count, the translated word for files, then the total play time
    // and the size in kilobytes, with three spaces between the parts.
    m_totals->setText(QStringLiteral("%1 %2   %3   %4")
                          .arg(list.Count())
                          .arg(m_text(QStringLiteral("File(s)")),
                               TPlayerListModel::playTime(list.TotalLength()),
                               TFavouritesModel::sizeText(list.TotalSize())));
}

void TFavouritesPanel::applyLimit() {
    // Ignores edits while no valid favourite is shown. Otherwise setLimit stores the settings and
    // rewrites the list, and its favouriteChanged signal brings the gauge up to date.
    if (m_shown < 0 || m_shown >= m_model.favourites().count())
        return;
    m_model.setLimit(m_shown, m_limitControls->isOn(), m_limitControls->limit(),
                     m_limitControls->type());
}

} // namespace playlists
