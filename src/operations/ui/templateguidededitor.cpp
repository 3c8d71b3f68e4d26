/*
 * Builds a template from list picks and buttons instead of typing. One page is shown per section:
 * folders for restructure, swap pairs for swap, and pieces for rename, generate tag and extract.
 * The parts live in m_path, m_swaps or m_pieces, and currentTemplate turns whichever applies into
 * text. setTemplate shows that text in the read-only box, updates OK, clears the problem and feeds
 * the preview. Backspace in the box removes the last part, and Advanced ends the dialog with its
 * own result code so the caller can tell it from OK and Cancel.
 */
#include "templateguidededitor.h"

#include "operations/filenameparser.h"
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
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace operations {

namespace {

/// The language key naming what the template does, per operation.
const char* const kOperationKeys[kTemplateSectionCount] = {
    "Restructureacordingto", "Renameacordingto", "GenerateTagacordingto", "Swapacordingto",
    "ExtractAcordingTo"};
// English fallbacks for the language keys above. Both arrays are indexed by int(section), so their
// order must match TemplateSection.
const char* const kOperationTexts[kTemplateSectionCount] = {
    "Restructure according to", "Rename according to", "Generate tag according to",
    "Swap according to", "Extract according to"};

// Written between the two codes of a swap pair, for example "#Art & #Tit".
const QString kSwapJoin = QStringLiteral(" & ");

// True for rename, generate tag and extract; their templateText goes through completeBrackets
// rather than storedTemplateText.
bool completesBrackets(TemplateSection section) {
    return section != TemplateSection::Restructure && section != TemplateSection::Swap;
}

// ReplaceByCaptions reads no settings, so a default TVarScript is enough. For example, "#Art &
// #Tit" becomes "Artist & Title".
QString captionsOf(const QString& text) {
    return TVarScript().ReplaceByCaptions(text);
}

} // namespace

TFormUserFriendlyEditor::TFormUserFriendlyEditor(TemplateSection section, const QString& name,
                                                 const QString& text,
                                                 const TemplateEditorContext& context,
                                                 QWidget* parent)
    : QDialog(parent), m_section(section), m_context(context) {
    setObjectName(QStringLiteral("TFormUserFriendlyEditor"));
    setWindowTitle(tr("Template editor"));
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("edtName"));
    m_template = new QLineEdit(this);
    m_template->setObjectName(QStringLiteral("edtTemplate"));
    // Read-only so that parts change only through the page's buttons and the Backspace handling in
    // eventFilter.
    m_template->setReadOnly(true);
    m_template->installEventFilter(this);
    m_template->setToolTip(tr("Backspace removes the last part; Advanced lets you type"));

    auto* operation = new QLabel(context.text(QLatin1String(kOperationKeys[int(section)]),
                                              QLatin1String(kOperationTexts[int(section)])),
                                 this);
    operation->setObjectName(QStringLiteral("lblOperation"));
    QFont bold = operation->font();
    bold.setBold(true);
    operation->setFont(bold);

    QWidget* page = nullptr;
    if (section == TemplateSection::Restructure)
        page = createFolderPage();
    else if (section == TemplateSection::Swap)
        page = createSwapPage();
    else
        page = createPiecesPage();

    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("lblProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    m_problem->hide();
    m_preview = new TTemplatePreviewPane(context, this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    QPushButton* advanced = buttons->addButton(tr("Advanced"), QDialogButtonBox::ActionRole);
    advanced->setObjectName(QStringLiteral("btnAdvanced"));
    // Closes with the Advanced result instead of Accepted or Rejected.
    connect(advanced, &QPushButton::clicked, this, [this] { done(Advanced); });
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormUserFriendlyEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFormUserFriendlyEditor::reject);

    auto* form = new QFormLayout;
    form->addRow(tr("Name:"), m_name);
    form->addRow(operation, m_template);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(page);
    layout->addWidget(m_problem);
    layout->addWidget(m_preview);
    layout->addWidget(buttons);
    resize(720, 620);

    if (section == TemplateSection::Restructure) {
        loadFolders(text);
    } else if (section == TemplateSection::Swap) {
        // An existing swap template is split on ';', skipping empty items and trimming each pair,
        // and every pair is listed by its captions.
        for (const QString& pair : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            m_swaps << pair.trimmed();
        for (const QString& pair : std::as_const(m_swaps))
            m_swapPairs->addItem(captionsOf(pair));
        setTemplate(currentTemplate());
    } else {
        // An existing template becomes a single piece, so one Backspace removes it entirely.
        if (!text.isEmpty())
            m_pieces << text;
        setTemplate(currentTemplate());
    }
    m_preview->refreshNow();
}

// Items show the caption, and the code is kept in the data and tooltip for insertion.
QListWidget* TFormUserFriendlyEditor::newFieldList(const QList<TVN>& variables,
                                                   const char* objectName) {
    auto* list = new QListWidget(this);
    list->setObjectName(QLatin1String(objectName));
    for (TVN variable : variables) {
        auto* item = new QListWidgetItem(variableCaption(variable), list);
        item->setData(Qt::UserRole, variableCode(variable));
        item->setToolTip(variableCode(variable));
    }
    return list;
}

// ---- rename, generate tag and extract ----

QWidget* TFormUserFriendlyEditor::createPiecesPage() {
    auto* page = new QWidget(this);
    QListWidget* fields =
        newFieldList(offeredVariables(m_section, TemplateEditor::Guided), "lstFields");
    connect(fields, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { addField(item->data(Qt::UserRole).toString()); });
    auto* add = new QPushButton(tr("Add"), page);
    connect(add, &QPushButton::clicked, this, [this, fields] {
        if (const QListWidgetItem* item = fields->currentItem())
            addField(item->data(Qt::UserRole).toString());
    });
    auto* remove = new QPushButton(tr("Remove"), page);
    remove->setObjectName(QStringLiteral("btnRemove"));
    connect(remove, &QPushButton::clicked, this, &TFormUserFriendlyEditor::removeLast);

    auto* options = new QFormLayout;
    // Rename gets a plain separator edit seeded from the options. Generate tag and extract instead
    // get universal and custom separators plus text to exclude, so only one of these widget sets
    // exists, depending on the section.
    if (m_section == TemplateSection::Rename) {
        m_separator = new QLineEdit(m_context.options.names.separator, page);
        m_separator->setObjectName(QStringLiteral("edtSeparator"));
        options->addRow(tr("Separator:"), m_separator);
    } else {
        m_universal = new QRadioButton(tr("Universal separators"), page);
        m_universal->setObjectName(QStringLiteral("rbUniversal"));
        m_universal->setChecked(true);
        m_universal->setToolTip(universalSeparatorsHint());
        // Not kept as a member: the two radio buttons share a parent and exclude each other, so an
        // unchecked m_universal means the custom separator applies.
        auto* custom = new QRadioButton(tr("Custom separator"), page);
        m_custom = new QLineEdit(QStringLiteral(" - "), page);
        m_custom->setObjectName(QStringLiteral("edtCustomSeparator"));
        m_exclude = new QLineEdit(page);
        m_exclude->setObjectName(QStringLiteral("edtExclude"));
        options->addRow(m_universal);
        options->addRow(custom, m_custom);
        options->addRow(tr("Text to exclude:"), m_exclude);
    }
    auto* actions = new QVBoxLayout;
    actions->addLayout(options);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    if (m_section == TemplateSection::GenerateTag) {
        auto* folder = new QPushButton(tr("Add folder"), page);
        folder->setObjectName(QStringLiteral("btnAddFolder"));
        // Only generate tag offers a folder piece; pieceSeparator adds no separator right after
        // it.
        connect(folder, &QPushButton::clicked, this, [this] { addPiece(QStringLiteral("\\")); });
        buttons->addWidget(folder);
    }
    actions->addLayout(buttons);
    actions->addWidget(new QLabel(tr("Double-click a field to add it."), page));
    actions->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fields, 1);
    layout->addLayout(actions, 1);
    return page;
}

QString TFormUserFriendlyEditor::universalSeparatorsHint() const {
    QString hint = tr("\"|\" stands for any of the separators of the options") + QLatin1Char('\n') +
                   m_context.text(QStringLiteral("separatorslist"), QStringLiteral("Separators:")) +
                   QLatin1Char('\n');
    // Falls back to ParseOptions' own separators when the options list none. They are numbered
    // from 0.
    const QStringList separators = m_context.options.separators.isEmpty()
                                       ? ParseOptions().separators
                                       : m_context.options.separators;
    for (int i = 0; i < separators.size(); ++i)
        hint += QStringLiteral("%1. %2\n").arg(i).arg(separators[i]);
    // As rich text, so that the lines stay lines and no separator is read as markup.
    return Qt::convertFromPlainText(hint);
}

// No separator goes before the first piece. For example, after "#Art", adding #Tit with universal
// separators gives "#Art|#Tit", and after "#Art\" it gives "#Art\#Tit".
QString TFormUserFriendlyEditor::pieceSeparator() const {
    const QString text = currentTemplate();
    if (m_section == TemplateSection::Rename)
        return text.isEmpty() ? QString() : m_separator->text();
    if (text.isEmpty() || text.endsWith(QLatin1Char('\\')))
        return {};
    return m_universal->isChecked() ? QStringLiteral("|") : m_custom->text();
}

void TFormUserFriendlyEditor::addField(const QString& code) {
    if (m_section == TemplateSection::Restructure) {
        addToFolder(code);
        return;
    }
    QString piece = pieceSeparator() + code;
    // Excluded text is quoted after the code, so #Tit with "(live)" becomes |#Tit"(live)".
    if (m_exclude && !m_exclude->text().isEmpty())
        piece += QLatin1Char('"') + m_exclude->text() + QLatin1Char('"');
    addPiece(piece);
}

void TFormUserFriendlyEditor::addPiece(const QString& piece) {
    m_pieces << piece;
    setTemplate(currentTemplate());
}

void TFormUserFriendlyEditor::removeLast() {
    if (m_section == TemplateSection::Restructure) {
        m_path.DeleteComponent(m_folder);
        // Keeps the folder index inside the remaining components, or at 0 when none remain. For
        // example, with three components and index 2, one deletion leaves two and the index
        // becomes 1.
        m_folder = std::clamp(m_folder, 0, std::max(0, int(m_path.ComponentCount()) - 1));
        showFolders();
        return;
    }
    if (m_section == TemplateSection::Swap) {
        removeSwap();
        return;
    }
    // With no pieces this is a no-op, but the template is still refreshed.
    if (!m_pieces.isEmpty())
        m_pieces.removeLast();
    setTemplate(currentTemplate());
}

// ---- swap ----

QWidget* TFormUserFriendlyEditor::createSwapPage() {
    auto* page = new QWidget(this);
    const QList<TVN> variables = offeredVariables(m_section, TemplateEditor::Guided);
    m_swapFrom = newFieldList(variables, "lstSwapFrom");
    m_swapTo = newFieldList(variables, "lstSwapTo");
    m_swapPairs = new QListWidget(page);
    m_swapPairs->setObjectName(QStringLiteral("lstSwapPairs"));
    m_addSwap = new QPushButton(tr("Add"), page);
    m_addSwap->setObjectName(QStringLiteral("btnAddSwap"));
    auto* remove = new QPushButton(tr("Remove"), page);
    connect(m_swapFrom, &QListWidget::currentRowChanged, this,
            &TFormUserFriendlyEditor::updateSwapButtons);
    connect(m_swapTo, &QListWidget::currentRowChanged, this,
            &TFormUserFriendlyEditor::updateSwapButtons);
    connect(m_addSwap, &QPushButton::clicked, this, &TFormUserFriendlyEditor::addSwap);
    connect(remove, &QPushButton::clicked, this, &TFormUserFriendlyEditor::removeSwap);
    updateSwapButtons();

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(tr("Swap"), page), 0, 0);
    grid->addWidget(new QLabel(tr("with"), page), 0, 1);
    grid->addWidget(new QLabel(tr("Pairs"), page), 0, 2);
    grid->addWidget(m_swapFrom, 1, 0);
    grid->addWidget(m_swapTo, 1, 1);
    grid->addWidget(m_swapPairs, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addSwap);
    buttons->addWidget(remove);
    grid->addLayout(buttons, 2, 2);
    return page;
}

void TFormUserFriendlyEditor::updateSwapButtons() {
    const int from = m_swapFrom->currentRow();
    const int to = m_swapTo->currentRow();
    // Both lists hold the same variables in the same order, so equal rows would swap a variable
    // with itself.
    m_addSwap->setEnabled(from >= 0 && to >= 0 && from != to);
}

void TFormUserFriendlyEditor::addSwap() {
    // The enabled state guarantees both lists have a current item before they are dereferenced.
    if (!m_addSwap->isEnabled())
        return;
    const QString pair = m_swapFrom->currentItem()->data(Qt::UserRole).toString() + kSwapJoin +
                         m_swapTo->currentItem()->data(Qt::UserRole).toString();
    m_swaps << pair;
    m_swapPairs->addItem(captionsOf(pair));
    setTemplate(currentTemplate());
}

void TFormUserFriendlyEditor::removeSwap() {
    // Removes the selected pair, or the last one when none is selected. m_swaps and the visible
    // list share row numbers, so both are removed at the same index.
    const int row =
        m_swapPairs->currentRow() >= 0 ? m_swapPairs->currentRow() : int(m_swaps.size()) - 1;
    if (row < 0)
        return;
    m_swaps.removeAt(row);
    // takeItem hands the item back to the caller, so it has to be deleted here.
    delete m_swapPairs->takeItem(row);
    setTemplate(currentTemplate());
}

// ---- the template ----

QString TFormUserFriendlyEditor::currentTemplate() const {
    switch (m_section) {
    case TemplateSection::Restructure:
        return m_path.FullPath();
    case TemplateSection::Swap: {
        QString text;
        // Each pair is followed by ';', for example "#Art & #Tit;#Alb & #Yea;".
        for (const QString& pair : m_swaps)
            text += pair + QLatin1Char(';');
        return text;
    }
    default:
        // Pieces already carry their own separators, so they are joined with nothing between them.
        return m_pieces.join(QString());
    }
}

void TFormUserFriendlyEditor::setTemplate(const QString& text) {
    m_template->setText(text);
    m_ok->setEnabled(!text.isEmpty());
    m_problem->clear();
    m_problem->hide();
    m_preview->setTemplate(m_section, text);
}

QString TFormUserFriendlyEditor::name() const {
    return m_name->text();
}

QString TFormUserFriendlyEditor::templateText() const {
    const QString text = currentTemplate();
    return completesBrackets(m_section) ? completeBrackets(text)
                                        : storedTemplateText(m_section, text);
}

QString TFormUserFriendlyEditor::problem() const {
    return m_problem->text();
}

void TFormUserFriendlyEditor::accept() {
    // Blank folder components are dropped first, so the template that gets checked matches the
    // cleaned path.
    if (m_section == TemplateSection::Restructure) {
        m_path.RemoveBlankComponents();
        stepFolder(0);
    }
    QString problem = TTemplateStore::nameProblem(m_name->text());
    if (problem.isEmpty())
        problem = templateProblemText(checkTemplate(m_section, templateText()), m_context);
    if (!problem.isEmpty()) {
        m_problem->setText(problem);
        // The preview already says what is wrong with the template itself.
        m_preview->refreshNow();
        // The problem label is hidden when it would only repeat the preview's freshly refreshed
        // message.
        m_problem->setVisible(problem != m_preview->message());
        return;
    }
    QDialog::accept();
}

bool TFormUserFriendlyEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_template && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Backspace is consumed here so it removes a whole part rather than a character.
        if (key == Qt::Key_Backspace) {
            removeLast();
            return true;
        }
        // In the folder page, Enter cleans blank components and is consumed, so the dialog does
        // not act on it.
        if (m_section == TemplateSection::Restructure &&
            (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            m_path.RemoveBlankComponents();
            stepFolder(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace operations
