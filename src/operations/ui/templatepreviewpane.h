#pragma once

#include "templateeditorcontext.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QTreeWidget;

namespace operations {

/// The live preview under every template editor: what the template being typed would do to
/// the first selected files (old -> new name, folder, fields set), or why it cannot run.
/// It is worked out once the typing has paused, never per keystroke.
class TTemplatePreviewPane : public QWidget {
    Q_OBJECT
public:
    /// The pause after the last change before the preview is worked out.
    static constexpr int kDelayMs = 200;

    TTemplatePreviewPane(const TemplateEditorContext& context, QWidget* parent = nullptr);

    /// Shows `text` of `section` once the typing pauses.
    void setTemplate(TemplateSection section, const QString& text);
    /// Works the preview out now (a dialog just opened).
    void refreshNow();
    /// The problem shown instead of rows; empty when rows are shown.
    QString message() const;
    int rowCount() const;

signals:
    /// The preview was worked out and shown.
    void refreshed();

private:
    void showPreview();

    const TemplateEditorContext& m_context;
    TemplateSection m_section = TemplateSection::Rename;
    QString m_text;
    QTimer m_timer;
    QLabel* m_message = nullptr;
    QTreeWidget* m_rows = nullptr;
};

/// The message for a template that cannot be saved or run.
QString templateProblemText(const TemplateCheck& check, const TemplateEditorContext& context);

} // namespace operations
