/*
 * Puts together the editor page around the document: a button row whose document actions only emit
 * request signals, the table over the editor model, the list's file name, its limit controls, a
 * gauge and the totals. Limit edits are written straight into the list, and the model's over-limit
 * rows are refreshed. Each list change redraws the name, the gauge and the totals. Moving and
 * deleting rows go through the model, so the selection and the modified flag follow.
 */
#include "playlisteditorpage.h"

#include "favouritespanel.h"
#include "limitcontrols.h"
#include "playerlistmodel.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

namespace playlists {

TPlaylistEditorPage::TPlaylistEditorPage(TPlaylistDocument& document, TextLookup text,
                                         QWidget* parent)
    : QWidget(parent), m_document(document), m_text(std::move(text)) {
    setObjectName(QStringLiteral("PlaylistEditorPage"));
    m_model = new TPlaylistEditorModel(document, this);
    m_view = new QTreeView(this);
    m_view->setObjectName(QStringLiteral("PlaylistEditorList"));
    m_view->setModel(m_model);
    m_view->setRootIsDecorated(false);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Drags inside the view default to a move, which the model carries out as moveRowsBefore().
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setDropIndicatorShown(true);
    // The title column takes the spare width, while the time column fits its text.
    m_view->header()->setStretchLastSection(false);
    m_view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_view->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // Lets the page see key presses in the view, for Delete in eventFilter().
    m_view->installEventFilter(this);

    // Each entry pairs a caption and an object name with the request signal its button emits.
    const struct {
        QString caption;
        const char* name;
        void (TPlaylistEditorPage::*signal)();
    } buttons[] = {
        {tr("Open..."), "PlaylistOpen", &TPlaylistEditorPage::openRequested},
        {tr("New"), "PlaylistNew", &TPlaylistEditorPage::newRequested},
        {tr("Save as..."), "PlaylistSave", &TPlaylistEditorPage::saveRequested},
        {tr("Transport..."), "PlaylistTransport", &TPlaylistEditorPage::transferRequested},
    };
    auto* row = new QHBoxLayout;
    for (const auto& b : buttons) {
        auto* button = new QPushButton(b.caption, this);
        button->setObjectName(QLatin1String(b.name));
        connect(button, &QPushButton::clicked, this, b.signal);
        row->addWidget(button);
    }
    auto* up = new QPushButton(QStringLiteral("\u25B2"), this);
    up->setToolTip(tr("Move up"));
    auto* down = new QPushButton(QStringLiteral("\u25BC"), this);
    down->setToolTip(tr("Move down"));
    for (QPushButton* b : {up, down}) {
        // The arrow buttons stay narrow: two line heights plus 8 pixels.
        b->setMaximumWidth(b->fontMetrics().height() * 2 + 8);
        row->addWidget(b);
    }
    row->addStretch();
    connect(up, &QPushButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveSelected(+1); });

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("PlaylistName"));
    m_name->setTextFormat(Qt::PlainText);
    m_limit = new TLimitControls(QStringLiteral("PlaylistLimit"), this);
    m_gauge = new QProgressBar(this);
    m_gauge->setTextVisible(false);
    m_gauge->setMaximumHeight(10);
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("PlaylistTotals"));
    m_totals->setTextFormat(Qt::PlainText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(row);
    layout->addWidget(m_name);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_limit);
    layout->addWidget(m_gauge);
    layout->addWidget(m_totals);

    connect(m_limit, &TLimitControls::changed, this, &TPlaylistEditorPage::applyLimit);
    connect(m_model, &TPlaylistEditorModel::listChanged, this, &TPlaylistEditorPage::showTotals);
    // Fills the view, the limit controls and the totals from the document as it stands.
    reload();
}

void TPlaylistEditorPage::reload() {
    m_model->reload();
    // The limit controls load with their signals blocked, so showing a limit does not write it
    // back through applyLimit().
    m_limit->show(m_document.list());
    showTotals();
}

QList<int> TPlaylistEditorPage::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model returns rows in the order they were selected; sorting puts them in list
    // order, and moveSelected() relies on that for its first and last rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TPlaylistEditorPage::moveSelected(int step) {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    // Up places the block before the row above its first row; down places it before the row two
    // past its last row, that is, after its next neighbour. E.g. rows 2 and 3 of 6: up gives 1,
    // down gives 5.
    const int before = step < 0 ? rows.first() - 1 : rows.last() + 2;
    // A block already at an edge stays put; e.g. down from row 5 of 6 gives 7, which is past the
    // count.
    if (before < 0 || before > m_model->rowCount())
        return;
    m_model->moveRowsBefore(rows, before);
}

bool TPlaylistEditorPage::eventFilter(QObject* watched, QEvent* event) {
    // Delete removes the selected rows, and the key is consumed so the view does not also act on
    // it; an empty selection removes nothing.
    if (watched == m_view && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        m_model->removeRowsAt(selectedRows());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TPlaylistEditorPage::showTotals() {
    const TPlayList& list = m_document.list();
    const QString path = m_document.path();
    m_name->setText(path.isEmpty() ? tr("(not saved)") : QFileInfo(path).fileName());
    m_name->setToolTip(path.toHtmlEscaped());
    const LimitGauge gauge = limitGauge(list);
    const auto [maximum, position] = TFavouritesPanel::barRange(gauge);
    // The maximum is at least 1, because a 0-to-0 range turns the bar into a busy indicator.
    m_gauge->setRange(0, std::max(maximum, 1));
    m_gauge->setValue(position);
    // E.g. 12 entries of 3725 s in total give "12", the looked-up text for "File(s)", then
    // "62:05".
    m_totals->setText(QStringLiteral("%1 %2   %3")
                          .arg(list.Count())
                          .arg(m_text(QStringLiteral("File(s)")),
                               TPlayerListModel::playTime(list.TotalLength())));
}

void TPlaylistEditorPage::applyLimit() {
    TPlayList& list = m_document.list();
    // All three values go into the list before the model recomputes where the limit falls.
    list.CalcLimitsEnabled = m_limit->isOn();
    list.Limit = m_limit->limit();
    list.limitType = m_limit->type();
    m_model->refreshLimit();
    showTotals();
}

} // namespace playlists
