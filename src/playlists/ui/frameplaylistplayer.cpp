/*
 * Provides the player's list frame: a list view over TPlayerListModel, buttons to add, remove,
 * clear and move files, and labels for the file count and total play time. Removing, clearing and
 * moving go to the controller; a move edits the controller's list and then calls
 * NotifyListChanged. The model's reset refreshes the labels. Add requests and files dropped from
 * outside leave the frame as signals. The Delete key in the view is caught by an event filter and
 * removes the selection.
 */
#include "frameplaylistplayer.h"

#include "playerlistmodel.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QToolButton>

namespace playlists {

namespace {

QToolButton* button(const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TFramePlayListPlayer::TFramePlayListPlayer(TIPlayerControler& controler, QWidget* parent)
    : QWidget(parent), m_controler(controler) {
    setObjectName(QStringLiteral("FramePlayListPlayer"));
    m_model = new TPlayerListModel(controler, this);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("PlayerList"));
    m_view->setModel(m_model);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    // A drag inside the view moves rows by default instead of copying them.
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
    m_view->installEventFilter(this);

    auto* add = button(QStringLiteral("+"), tr("Add files"), this);
    auto* remove = button(QStringLiteral("\u2212"), tr("Remove"), this);
    auto* clear = button(tr("Clear"), tr("Clear the list"), this);
    auto* up = button(QStringLiteral("\u25B2"), tr("Move up"), this);
    auto* down = button(QStringLiteral("\u25BC"), tr("Move down"), this);
    m_count = new QLabel(this);
    m_time = new QLabel(this);
    m_count->setTextFormat(Qt::PlainText);
    m_time->setTextFormat(Qt::PlainText);

    auto* buttons = new QHBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(add), static_cast<QWidget*>(remove), static_cast<QWidget*>(clear),
          static_cast<QWidget*>(up), static_cast<QWidget*>(down)})
        buttons->addWidget(w);
    buttons->addStretch();
    auto* labels = new QHBoxLayout;
    labels->addWidget(m_count);
    labels->addStretch();
    labels->addWidget(m_time);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);
    layout->addLayout(labels);

    connect(add, &QToolButton::clicked, this, &TFramePlayListPlayer::addRequested);
    connect(remove, &QToolButton::clicked, this, &TFramePlayListPlayer::removeSelected);
    connect(clear, &QToolButton::clicked, this, [this] { m_controler.Clear(); });
    connect(up, &QToolButton::clicked, this, [this] { moveSelected(-1); });
    connect(down, &QToolButton::clicked, this, [this] { moveSelected(+1); });
    connect(m_view, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { m_controler.PlayIndex(index.row()); });
    connect(m_view, &QListView::clicked, this,
            [this](const QModelIndex& index) { m_controler.SetIndex(index.row()); });
    connect(m_model, &TPlayerListModel::filesDropped, this, &TFramePlayListPlayer::filesDropped);
    // After the model moves rows by drag and drop, the moved block is selected again at its new
    // place.
    connect(m_model, &TPlayerListModel::rowsMovedTo, this, &TFramePlayListPlayer::selectRows);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TFramePlayListPlayer::updateLabels);
    updateLabels();
}

bool TFramePlayListPlayer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QList<int> TFramePlayListPlayer::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : m_view->selectionModel()->selectedIndexes())
        rows << index.row();
    // Sorting ascending makes first() and last() the top and bottom selected rows, which
    // removeSelected and moveSelected rely on.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFramePlayListPlayer::removeSelected() {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    m_controler.removeIndexes(rows);
    // Focus goes to the row that took the first removed row's place, or to the new last row.
    // Example: removing rows 3 and 4 of 5 leaves 3 rows, so focus is min(3,2)=2. An emptied list
    // gives -1 and no focus.
    const int focus = std::min(rows.first(), m_model->rowCount() - 1);
    if (focus >= 0)
        m_view->setCurrentIndex(m_model->index(focus));
}

void TFramePlayListPlayer::moveSelected(int step) {
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return;
    const int count = m_controler.List().Count();
    // before is an insertion point in the numbering from before the move. For rows 2 and 3 of 6,
    // moving up inserts before 1 and moving down inserts before 5, just past the row below. At the
    // top (before -1) or with the last row selected (before count+1), nothing moves.
    const int before = step < 0 ? rows.first() - 1 : rows.last() + 2;
    if (before < 0 || before > count)
        return;
    const int first = m_controler.List().MoveIndexes(rows, before);
    m_controler.NotifyListChanged();
    selectRows(first, int(rows.size()));
}

void TFramePlayListPlayer::selectRows(int first, int count) {
    // The moved rows are selected as one contiguous block of count rows starting at first,
    // replacing the old selection.
    QItemSelection selection(m_model->index(first), m_model->index(first + count - 1));
    m_view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TFramePlayListPlayer::updateLabels() {
    const TPlayList& list = m_controler.List();
    // %n picks the translation's plural form for the file count.
    m_count->setText(tr("%n file(s)", nullptr, list.Count()));
    m_time->setText(TPlayerListModel::playTime(list.TotalLength()));
}

} // namespace playlists
