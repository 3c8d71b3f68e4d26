/*
 * Builds the conflict dialog: the existing target and the incoming source, each with its path,
 * size and modification time, above five buttons, one per ConflictAnswer; a click stores that
 * answer and accepts.
 */
#include "importsavedialog.h"

#include "settings/multilanguage.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace importing {

namespace {

// Falls back to the English text when the language has no entry for the key.
QString lookup(const settings::TMultiLanguage& language, const char* key, const char* english) {
    const QString found = language.Lookup(QLatin1String(key));
    return found.isEmpty() ? QString::fromUtf8(english) : found;
}

QString fileInfoText(const QString& path) {
    const QFileInfo info(path);
    // Size and modification time in the user's locale, read when the dialog is built.
    return QStringLiteral("%1 bytes, %2")
        .arg(QLocale().toString(info.size()),
             QLocale().toString(info.lastModified(), QLocale::ShortFormat));
}

QLabel* pathLabel(const QString& path, QWidget* parent) {
    auto* label = new QLabel(path, parent);
    label->setWordWrap(true);
    // Selectable so a long path can be copied.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TImportSaveDialog::TImportSaveDialog(const ConflictQuestion& question,
                                     const settings::TMultiLanguage& language, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ImportSaveDialog"));
    setWindowTitle(lookup(language, "AppName", "Varlo"));
    auto* form = new QFormLayout;
    form->addRow(lookup(language, "ImportOverwrite", "Overwrite:"),
                 pathLabel(question.target, this));
    form->addRow(lookup(language, "ImportInfo", "Info:"),
                 new QLabel(fileInfoText(question.target), this));
    form->addRow(lookup(language, "ImportWithFile", "With file:"),
                 pathLabel(question.source, this));
    form->addRow(lookup(language, "ImportInfo", "Info:"),
                 new QLabel(fileInfoText(question.source), this));
    auto* buttons = new QDialogButtonBox(this);
    const std::pair<ConflictAnswer, QString> choices[] = {
        {ConflictAnswer::Overwrite, lookup(language, "Overwrite", "Overwrite")},
        {ConflictAnswer::Skip, lookup(language, "Skip", "Skip")},
        {ConflictAnswer::OverwriteAll, lookup(language, "OverwriteAll", "Overwrite all")},
        {ConflictAnswer::SkipAll, lookup(language, "SkipAll", "Skip all")},
        {ConflictAnswer::Abort, lookup(language, "Abort", "Abort")}};
    for (const auto& [answer, caption] : choices) {
        // ActionRole buttons do not close the dialog by themselves; the connection below does.
        QPushButton* button = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        // answer = answer copies the value into the lambda, since a structured binding cannot be
        // captured before C++20.
        connect(button, &QPushButton::clicked, this, [this, answer = answer] {
            m_answer = answer;
            accept();
        });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(520);
}

} // namespace importing
