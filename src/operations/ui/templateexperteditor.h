#pragma once

#include "templateeditorcontext.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace operations {

class TTemplatePreviewPane;

/// The expert template editor: the template typed as text, with the operation's variables
/// and special characters to insert at the cursor and the live preview. OK checks the
/// template and keeps the dialog open, saying why, while it is not valid.
class TEditTemplate : public QDialog {
    Q_OBJECT
public:
    TEditTemplate(TemplateSection section, const QString& name, const QString& text,
                  const TemplateEditorContext& context, QWidget* parent = nullptr);

    QString name() const;
    /// The template as it is to be stored (a folder template ends in "\").
    QString templateText() const;
    TTemplatePreviewPane& preview() const { return *m_preview; }
    /// Why the last OK was refused; empty when it was not.
    QString problem() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* createSpecialButtons();
    void insertAtCursor(const QString& text);
    void onTemplateEdited();

    TemplateSection m_section;
    const TemplateEditorContext& m_context;
    QString m_oldName;
    QString m_oldText;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_template = nullptr;
    QListWidget* m_variables = nullptr;
    QLabel* m_problem = nullptr;
    QPushButton* m_ok = nullptr;
    TTemplatePreviewPane* m_preview = nullptr;
};

} // namespace operations
