/*
 * Dialog for typing a template directly. The constructor builds name and template edits, a list of
 * the section's variables, special-character buttons enabled per section, a hidden problem label
 * and a preview pane. Each edit of the template updates the OK button and the preview. accept
 * checks the name, then the template, and keeps the dialog open with the reason when either fails.
 * The context is held by reference, so it must outlive the dialog.
 */
#include "templateexperteditor.h"

#include "templatepreviewpane.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace operations {

namespace {

// Each section gets one bit, so a mask of several sections can be tested against the current one.
constexpr unsigned bit(TemplateSection section) {
    return 1u << unsigned(section);
}
constexpr unsigned kParsing = bit(TemplateSection::GenerateTag) | bit(TemplateSection::Extract);

/// A button that puts special text into the template. An empty text inserts the file-name
/// separator of the options.
struct SpecialButton {
    const char* caption;
    const char* inserts;
    const char* hint;
    // Mask of the sections in which the button is enabled.
    unsigned sections;
};

// In a Qt button caption "&&" shows a single ampersand, because a lone "&" marks a shortcut; the
// text it inserts is "&". Buttons outside the current section are shown but disabled.
const SpecialButton kSpecialButtons[] = {
    {"*", "*", "Exclude all between two separators", kParsing},
    {"\\", "\\", "Subfolders separator", kParsing | bit(TemplateSection::Restructure)},
    {".\\", ".\\", "Root of hard drive", bit(TemplateSection::Restructure)},
    {"|", "|", "Universal separator", kParsing},
    {"\"", "\"<Expr>\"", "Text to exclude when generate tag", kParsing},
    {"&&", "&", "Swap operator", bit(TemplateSection::Swap)},
    {";", ";", "Multiple swaps", bit(TemplateSection::Swap)},
    {"Separator", "", "File name separator", bit(TemplateSection::Rename)},
};

} // namespace

TEditTemplate::TEditTemplate(TemplateSection section, const QString& name, const QString& text,
                             const TemplateEditorContext& context, QWidget* parent)
    : QDialog(parent), m_section(section), m_context(context), m_oldName(name), m_oldText(text) {
    setObjectName(QStringLiteral("TEditTemplate"));
    setWindowTitle(tr("Edit template"));
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_template = new QLineEdit(text, this);
    m_template->setObjectName(QStringLiteral("edtTemplate"));
    // Both edits are filtered so that Escape can restore their opening text instead of closing the
    // dialog.
    for (QLineEdit* edit : {m_name, m_template})
        edit->installEventFilter(this);

    m_variables = new QListWidget(this);
    m_variables->setObjectName(QStringLiteral("lstVariables"));
    for (TVN variable : offeredVariables(section, TemplateEditor::Expert)) {
        auto* item = new QListWidgetItem(
            variableCode(variable) + QLatin1String("  ") + variableCaption(variable), m_variables);
        // The code is kept in the item's data, so insertion never has to parse the displayed "code
        // caption" text.
        item->setData(Qt::UserRole, variableCode(variable));
    }
    auto* insertVariable = new QPushButton(tr("Insert Variable"), this);
    insertVariable->setObjectName(QStringLiteral("btnInsertVariable"));
    // Does nothing when no variable is selected.
    const auto insertChosen = [this] {
        if (const QListWidgetItem* item = m_variables->currentItem())
            insertAtCursor(item->data(Qt::UserRole).toString());
    };
    connect(insertVariable, &QPushButton::clicked, this, insertChosen);
    connect(m_variables, &QListWidget::itemDoubleClicked, this, insertChosen);

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblProblem"));
    // Plain text, so a problem message containing markup characters is shown literally.
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->hide();

    m_preview = new TTemplatePreviewPane(context, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TEditTemplate::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TEditTemplate::reject);

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Template:"), m_template);
    auto* variables = new QVBoxLayout;
    variables->addWidget(m_variables);
    variables->addWidget(insertVariable, 0, Qt::AlignLeft);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(createSpecialButtons());
    layout->addLayout(variables);
    layout->addWidget(m_problem);
    layout->addWidget(m_preview);
    layout->addWidget(buttons);
    resize(640, 560);

    connect(m_template, &QLineEdit::textChanged, this, &TEditTemplate::onTemplateEdited);
    // OK starts disabled for an empty template and is kept in step by onTemplateEdited.
    m_ok->setEnabled(!text.isEmpty());
    m_preview->setTemplate(section, text);
    m_preview->refreshNow();
}

QWidget* TEditTemplate::createSpecialButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const SpecialButton& special : kSpecialButtons) {
        // An empty inserts string marks the file-name separator button; this tests its first
        // character.
        const bool forFileNames = !*special.inserts;
        auto* button = new QPushButton(QString::fromUtf8(special.caption), row);
        // Without this, pressing Enter in a line edit could trigger the last button that had focus
        // instead of the default OK.
        button->setAutoDefault(false);
        button->setToolTip(QString::fromUtf8(special.hint));
        button->setEnabled(special.sections & bit(m_section));
        // The separator is captured when the button is built, so later changes to the options do
        // not reach it.
        const QString inserts =
            forFileNames ? m_context.options.names.separator : QString::fromUtf8(special.inserts);
        connect(button, &QPushButton::clicked, this, [this, inserts] { insertAtCursor(inserts); });
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

QString TEditTemplate::name() const {
    return m_name->text();
}

QString TEditTemplate::templateText() const {
    return storedTemplateText(m_section, m_template->text());
}

QString TEditTemplate::problem() const {
    return m_problem->text();
}

// QLineEdit::insert replaces any selected text. Focus returns to the edit so typing can continue
// after a button click.
void TEditTemplate::insertAtCursor(const QString& text) {
    m_template->insert(text);
    m_template->setFocus();
}

void TEditTemplate::onTemplateEdited() {
    m_ok->setEnabled(!m_template->text().isEmpty());
    // Any edit clears the last refusal, so a stale message never stays next to a changed template.
    m_problem->clear();
    m_problem->hide();
    m_preview->setTemplate(m_section, m_template->text());
}

void TEditTemplate::accept() {
    // The template is checked only once the name passes, so just one problem is shown at a time.
    QString problem = TTemplateStore::nameProblem(m_name->text());
    if (problem.isEmpty())
        problem = templateProblemText(checkTemplate(m_section, m_template->text()), m_context);
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        // The preview already says what is wrong with the template itself.
        m_preview->refreshNow();
        // The problem label is hidden when it would only repeat the preview's freshly refreshed
        // message.
        m_problem->setVisible(problem != m_preview->message());
        m_template->setFocus();
        return;
    }
    QDialog::accept();
}

// Escape restores the text the box had when the dialog opened and consumes the event. Escape in
// any other watched object returns false, so normal handling goes on; all other events go to the
// base class.
bool TEditTemplate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Escape takes back the typing in that box instead of closing the dialog.
        if (watched == m_template)
            m_template->setText(m_oldText);
        else if (watched == m_name)
            m_name->setText(m_oldName);
        else
            return false;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace operations
