/*
 * Shows, under a template editor, what the current template would do to the context's files, or
 * why it cannot run. Each setTemplate call stores the section and text and restarts a single-shot
 * timer, so a burst of edits leads to one showPreview once typing pauses. refreshNow skips the
 * wait. showPreview checks and previews the template through previewTemplate, then shows a message
 * label and a table of rows. The context is held by reference, so it must outlive the pane.
 */
#include "templatepreviewpane.h"

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace operations {

// Looks each problem up in the context by key, with an English fallback. None gives an empty
// string, which showPreview takes as "no problem". InvalidVariable appends the offending code
// after a colon.
QString templateProblemText(const TemplateCheck& check, const TemplateEditorContext& context) {
    switch (check.problem) {
    case TemplateCheck::None:
        return {};
    case TemplateCheck::Empty:
        return context.text(QStringLiteral("EmptyTemplate"), QStringLiteral("Type a template."));
    case TemplateCheck::InvalidVariable:
        return context.text(QStringLiteral("InvalidVariable"), QStringLiteral("Invalid variable")) +
               QLatin1String(": ") + check.code;
    case TemplateCheck::VolumeRootOnly:
        return context.text(QStringLiteral("VolumeRootOnly"),
                            QStringLiteral("\"\\\" alone would move every file to the root of "
                                           "its volume: add the folders to build below it."));
    // This case has no lookup key, so its text is always English.
    case TemplateCheck::LineBreak:
        return QStringLiteral("A template cannot hold a line break.");
    }
    // Reached only for a problem value outside the cases above.
    return {};
}

TTemplatePreviewPane::TTemplatePreviewPane(const TemplateEditorContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    setObjectName(QStringLiteral("TemplatePreview"));
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("PreviewMessage"));
    // Plain text, so markup characters in a code or file name are shown as typed.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_rows = new QTreeWidget(this);
    m_rows->setObjectName(QStringLiteral("PreviewRows"));
    m_rows->setRootIsDecorated(false);
    m_rows->setSelectionMode(QAbstractItemView::NoSelection);
    m_rows->setHeaderLabels({tr("File"), tr("New name"), tr("Folder"), tr("Fields set")});
    m_rows->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_rows->setMinimumHeight(120);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(tr("Preview:"), this));
    layout->addWidget(m_message);
    layout->addWidget(m_rows);
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &TTemplatePreviewPane::showPreview);
}

void TTemplatePreviewPane::setTemplate(TemplateSection section, const QString& text) {
    m_section = section;
    m_text = text;
    // start() restarts a running timer. With kDelayMs at 200, three edits 100 ms apart give one
    // preview, 200 ms after the last edit.
    m_timer.start();
}

void TTemplatePreviewPane::refreshNow() {
    // Stopping first keeps a pending timeout from working the same preview out a second time.
    m_timer.stop();
    showPreview();
}

QString TTemplatePreviewPane::message() const {
    return m_message->text();
}

int TTemplatePreviewPane::rowCount() const {
    return m_rows->topLevelItemCount();
}

void TTemplatePreviewPane::showPreview() {
    m_rows->clear();
    const TemplatePreview preview =
        previewTemplate(m_section, m_text, m_context.files, m_context.options);
    QString message = templateProblemText(preview.check, m_context);
    // A template with no problem but no files gets a hint instead of an empty table.
    if (message.isEmpty() && m_context.files.isEmpty())
        message = tr("Select files in the list to see what the template does to them.");
    m_message->setText(message);
    // Hiding the empty label gives its space to the rows.
    m_message->setVisible(!message.isEmpty());
    for (const PreviewRow& row : preview.rows) {
        // A row's error takes the place of its field list in the last column.
        const QString fields =
            row.error.isEmpty() ? row.fields.join(QLatin1String("; ")) : row.error;
        auto* item = new QTreeWidgetItem(
            m_rows, {row.oldName, row.newName == row.oldName ? QString() : row.newName, row.folder,
                     fields});
        // The tooltip is escaped because tooltip text may be taken as rich text.
        item->setToolTip(3, fields.toHtmlEscaped());
    }
    emit refreshed();
}

} // namespace operations
