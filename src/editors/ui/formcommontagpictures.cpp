// The picture list of the common tag editor.
#include "coverimage.h"
#include "editorhost.h"
#include "editors/pictures.h"
#include "formcommontag.h"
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

} // namespace

// Builds the list, the edit buttons, the type box and the cover preview; the list's signals drive
// selection, in-place rename and double-click editing.
QWidget* TFormCommonTag::buildPicturePanel() {
    m_picturePanel = new QWidget;
    auto* layout = new QVBoxLayout(m_picturePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pictures = new QTreeWidget;
    m_pictures->setObjectName(QStringLiteral("MediaList"));
    m_pictures->setRootIsDecorated(false);
    m_pictures->setHeaderLabels({m_host.text("Name", "Name"), m_host.text("Type", "Type"),
                                 m_host.text("Format", "Format"), m_host.text("Size", "Size")});
    // The description takes what the other columns leave, so the list never scrolls sideways.
    m_pictures->header()->setStretchLastSection(false);
    m_pictures->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pictures->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Renaming starts only with the edit key or a click on an already selected row, so a single
    // click just selects and a double click opens the artwork dialog.
    m_pictures->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::SelectedClicked);
    m_pictures->setMinimumWidth(300);
    connect(m_pictures, &QTreeWidget::currentItemChanged, this, &TFormCommonTag::pictureSelected);
    connect(m_pictures, &QTreeWidget::itemChanged, this, &TFormCommonTag::pictureRenamed);
    connect(m_pictures, &QTreeWidget::itemDoubleClicked, this, &TFormCommonTag::editPicture);
    m_pictureType = new QComboBox;
    m_pictureType->setObjectName(QStringLiteral("ImageTypeBox"));
    fillPictureTypes(m_pictureType, m_host);
    connect(m_pictureType, &QComboBox::activated, this, &TFormCommonTag::pictureTypeChosen);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(m_host.text("Add", "Add..."));
    auto* edit = new QPushButton(m_host.text("Edit", "Edit..."));
    auto* remove = new QPushButton(m_host.text("Delete", "Delete"));
    add->setObjectName(QStringLiteral("ButtonAddPicture"));
    edit->setObjectName(QStringLiteral("ButtonEditPicture"));
    remove->setObjectName(QStringLiteral("ButtonDeletePicture"));
    connect(add, &QPushButton::clicked, this, [this] {
        // The folder of the first picked file becomes the next starting folder; a cancelled pick
        // returns no paths, so nothing is added.
        const QStringList paths = m_host.pickPictureFiles(this, m_host.pictureFolder());
        if (!paths.isEmpty())
            m_host.setPictureFolder(QFileInfo(paths.first()).absolutePath());
        addPictureFiles(paths);
    });
    connect(edit, &QPushButton::clicked, this, &TFormCommonTag::editPicture);
    connect(remove, &QPushButton::clicked, this, &TFormCommonTag::deletePicture);
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    m_cover = new TCoverImage(this);
    m_cover->setObjectName(QStringLiteral("CoverImage"));
    layout->addWidget(m_pictures, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_pictureType);
    layout->addWidget(m_cover, 0, Qt::AlignHCenter);
    return m_picturePanel;
}

void TFormCommonTag::fillPictureList() {
    // The caller's m_filling is restored rather than cleared, so a rebuild run while a caller has
    // the flag up does not let later item changes count as renames.
    const bool filling = m_filling;
    m_filling = true;
    m_pictures->clear();
    for (const tags::TID3Frame& frame : m_pictureFrames) {
        const QString description = tags::PictureDescription(frame);
        const int type = tags::PictureType(frame);
        auto* item = new QTreeWidgetItem(
            m_pictures, {description.isEmpty() ? QStringLiteral("Noname") : description,
                         m_host.text(pictureTypeKey(type), pictureTypeCaption(type)),
                         tags::PictureMime(frame), QString::number(frame.bodySize())});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // The palette starts from the parent's, so a list that is no longer mixed loses an earlier
    // tint; a mixed list uses the tooltip background as its base.
    QPalette palette =
        m_pictures->parentWidget() ? m_pictures->parentWidget()->palette() : QPalette();
    if (m_pictureState == ValueState::Mixed)
        palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    m_pictures->setPalette(palette);
    m_pictures->setProperty("mixed", m_pictureState == ValueState::Mixed);
    // clear() left no current row, so selecting row 0 fires pictureSelected, which shows that
    // picture's cover and type; an empty list clears the cover directly.
    if (!m_pictureFrames.isEmpty())
        m_pictures->setCurrentItem(m_pictures->topLevelItem(0));
    else
        m_cover->clear();
    m_pictureType->setEnabled(currentPicture() >= 0);
    m_filling = filling;
}

int TFormCommonTag::currentPicture() const {
    return m_pictures->currentItem() ? m_pictures->indexOfTopLevelItem(m_pictures->currentItem())
                                     : -1;
}

void TFormCommonTag::pictureSelected() {
    const int index = currentPicture();
    // Without a picture row the type box would show a type that belongs to nothing.
    m_pictureType->setEnabled(index >= 0);
    if (index < 0) {
        m_cover->clear();
        return;
    }
    const tags::TID3Frame& frame = m_pictureFrames[index];
    m_cover->setPicture(tags::PictureData(frame));
    // qBound keeps a stored type outside the box's range on a real entry: a type above the last
    // entry shows the last one, and a negative type shows the first.
    m_pictureType->setCurrentIndex(qBound(0, tags::PictureType(frame), kPictureTypeCount - 1));
}

void TFormCommonTag::picturesEdited() {
    // Touched is recorded even when the value is Unheld, but the list is rebuilt and the dialog
    // marked modified only when some format holds pictures.
    m_picturesTouched = true;
    if (m_pictureState == ValueState::Unheld)
        return;
    fillPictureList();
    setModified();
}

void TFormCommonTag::addPictureFiles(const QStringList& paths) {
    for (const QString& path : paths)
        addPictureFile(path);
}

void TFormCommonTag::addPictureFile(const QString& path) {
    if (m_pictureState == ValueState::Unheld)
        return;
    // A file of 51200 bytes (50 KB) or more prompts, but only while the hint is enabled; ticking
    // the box turns the hint off in the host's settings.
    if (QFileInfo(path).size() > kBigPicture && m_host.showImageSizeHint()) {
        const QString text =
            m_host.text("BigPicture1", "The picture is larger than 50 KB.") + QStringLiteral("\n") +
            m_host.text("BigPicture2", "Large pictures make every file that holds them larger.");
        if (m_host.showBigPictureHint(
                this, text, m_host.text("NeverShowDialogAgain", "Don't show this message again")))
            m_host.setShowImageSizeHint(false);
    }
    tags::TID3Frame frame;
    // New pictures start as front covers; a file that fails to load is reported with its path and
    // skipped, and the other files of a multi-file add still go through.
    if (!loadPictureFile(path, kFrontCover, frame).ok()) {
        m_host.showMessage(this, m_host.text("PictureRefused",
                                             "Only JPEG, PNG, GIF, BMP and ICO pictures can be "
                                             "added:") +
                                     QStringLiteral("\n") + path);
        return;
    }
    m_pictureFrames << frame;
    picturesEdited();
    // The rebuild in picturesEdited selects row 0, so the new picture, appended last, is made the
    // current row afterwards.
    m_pictures->setCurrentItem(m_pictures->topLevelItem(m_pictures->topLevelItemCount() - 1));
}

void TFormCommonTag::editPicture() {
    const int index = currentPicture();
    if (index < 0)
        return;
    TFormEditArtwork dialog(m_host, this);
    dialog.showPicture(m_pictureFrames[index]);
    // The frame changes only when the artwork dialog is accepted; then its description and type
    // are written back.
    if (dialog.exec() != QDialog::Accepted)
        return;
    tags::TID3Frame& frame = m_pictureFrames[index];
    tags::SetPictureDescription(frame, dialog.description());
    tags::SetPictureType(frame, dialog.pictureType());
    picturesEdited();
    // The rebuild selected row 0, so the edited row is selected again.
    m_pictures->setCurrentItem(m_pictures->topLevelItem(index));
}

void TFormCommonTag::deletePicture() {
    const int index = currentPicture();
    if (index < 0)
        return;
    m_pictureFrames.removeAt(index);
    // After the rebuild, the first remaining picture becomes current, or the cover clears if none
    // is left.
    picturesEdited();
}

void TFormCommonTag::pictureTypeChosen(int type) {
    const int index = currentPicture();
    // Choosing the type the picture already has changes nothing and does not mark the dialog
    // modified.
    if (index < 0 || tags::PictureType(m_pictureFrames[index]) == type)
        return;
    tags::SetPictureType(m_pictureFrames[index], type);
    picturesEdited();
    m_pictures->setCurrentItem(m_pictures->topLevelItem(index));
}

void TFormCommonTag::pictureRenamed(QTreeWidgetItem* item, int column) {
    // Skips the itemChanged signals fired while the list is being filled, as well as changes to
    // any column other than the name.
    if (m_filling || column != 0)
        return;
    const int index = m_pictures->indexOfTopLevelItem(item);
    if (index < 0 || tags::PictureDescription(m_pictureFrames[index]) == item->text(0))
        return;
    tags::SetPictureDescription(m_pictureFrames[index], item->text(0));
    // Rebuilding the list from inside its own edit would delete the item being edited.
    m_picturesTouched = true;
    // The frame and the item already agree, so only the flags need updating here.
    setModified();
}

void TFormCommonTag::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL drag is accepted while pictures are held; files that are not pictures are refused
    // later when loadPictureFile fails.
    if (event->mimeData()->hasUrls() && m_pictureState != ValueState::Unheld)
        event->acceptProposedAction();
}

void TFormCommonTag::dropEvent(QDropEvent* event) {
    QStringList paths;
    // Only local files are taken; remote URLs in the same drop are silently left out.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    addPictureFiles(paths);
    event->acceptProposedAction();
}

} // namespace editors
