/*
 * Shows one ID3 picture frame in a dialog: the image format detected from its bytes, its size, its
 * description and picture type, a scaled preview, and a button that writes the raw bytes to a
 * file. showPicture fills every box from a frame and keeps the bytes in m_data, which savePicture
 * writes later. description and pictureType read the edits back after the dialog closes. The host
 * supplies translated captions, the picture folder, the save-path prompt and error messages.
 */
#include "formeditartwork.h"

#include "coverimage.h"
#include "editorhost.h"
#include "editors/pictures.h"
#include "tags/id3picture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace editors {

void fillPictureTypes(QComboBox* box, const TEditorHost& host) {
    // Cleared first so that filling the box again does not duplicate entries. Items go in type
    // order from 0, so each row index equals its type number, and pictureType relies on that.
    box->clear();
    for (int type = 0; type < kPictureTypeCount; ++type)
        box->addItem(host.text(pictureTypeKey(type), pictureTypeCaption(type)), type);
}

TFormEditArtwork::TFormEditArtwork(TEditorHost& host, QWidget* parent)
    : QDialog(parent), m_host(host) {
    setObjectName(QStringLiteral("FormEditArtwork"));
    setWindowTitle(host.text(QStringLiteral("EditArtwork"), QStringLiteral("Edit artwork")));
    auto* form = new QFormLayout;
    form->addRow(tr("Format:"), m_format = new QLabel);
    form->addRow(tr("Size:"), m_size = new QLabel);
    form->addRow(tr("Name:"), m_name = new QLineEdit);
    form->addRow(tr("Type:"), m_type = new QComboBox);
    m_name->setObjectName(QStringLiteral("ArtworkName"));
    m_type->setObjectName(QStringLiteral("ArtworkType"));
    fillPictureTypes(m_type, host);
    // The preview asks for 320 by 320 and gets the stretch in the layout below.
    m_cover = new TCoverImage(this, {320, 320});
    m_aspect = new QCheckBox(tr("Keep aspect ratio"));
    m_aspect->setObjectName(QStringLiteral("AspectRatioCheckBox"));
    m_aspect->setChecked(true);
    // Each later toggle of the box passes the new state straight to the preview.
    connect(m_aspect, &QCheckBox::toggled, m_cover, &TCoverImage::setKeepAspectRatio);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // An ActionRole button does not emit accepted or rejected, so "Save" leaves the dialog open.
    QPushButton* save = buttons->addButton(host.text("Save", "Save"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("ButtonSave"));
    connect(save, &QPushButton::clicked, this, &TFormEditArtwork::savePicture);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_cover, 1, Qt::AlignCenter);
    layout->addWidget(m_aspect);
    layout->addWidget(buttons);
}

void TFormEditArtwork::showPicture(const tags::TID3Frame& frame) {
    m_data = tags::PictureData(frame);
    // The format comes from the content, not from the frame's declared MIME type. When the content
    // is not recognised, the declared type is shown with a note.
    const auto format = sniffImage(m_data);
    m_format->setText(format ? QString::fromLatin1(format->mime)
                             : tags::PictureMime(frame) + tr(" (not recognised)"));
    m_name->setText(tags::PictureDescription(frame));
    // Clamps a type outside the list: a negative value selects the first entry, and one past the
    // end selects the last.
    m_type->setCurrentIndex(qBound(0, tags::PictureType(frame), kPictureTypeCount - 1));
    m_cover->setPicture(m_data);
    // An empty size means the preview could not decode the bytes, so only the byte count is shown.
    const QSize pixels = m_cover->pictureSize();
    m_size->setText(pixels.isEmpty() ? tr("%1 bytes").arg(m_data.size())
                                     : tr("%1 x %2 pixels, %3 bytes")
                                           .arg(pixels.width())
                                           .arg(pixels.height())
                                           .arg(m_data.size()));
}

QString TFormEditArtwork::description() const {
    return m_name->text();
}

int TFormEditArtwork::pictureType() const {
    // The row index is the type number because fillPictureTypes adds the types in order.
    return m_type->currentIndex();
}

void TFormEditArtwork::savePicture() {
    // Proposes the remembered picture folder joined with a file name made from the description and
    // an extension chosen from the bytes, not from the frame's MIME type.
    const QString proposed =
        QDir(m_host.pictureFolder())
            .filePath(pictureFileName(description()) + QLatin1Char('.') + extensionFor(m_data));
    const QString path = m_host.pickPictureSavePath(this, proposed);
    // An empty path means the user cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open
    // or a short write stops the chain before commit, so an existing file is left whole and the
    // error text is shown.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_data) != m_data.size() || !file.commit()) {
        m_host.showMessage(this, path + QStringLiteral(": ") + file.errorString());
        return;
    }
    // The folder is remembered only after a successful write, so the next proposal starts there.
    m_host.setPictureFolder(QFileInfo(path).absolutePath());
}

} // namespace editors
