/*
 * Implements the editor host's dialogs with the standard Qt file dialogs and message boxes. Each
 * call blocks in a modal dialog until the user answers.
 */
#include "editorhost.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace editors {

QStringList TStandardEditorHost::pickPictureFiles(QWidget* parent, const QString& folder) {
    return QFileDialog::getOpenFileNames(
        parent, QString(), folder,
        QStringLiteral("Pictures (*.jpg *.jpeg *.jpe *.png *.gif *.bmp *.ico);;All files (*)"));
}

QString TStandardEditorHost::pickPictureSavePath(QWidget* parent, const QString& proposedPath) {
    const QString suffix = QFileInfo(proposedPath).suffix();
    // The filter offers the proposed file's own suffix first, e.g. cover.png gives *.png.
    return QFileDialog::getSaveFileName(
        parent, text("SaveAttachedPicture", "Save attached picture"), proposedPath,
        QStringLiteral("*.%1;;All files (*)").arg(suffix));
}

bool TStandardEditorHost::showBigPictureHint(QWidget* parent, const QString& message,
                                             const QString& neverAgain) {
    QMessageBox box(QMessageBox::Information, QString(), message, QMessageBox::Ok, parent);
    // The box owns the checkbox, so the checkbox state is read after exec and before the box
    // leaves scope.
    auto* check = new QCheckBox(neverAgain, &box);
    box.setCheckBox(check);
    box.exec();
    return check->isChecked();
}

void TStandardEditorHost::showMessage(QWidget* parent, const QString& message) {
    QMessageBox::information(parent, QString(), message);
}

} // namespace editors
