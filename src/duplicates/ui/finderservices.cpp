/*
 * Answers the finder's questions with modal Qt message boxes and the standard folder dialog. Each
 * is parented to the given widget, and the message boxes carry the looked-up application name as
 * their title.
 */
#include "finderservices.h"

#include "settings/multilanguage.h"

#include <QFileDialog>
#include <QMessageBox>

namespace duplicates {

namespace {

QString appName() {
    return settings::lookupText(QStringLiteral("AppName"));
}

} // namespace

bool TMessageBoxFinderPrompter::confirm(const QString& question) {
    return QMessageBox::question(m_parent, appName(), question) == QMessageBox::Yes;
}

void TMessageBoxFinderPrompter::inform(const QString& text) {
    QMessageBox::information(m_parent, appName(), text);
}

void TMessageBoxFinderPrompter::showProblems(const QString& intro, const QStringList& lines) {
    // The problem lines go into the detailed text, one per line, so a long list stays folded
    // behind the details button.
    QMessageBox box(QMessageBox::Warning, appName(), intro, QMessageBox::Ok, m_parent);
    box.setDetailedText(lines.join(QLatin1Char('\n')));
    box.exec();
}

QString TMessageBoxFinderPrompter::chooseFolder(const QString& start) {
    return QFileDialog::getExistingDirectory(m_parent, QString(), start, QFileDialog::ShowDirsOnly);
}

} // namespace duplicates
