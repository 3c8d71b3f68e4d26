/*
 * Runs the shared picture list: it keeps the edited APIC frames in `m_frames`, rebuilds the tree,
 * type box and preview from them in `fill`, and turns each user action (add, drop, edit, delete,
 * type choice, rename) into a change of `m_frames` followed by `picturesEdited`. `show` and
 * `reset` load a new state and clear the touched flag, and `putEdits` hands the frames back only
 * once something was changed. `m_filling` keeps the tree's own item signals from counting as user
 * edits while rows are being rebuilt.
 */
#include "picturepanel.h"

#include "coverimage.h"
#include "editorhost.h"
#include "editors/pictures.h"
#include "formeditartwork.h"
#include "tags/id3picture.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

/// Files larger than this get the big-picture hint.
constexpr qint64 kBigPicture = 51199;

QPushButton* button(const QString& name, const QString& caption) {
    auto* result = new QPushButton(caption);
    result->setObjectName(name);
    return result;
}

// Keeps only URLs that name local files, so dropped web links are ignored.
QStringList localFiles(const QMimeData* data) {
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

} // namespace

TPicturePanel::TPicturePanel(TEditorHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new QTreeWidget;
    m_list->setObjectName(QStringLiteral("MediaList"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({m_host.text("Name", "Name"), m_host.text("Type", "Type"),
                             m_host.text("Format", "Format"), m_host.text("Size", "Size")});
    // The description takes what the other columns leave, so the list never scrolls sideways.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Renaming starts with the edit key or a click on a row that is already selected; a double
    // click opens the artwork dialog instead.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_list->setMinimumWidth(300);
    connect(m_list, &QTreeWidget::currentItemChanged, this, &TPicturePanel::selected);
    connect(m_list, &QTreeWidget::itemChanged, this, &TPicturePanel::renamed);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &TPicturePanel::editPicture);
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("ImageTypeBox"));
    fillPictureTypes(m_type, m_host);
    connect(m_type, &QComboBox::activated, this, &TPicturePanel::typeChosen);

    auto* add = button(QStringLiteral("ButtonAddPicture"), m_host.text("Add", "Add..."));
    auto* edit = button(QStringLiteral("ButtonEditPicture"), m_host.text("Edit", "Edit..."));
    auto* remove = button(QStringLiteral("ButtonDeletePicture"), m_host.text("Delete", "Delete"));
    // The folder of the first picked file is remembered for the next pick; a cancelled pick gives
    // an empty list and adds nothing.
    connect(add, &QPushButton::clicked, this, [this] {
        const QStringList paths = m_host.pickPictureFiles(this, m_host.pictureFolder());
        if (!paths.isEmpty())
            m_host.setPictureFolder(QFileInfo(paths.first()).absolutePath());
        addPictureFiles(paths);
    });
    connect(edit, &QPushButton::clicked, this, &TPicturePanel::editPicture);
    connect(remove, &QPushButton::clicked, this, &TPicturePanel::deletePicture);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(remove);

    m_cover = new TCoverImage(this);
    m_cover->setObjectName(QStringLiteral("CoverImage"));
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_type);
    layout->addWidget(m_cover, 0, Qt::AlignHCenter);
}

void TPicturePanel::reset() {
    m_state = ValueState::Unheld;
    m_frames.clear();
    m_touched = false;
    fill();
}

void TPicturePanel::show(ValueState state, const QList<tags::TID3Frame>& frames,
                         const QString& unheldTip) {
    m_state = state;
    // A mixed list starts empty: `m_frames` then holds only the pictures added in this session,
    // which `putEdits` sends as additions.
    m_frames = state == ValueState::Common ? frames : QList<tags::TID3Frame>();
    m_touched = false;
    fill();
    setEnabled(m_state != ValueState::Unheld);
    setToolTip(m_state == ValueState::Unheld ? unheldTip : QString());
}

// Nothing is written until the user changes something; a mixed list adds its frames to each file's
// own pictures, while a common list replaces the pictures as a whole.
void TPicturePanel::putEdits(CommonEditSet& edits) const {
    if (!m_touched)
        return;
    if (m_state == ValueState::Mixed)
        edits.addedPictures = m_frames;
    else
        edits.pictures = m_frames;
}

void TPicturePanel::takeDropsOn(QWidget* window) {
    // The panel filters the window's events, so drops anywhere on it land here and not on the
    // window's own handlers.
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool TPicturePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        // The drag is accepted only when it carries URLs and the panel can hold pictures;
        // returning true in every case keeps the window from handling the drag itself.
        if (drag->mimeData()->hasUrls() && m_state != ValueState::Unheld)
            drag->acceptProposedAction();
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        // Non-local URLs are dropped by `localFiles`, and an unheld panel refuses each file in
        // `addPictureFile`.
        addPictureFiles(localFiles(drop->mimeData()));
        drop->acceptProposedAction();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TPicturePanel::fill() {
    // The flag is saved and restored, not just cleared, so a nested `fill` does not end the outer
    // one's guard early; while it is set, `itemChanged` from the new rows is ignored by `renamed`.
    const bool filling = m_filling;
    m_filling = true;
    m_list->clear();
    for (const tags::TID3Frame& frame : m_frames) {
        const QString description = tags::PictureDescription(frame);
        const int type = tags::PictureType(frame);
        auto* item = new QTreeWidgetItem(
            m_list, {description.isEmpty() ? QStringLiteral("Noname") : description,
                     m_host.text(pictureTypeKey(type), pictureTypeCaption(type)),
                     tags::PictureMime(frame), QString::number(frame.bodySize())});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    QPalette palette = this->palette();
    // A mixed list takes the tooltip background, and the "mixed" property lets style sheets mark
    // it as well.
    if (m_state == ValueState::Mixed)
        palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    m_list->setPalette(palette);
    m_list->setProperty("mixed", m_state == ValueState::Mixed);
    // Making the first row current fires `currentItemChanged`, so `selected` shows its preview and
    // type; an empty list has no current row and clears the preview here.
    if (!m_frames.isEmpty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
    else
        m_cover->clear();
    m_type->setEnabled(current() >= 0);
    m_filling = filling;
}

int TPicturePanel::current() const {
    return m_list->currentItem() ? m_list->indexOfTopLevelItem(m_list->currentItem()) : -1;
}

void TPicturePanel::selectRow(int index) {
    m_list->setCurrentItem(m_list->topLevelItem(index));
}

void TPicturePanel::selected() {
    const int index = current();
    // Without a picture row the type box would show a type that belongs to nothing.
    m_type->setEnabled(index >= 0);
    if (index < 0) {
        m_cover->clear();
        return;
    }
    const tags::TID3Frame& frame = m_frames[index];
    m_cover->setPicture(tags::PictureData(frame));
    // A stored type outside the box's range is clamped, so it shows as the first or last entry.
    m_type->setCurrentIndex(qBound(0, tags::PictureType(frame), kPictureTypeCount - 1));
}

void TPicturePanel::picturesEdited() {
    m_touched = true;
    if (m_state == ValueState::Unheld)
        return;
    // The rebuild makes row 0 current again, which is why the callers that keep a row call
    // `selectRow` after this.
    fill();
    emit edited();
}

void TPicturePanel::addPictureFiles(const QStringList& paths) {
    for (const QString& path : paths)
        addPictureFile(path);
}

void TPicturePanel::addPictureFile(const QString& path) {
    if (m_state == ValueState::Unheld)
        return;
    if (QFileInfo(path).size() > kBigPicture && m_host.showImageSizeHint()) {
        const QString text =
            m_host.text("BigPicture1", "The picture is larger than 50 KB.") + QStringLiteral("\n") +
            m_host.text("BigPicture2", "Large pictures make every file that holds them larger.");
        if (m_host.showBigPictureHint(
                this, text, m_host.text("NeverShowDialogAgain", "Don't show this message again")))
            m_host.setShowImageSizeHint(false);
    }
    tags::TID3Frame frame;
    // Each new picture starts as a front cover; a file that cannot be loaded shows the message and
    // leaves the list as it was.
    if (!loadPictureFile(path, kFrontCover, frame).ok()) {
        m_host.showMessage(this, m_host.text("PictureRefused",
                                             "Only JPEG, PNG, GIF, BMP and ICO pictures can be "
                                             "added:") +
                                     QStringLiteral("\n") + path);
        return;
    }
    m_frames << frame;
    picturesEdited();
    // The new frame is the last one, so its row becomes current after the rebuild.
    selectRow(int(m_frames.size()) - 1);
}

void TPicturePanel::editPicture() {
    const int index = current();
    if (index < 0)
        return;
    // The dialog is modal; a cancel leaves the frame untouched and sends no edit.
    TFormEditArtwork dialog(m_host, this);
    dialog.showPicture(m_frames[index]);
    if (dialog.exec() != QDialog::Accepted)
        return;
    tags::TID3Frame& frame = m_frames[index];
    tags::SetPictureDescription(frame, dialog.description());
    tags::SetPictureType(frame, dialog.pictureType());
    picturesEdited();
    selectRow(index);
}

void TPicturePanel::deletePicture() {
    const int index = current();
    if (index < 0)
        return;
    // After the rebuild the first remaining row becomes current, or the preview clears when none
    // are left.
    m_frames.removeAt(index);
    picturesEdited();
}

// `activated` fires only for a choice the user makes, so setting the index in `selected` never
// lands here; picking the type a frame already has changes nothing.
void TPicturePanel::typeChosen(int type) {
    const int index = current();
    if (index < 0 || tags::PictureType(m_frames[index]) == type)
        return;
    tags::SetPictureType(m_frames[index], type);
    picturesEdited();
    selectRow(index);
}

void TPicturePanel::renamed(QTreeWidgetItem* item, int column) {
    // Only the description column can change a frame; changes made while the rows are being built
    // are skipped.
    if (m_filling || column != 0)
        return;
    const int index = m_list->indexOfTopLevelItem(item);
    // An edit that leaves the text as it was is not counted as a change.
    if (index < 0 || tags::PictureDescription(m_frames[index]) == item->text(0))
        return;
    tags::SetPictureDescription(m_frames[index], item->text(0));
    // Rebuilding the list from inside its own edit would delete the item being edited.
    m_touched = true;
    emit edited();
}

} // namespace editors
