#pragma once

#include "operations/templatedraft.h"
#include "templateeditorcontext.h"

#include <QDialog>

#include <optional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabBar;

namespace operations {

class TTemplatePreviewPane;

/// The template manager: one tab per operation listing its named templates, to add, edit,
/// rename in place, duplicate, delete and reorder them. It works on a copy of the store;
/// the owner takes store() after OK, and Cancel leaves the store as it was.
class TTemplateManagerForm : public QDialog {
    Q_OBJECT
public:
    TTemplateManagerForm(const TTemplateStore& store, TemplateSection section,
                         const TemplateEditorContext& context, QWidget* parent = nullptr);

    /// The store as edited.
    TTemplateStore store() const { return m_draft.result(); }
    bool changed() const { return m_draft.changed(); }

    TemplateSection section() const { return TemplateSection(currentTab()); }
    void showSection(TemplateSection section);
    /// The rows of the tab shown (for tests and screenshots).
    QListWidget& list() const { return *m_list; }
    TTemplatePreviewPane& preview() const { return *m_preview; }

    /// "New template": opens the editor with an empty template.
    void newTemplate();
    /// "Edit template": opens the editor on the selected row.
    void editTemplate();
    void duplicateTemplate();
    void deleteTemplate();
    void moveTemplate(int delta);

    void accept() override;

signals:
    /// An editor was opened (for tests: it is a child of this dialog).
    void editorOpened(QDialog* editor);

private:
    QWidget* createButtons();
    int currentTab() const;
    int currentRow() const;
    void fillList(int selectRow);
    void onRowRenamed(QListWidgetItem* item);
    void onCurrentRowChanged();
    void updateButtons();
    /// Opens the guided editor on a row (nothing for a new template).
    void openEditor(std::optional<int> row);
    /// Opens the expert editor where the guided one handed over.
    void openExpertEditor(std::optional<int> row, const QString& name, const QString& text);
    void storeEdited(std::optional<int> row, const QString& name, const QString& text);

    const TemplateEditorContext& m_context;
    TTemplateDraft m_draft;
    QTabBar* m_tabs = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_templateText = nullptr;
    QLabel* m_notice = nullptr;
    TTemplatePreviewPane* m_preview = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_duplicate = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    bool m_filling = false;
};

/// The tab captions of the operations, in section order.
QString sectionCaption(TemplateSection section);

} // namespace operations
