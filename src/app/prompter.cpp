/*
 * Implements the prompter with Qt's standard dialogs, each shown for the parent widget. Questions
 * return enum answers, and file and folder choices return an empty string when cancelled. askText
 * returns no value on cancel, which callers can tell apart from an accepted empty text. Progress
 * is a window-modal dialog wrapped as an operations progress object; its step pumps events and
 * reports whether Stop was pressed.
 */
#include "prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace app {

namespace {

/// A window-modal progress window with a Stop button; it appears only when the run lasts.
class DialogProgress : public operations::TProgress {
public:
    // The range runs from 0 to total, and the dialog shows only when the run is estimated to last
    // past 500 ms.
    DialogProgress(QWidget* parent, const QString& title, int total)
        : m_dialog(title, QStringLiteral("Stop"), 0, total, parent) {
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
    }
    // Returns false once Stop was pressed, so that callers end the run; the maximum is reset on
    // each call because total may change.
    bool step(int done, int total, const QString& label) override {
        m_dialog.setMaximum(total);
        m_dialog.setValue(done);
        if (!label.isEmpty())
            m_dialog.setLabelText(label);
        // Processing events repaints the dialog and lets the Stop click register while the run
        // holds the GUI thread.
        QApplication::processEvents();
        return !m_dialog.wasCanceled();
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

std::unique_ptr<operations::TProgress> TMessageBoxPrompter::startProgress(const QString& title,
                                                                          int total) {
    return std::make_unique<DialogProgress>(m_parent, title, total);
}

TPrompter::Answer TMessageBoxPrompter::askSaveChanges(const QString& question) {
    // Cancel is the default button, and Escape or closing the box lands in the default branch as
    // Cancel.
    switch (QMessageBox::question(m_parent, QStringLiteral("Varlo"), question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void TMessageBoxPrompter::inform(const QString& title, const QString& text) {
    QMessageBox::information(m_parent, title, text);
}

void TMessageBoxPrompter::showProblems(const QString& title, const QString& intro,
                                       const QStringList& lines) {
    QMessageBox box(QMessageBox::Warning, title, intro, QMessageBox::Ok, m_parent);
    // All lines go to the detailed text; the visible text holds the first five and a trailing
    // "..." when there are more, so seven lines show five and "...".
    box.setDetailedText(lines.join(QLatin1Char('\n')));
    box.setInformativeText(lines.mid(0, 5).join(QLatin1Char('\n')) +
                           (lines.size() > 5 ? QStringLiteral("\n...") : QString()));
    box.exec();
}

bool TMessageBoxPrompter::confirm(const QString& question) {
    // Only Yes confirms; No or closing the box returns false.
    return QMessageBox::question(m_parent, QStringLiteral("Varlo"), question) == QMessageBox::Yes;
}

QString TMessageBoxPrompter::chooseFolder(const QString& start) {
    return QFileDialog::getExistingDirectory(m_parent, QString(), start);
}

QString TMessageBoxPrompter::chooseTextFile(const QString& start) {
    return QFileDialog::getOpenFileName(m_parent, QString(), start,
                                        QStringLiteral("Text files (*.txt);;All files (*)"));
}

QString TMessageBoxPrompter::chooseOpenFile(const QString& start, const QString& filter) {
    return QFileDialog::getOpenFileName(m_parent, QString(), start, filter);
}

QString TMessageBoxPrompter::chooseSaveFile(const QString& start, const QString& filter) {
    return QFileDialog::getSaveFileName(m_parent, QString(), start, filter);
}

std::optional<QString> TMessageBoxPrompter::askText(const QString& title, const QString& label,
                                                    const QString& proposal) {
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(proposal);
    dialog.resize(460, dialog.sizeHint().height()); // room for a template of several fields
    // Cancel gives no value, which is distinct from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

operations::DuplicateAnswer
TMessageBoxPrompter::askDuplicateName(const operations::DuplicateQuestion& question) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Varlo"),
                    QStringLiteral("The file name is taken:\n%1\n\nFile being saved:\n%2")
                        .arg(question.existingPath, question.filePath),
                    QMessageBox::NoButton, m_parent);
    QPushButton* skip = box.addButton(QStringLiteral("Skip"), QMessageBox::RejectRole);
    QPushButton* rename = box.addButton(QStringLiteral("Rename"), QMessageBox::AcceptRole);
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    // The box takes ownership of the check box, which is read after exec while the box still
    // exists.
    auto* all = new QCheckBox(QStringLiteral("Do the same for every conflict"));
    box.setCheckBox(all);
    // Skip is both the default and the reject role, so Enter or Escape skips.
    box.setDefaultButton(skip);
    box.exec();
    operations::DuplicateAnswer answer;
    answer.applyToAll = all->isChecked();
    // Skip or closing the box leaves the choice as DuplicateAnswer sets it by default; only Rename
    // and Replace change it.
    if (box.clickedButton() == rename)
        answer.choice = operations::DuplicateAnswer::Rename;
    else if (box.clickedButton() == replace)
        answer.choice = operations::DuplicateAnswer::Replace;
    return answer;
}

} // namespace app
