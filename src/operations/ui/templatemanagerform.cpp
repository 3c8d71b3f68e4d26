/*
 * Builds the template manager dialog: the tab bar picks a section, and the list shows that
 * section's templates as held in m_draft. Every list action (new, edit, duplicate, delete, move)
 * changes the draft first and then rebuilds the list through fillList, passing the row to select.
 * Editors are opened with open() and return their result through finished, which goes to
 * storeEdited. A guided editor that ends with Advanced hands its name and text to the expert
 * editor instead. While the list is rebuilt or a name is written back, m_filling makes the list's
 * change handlers ignore the signals this causes.
 */
#include "templatemanagerform.h"

#include "templateexperteditor.h"
#include "templateguidededitor.h"
#include "templatepreviewpane.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace operations {

// The captions are indexed by the section value, so their order must match TemplateSection.
// QT_TR_NOOP only marks the strings for translation; the lookup happens through
// TTemplateManagerForm::tr, so translations must sit in that context.
QString sectionCaption(TemplateSection section) {
    static const char* const captions[kTemplateSectionCount] = {
        QT_TR_NOOP("Restructure"), QT_TR_NOOP("Rename"), QT_TR_NOOP("Generate Tag"),
        QT_TR_NOOP("Swap"), QT_TR_NOOP("Extract")};
    return TTemplateManagerForm::tr(captions[int(section)]);
}

TTemplateManagerForm::TTemplateManagerForm(const TTemplateStore& store, TemplateSection section,
                                           const TemplateEditorContext& context, QWidget* parent)
    : QDialog(parent), m_context(context),
      m_draft(store, context.text(QStringLiteral("New Template"), QStringLiteral("New Template"))) {
    setObjectName(QStringLiteral("TTemplateManagerForm"));
    setWindowTitle(tr("Template Manager"));
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tabOperations"));
    for (int i = 0; i < kTemplateSectionCount; ++i)
        m_tabs->addTab(sectionCaption(TemplateSection(i)));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstTemplates"));
    // F2 or a click on the already selected row starts an in-place rename, which reaches
    // onRowRenamed through itemChanged.
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    auto* remove = new QAction(m_list);
    remove->setShortcut(QKeySequence::Delete);
    // With a widget shortcut, Delete removes a template only while the list itself has focus.
    // Delete pressed in other widgets of the dialog does not trigger it.
    remove->setShortcutContext(Qt::WidgetShortcut);
    m_list->addAction(remove);
    connect(remove, &QAction::triggered, this, &TTemplateManagerForm::deleteTemplate);

    m_templateText = new QLabel(this);
    m_templateText->setObjectName(QStringLiteral("lblTemplate"));
    m_templateText->setTextFormat(Qt::PlainText);
    m_templateText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lblNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setWordWrap(true);
    m_preview = new TTemplatePreviewPane(context, this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TTemplateManagerForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TTemplateManagerForm::reject);

    auto* rows = new QHBoxLayout;
    rows->addWidget(m_list, 1);
    rows->addWidget(createButtons());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(rows, 1);
    layout->addWidget(m_templateText);
    layout->addWidget(m_notice);
    layout->addWidget(m_preview);
    layout->addWidget(buttons);
    resize(680, 560);

    // Switching tabs shows the new section's list with its first row selected.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { fillList(0); });
    connect(m_list, &QListWidget::itemChanged, this, &TTemplateManagerForm::onRowRenamed);
    connect(m_list, &QListWidget::currentRowChanged, this,
            &TTemplateManagerForm::onCurrentRowChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TTemplateManagerForm::editTemplate);
    // When section is 0, setting the tab emits no currentChanged, so fillList is also called
    // directly. For other sections the list is simply filled twice.
    showSection(section);
    fillList(0);
}

QWidget* TTemplateManagerForm::createButtons() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // Turning auto-default off keeps a focused button from taking Enter, so Enter goes to the
    // dialog's default button.
    const auto add = [&](const QString& caption, const char* objectName, auto slot) {
        auto* button = new QPushButton(caption, column);
        button->setObjectName(QLatin1String(objectName));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        layout->addWidget(button);
        return button;
    };
    add(tr("New template"), "btnNew", [this] { newTemplate(); });
    m_edit = add(tr("Edit template"), "btnEdit", [this] { editTemplate(); });
    m_duplicate = add(tr("Duplicate"), "btnDuplicate", [this] { duplicateTemplate(); });
    m_delete = add(tr("Delete template"), "btnDelete", [this] { deleteTemplate(); });
    m_up = add(tr("Up"), "btnUp", [this] { moveTemplate(-1); });
    m_down = add(tr("Down"), "btnDown", [this] { moveTemplate(1); });
    layout->addStretch();
    return column;
}

int TTemplateManagerForm::currentTab() const {
    // currentIndex is -1 while the bar has no tab; clamping keeps section() a valid value.
    return std::max(0, m_tabs->currentIndex());
}

int TTemplateManagerForm::currentRow() const {
    return m_list->currentRow();
}

void TTemplateManagerForm::showSection(TemplateSection section) {
    m_tabs->setCurrentIndex(int(section));
}

void TTemplateManagerForm::fillList(int selectRow) {
    // Clearing and re-adding rows emits currentRowChanged and itemChanged, which m_filling makes
    // the handlers ignore. The wanted row is then clamped to the rows present: selectRow 5 with 3
    // rows selects 2, and an empty list gets -1, which means no selection. onCurrentRowChanged is
    // called directly because setCurrentRow emits nothing if the row number stays the same.
    m_filling = true;
    m_list->clear();
    for (const StoredTemplate& entry : m_draft.templates(section())) {
        auto* item = new QListWidgetItem(entry.name, m_list);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    m_filling = false;
    m_list->setCurrentRow(std::min(selectRow, m_list->count() - 1));
    onCurrentRowChanged();
}

void TTemplateManagerForm::onCurrentRowChanged() {
    if (m_filling)
        return;
    const int row = currentRow();
    const QList<StoredTemplate>& entries = m_draft.templates(section());
    // With no row selected, the label is cleared and the preview gets an empty template.
    const QString text = row >= 0 ? entries[row].text : QString();
    m_templateText->setText(row >= 0 ? tr("Template: %1").arg(text) : QString());
    m_notice->clear();
    m_preview->setTemplate(section(), text);
    updateButtons();
}

void TTemplateManagerForm::updateButtons() {
    const int row = currentRow();
    const bool selected = row >= 0;
    m_edit->setEnabled(selected);
    m_duplicate->setEnabled(selected);
    m_delete->setEnabled(selected);
    // Up needs a row above the current one, and Down needs a selection that is not the last row.
    m_up->setEnabled(row > 0);
    m_down->setEnabled(selected && row < m_list->count() - 1);
}

void TTemplateManagerForm::onRowRenamed(QListWidgetItem* item) {
    if (m_filling)
        return;
    // The draft decides the name that is kept and reports why a name was refused. Writing that
    // name back under m_filling stops setText from re-entering this handler; an empty problem
    // clears the notice.
    const TTemplateDraft::Rename renamed =
        m_draft.rename(section(), m_list->row(item), item->text());
    m_filling = true;
    item->setText(renamed.name);
    m_filling = false;
    m_notice->setText(renamed.problem);
}

void TTemplateManagerForm::newTemplate() {
    openEditor(std::nullopt);
}

void TTemplateManagerForm::editTemplate() {
    // The double-click connection also lands here, so the row is checked rather than relying on
    // the button's enabled state.
    if (currentRow() >= 0)
        openEditor(currentRow());
}

void TTemplateManagerForm::duplicateTemplate() {
    fillList(m_draft.duplicate(section(), currentRow()));
}

void TTemplateManagerForm::deleteTemplate() {
    // The Delete shortcut stays active even when the button is disabled, hence this check.
    if (currentRow() < 0)
        return;
    fillList(m_draft.remove(section(), currentRow()));
}

void TTemplateManagerForm::moveTemplate(int delta) {
    fillList(m_draft.move(section(), currentRow(), delta));
}

void TTemplateManagerForm::openEditor(std::optional<int> row) {
    // A new template starts from a default StoredTemplate. The entry is copied so the editor gets
    // its own name and text.
    const StoredTemplate entry = row ? m_draft.templates(section())[*row] : StoredTemplate{};
    auto* editor = new TFormUserFriendlyEditor(section(), entry.name, entry.text, m_context, this);
    // The row captured here is the one that the editor's result replaces. The editor is deleted
    // later because finished is emitted from within the editor itself.
    connect(editor, &QDialog::finished, this, [this, editor, row](int result) {
        editor->deleteLater();
        // Advanced (2) is a result of its own, apart from Accepted and Rejected, so the guided
        // text goes on to the expert editor unsaved.
        if (result == QDialog::Accepted)
            storeEdited(row, editor->name(), editor->templateText());
        else if (result == TFormUserFriendlyEditor::Advanced)
            openExpertEditor(row, editor->name(), editor->templateText());
    });
    // open() shows the editor window-modally and returns at once, so the form must wait for
    // finished; editorOpened lets tests reach the editor.
    editor->open();
    emit editorOpened(editor);
}

void TTemplateManagerForm::openExpertEditor(std::optional<int> row, const QString& name,
                                            const QString& text) {
    auto* editor = new TEditTemplate(section(), name, text, m_context, this);
    connect(editor, &QDialog::finished, this, [this, editor, row](int result) {
        editor->deleteLater();
        if (result == QDialog::Accepted)
            storeEdited(row, editor->name(), editor->templateText());
    });
    editor->open();
    emit editorOpened(editor);
}

void TTemplateManagerForm::storeEdited(std::optional<int> row, const QString& name,
                                       const QString& text) {
    // An edited row is replaced and selected again. A new template is added and the row the draft
    // returns is selected.
    if (row) {
        m_draft.edit(section(), *row, {name, text});
        fillList(*row);
    } else {
        fillList(m_draft.add(section(), {name, text}));
    }
}

void TTemplateManagerForm::accept() {
    // A name being typed in place is finished (or taken back) first.
    const QWidget* focus = QApplication::focusWidget();
    // While the in-place name editor inside the viewport has focus, OK does not close the dialog,
    // so Enter only ends the rename.
    if (focus && m_list->viewport()->isAncestorOf(focus))
        return;
    QDialog::accept();
}

} // namespace operations
