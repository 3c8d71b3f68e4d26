// The Find window: three tabs over one set of controls, the histories and the result boxes.
#include "findform.h"

#include "operations/prompter.h"
#include "settings/appcontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace app {

namespace {

// The window's key in the settings store. The two history boxes are stored under their object
// names, which the next two strings set.
const QString kWindow = QStringLiteral("TFormFind");
const QString kFindHistory = QStringLiteral("Find");
const QString kReplaceHistory = QStringLiteral("Replace");
// Joins a history into one stored text, and splits it back when loading.
const QString kHistorySeparator = QStringLiteral("\r\n");
/// Entries kept per history: the oldest go, so the stored text stays small.
constexpr int kHistoryLimit = 50;

// Items come back in box order, oldest first, because withHistoryEntry appends new entries at the
// end.
QStringList historyOf(const QComboBox& box) {
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i);
    return entries;
}

/// Puts `entries` into the box, keeping what is typed there.
void setHistory(QComboBox& box, const QStringList& entries) {
    // The edit text is not an item, so clear() would lose it; it is saved first and put back after
    // the refill.
    const QString typed = box.currentText();
    box.clear();
    box.addItems(entries);
    box.setEditText(typed);
}

// The box is rebuilt only when the entry is new, so a repeated search leaves the items and the
// typed text as they are.
void remember(QComboBox& box, const QString& entry) {
    const QStringList entries = historyOf(box);
    const QStringList updated = withHistoryEntry(entries, entry, kHistoryLimit);
    if (updated != entries)
        setHistory(box, updated);
}

/// A history holding one blank entry is no history.
QStringList storedHistory(const QComboBox& box) {
    QStringList entries = historyOf(box);
    // A blank entry is stored only among others. A lone blank one, as from a single search with an
    // empty box, saves as an empty history.
    if (entries.size() == 1 && entries.first().trimmed().isEmpty())
        entries.clear();
    return entries;
}

QComboBox* historyBox(const QString& name) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->setEditable(true);
    // With NoInsert, pressing Enter adds no item; entries arrive only through remember(), when a
    // search runs.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(30);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

QPushButton* button(const QString& caption, const QString& name) {
    auto* result = new QPushButton(caption);
    result->setObjectName(name);
    // Not auto-default, so Enter in a text box triggers only the default button that applyTab
    // sets.
    result->setAutoDefault(false);
    return result;
}

} // namespace

// Example with limit 2: ["a","b"] plus "c" gives ["b","c"]; ["a","b"] plus "a" comes back
// unchanged, so an old entry is not moved to the end.
QStringList withHistoryEntry(QStringList history, const QString& entry, int limit) {
    if (history.contains(entry))
        return history;
    history << entry;
    while (history.size() > limit)
        history.removeFirst();
    return history;
}

TFormFind::TFormFind(TFindHost& host, operations::TFindSession& search,
                     settings::TAppContext& context, operations::TPrompter& prompter,
                     QWidget* parent)
    : QDialog(parent), m_host(host), m_search(search), m_context(context), m_prompter(prompter) {
    // The histories load after the controls exist, and applyTab then hides what the first tab,
    // Find, does not use.
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Find"));
    buildControls();
    loadHistories();
    applyTab();
}

TFormFind::~TFormFind() = default;

void TFormFind::buildControls() {
    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("Tabs"));
    // The tab order must match the Tab enum, because tab() casts the current index straight to it.
    for (const char* caption : {"Find", "Replace", "Select"})
        m_tabs->addTab(QLatin1String(caption));
    m_tabs->setExpanding(false);
    connect(m_tabs, &QTabBar::currentChanged, this, &TFormFind::applyTab);

    m_find = historyBox(kFindHistory);
    m_replace = historyBox(kReplaceHistory);
    auto* findLabel = new QLabel(QStringLiteral("&Find what:"));
    findLabel->setBuddy(m_find);
    m_replaceLabel = new QLabel(QStringLiteral("Re&place with:"));
    m_replaceLabel->setBuddy(m_replace);
    auto* texts = new QFormLayout;
    texts->addRow(findLabel, m_find);
    texts->addRow(m_replaceLabel, m_replace);

    m_caseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"));
    m_caseSensitive->setObjectName(QStringLiteral("CaseSensitive"));
    m_regex = new QCheckBox(QStringLiteral("Regular e&xpression"));
    m_regex->setObjectName(QStringLiteral("RegularExpression"));
    m_regex->setToolTip(QStringLiteral("\\0 to \\9 in the replacement stand for the match and its "
                                       "groups, \\\\ for a backslash"));
    auto* options = new QGroupBox(QStringLiteral("Options"));
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_caseSensitive);
    optionsLayout->addWidget(m_regex);
    m_patternError = new QLabel;
    m_patternError->setObjectName(QStringLiteral("PatternError"));
    m_patternError->setTextFormat(Qt::PlainText);
    m_patternError->setWordWrap(true);
    m_patternError->setStyleSheet(QStringLiteral("color: #b00000"));
    // Stays hidden until checkPattern or a search outcome reports an invalid pattern.
    m_patternError->hide();

    m_global = new QRadioButton(QStringLiteral("&Global"));
    m_selectedItems = new QRadioButton(QStringLiteral("&Selected items"));
    m_global->setObjectName(QStringLiteral("Global"));
    m_selectedItems->setObjectName(QStringLiteral("SelectedItems"));
    m_global->setChecked(true);
    m_scopeBox = new QGroupBox(QStringLiteral("Scope"));
    m_scopeBox->setObjectName(QStringLiteral("Scope"));
    auto* scopeLayout = new QVBoxLayout(m_scopeBox);
    scopeLayout->addWidget(m_global);
    scopeLayout->addWidget(m_selectedItems);
    scopeLayout->addStretch();

    m_fields = new QListWidget;
    m_fields->setObjectName(QStringLiteral("CheckList"));
    // One checked item per find field, in FindField order; request() reads them back by the same
    // index.
    for (int i = 0; i < operations::kFindFieldCount; ++i) {
        auto* item = new QListWidgetItem(operations::findFieldName(operations::FindField(i)));
        item->setCheckState(Qt::Checked);
        m_fields->addItem(item);
    }
    // Tall enough for every field row plus the frame, so all fields show without scrolling.
    m_fields->setFixedHeight(m_fields->sizeHintForRow(0) * operations::kFindFieldCount +
                             2 * m_fields->frameWidth() + 2);
    auto* fieldsBox = new QGroupBox(QStringLiteral("Search in:"));
    auto* fieldsLayout = new QVBoxLayout(fieldsBox);
    fieldsLayout->addWidget(m_fields);

    auto* choices = new QHBoxLayout;
    choices->addWidget(options);
    choices->addWidget(m_scopeBox);
    choices->addWidget(fieldsBox, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(texts);
    left->addLayout(choices);
    left->addWidget(m_patternError);

    m_findNext = button(QStringLiteral("Find &next"), QStringLiteral("FindNext"));
    m_replaceButton = button(QStringLiteral("&Replace"), QStringLiteral("ReplaceButton"));
    m_replaceAll = button(QStringLiteral("Replace &All"), QStringLiteral("ReplaceAll"));
    m_selectAll = button(QStringLiteral("&Select All"), QStringLiteral("SelectAll"));
    QPushButton* close = button(QStringLiteral("Close"), QStringLiteral("Close"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_findNext, m_selectAll, m_replaceButton, m_replaceAll, close})
        buttons->addWidget(b);
    buttons->addStretch();
    connect(m_findNext, &QPushButton::clicked, this, &TFormFind::findNext);
    connect(m_replaceButton, &QPushButton::clicked, this, &TFormFind::replaceOne);
    // Both buttons run replaceOrSelectAll, which tells them apart by the current tab; applyTab
    // shows only one of them at a time.
    connect(m_replaceAll, &QPushButton::clicked, this, &TFormFind::replaceOrSelectAll);
    connect(m_selectAll, &QPushButton::clicked, this, &TFormFind::replaceOrSelectAll);
    connect(close, &QPushButton::clicked, this, &TFormFind::closeSearch);

    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(buttons);

    m_results = new QGroupBox;
    m_results->setObjectName(QStringLiteral("Results"));
    auto* results = new QFormLayout(m_results);
    // One read-only box per field, indexed like the field list, so showMatchValues can select the
    // match inside the box at outcome.field.
    for (int i = 0; i < operations::kFindFieldCount; ++i) {
        m_values[size_t(i)] = new QLineEdit;
        m_values[size_t(i)]->setReadOnly(true);
        m_values[size_t(i)]->setObjectName(QStringLiteral("Result") + QString::number(i));
        results->addRow(operations::findFieldName(operations::FindField(i)) + QLatin1Char(':'),
                        m_values[size_t(i)]);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(top);
    layout->addWidget(m_results);
    // A fixed size follows the content, so the window shrinks and grows as applyTab hides and
    // shows controls.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The pattern is rechecked on each keystroke and each option change, so a bad expression shows
    // before any search runs.
    connect(m_find, &QComboBox::editTextChanged, this, &TFormFind::checkPattern);
    connect(m_caseSensitive, &QCheckBox::toggled, this, &TFormFind::checkPattern);
    connect(m_regex, &QCheckBox::toggled, this, &TFormFind::checkPattern);
}

QString TFormFind::text(const QString& key) const {
    return m_context.text(key);
}

TFormFind::Tab TFormFind::tab() const {
    return Tab(m_tabs->currentIndex());
}

void TFormFind::openOn(Tab tab) {
    m_tabs->setCurrentIndex(tab);
    // setCurrentIndex emits currentChanged only when the index changes, so applyTab is called here
    // too, which refreshes the replace button's state.
    applyTab();
    // The box starts with the newest history entry, the last item, or empty when there is none. It
    // is selected so that typing replaces it.
    m_find->setEditText(m_find->count() > 0 ? m_find->itemText(m_find->count() - 1) : QString());
    m_find->lineEdit()->selectAll();
    m_find->setFocus();
    // open() shows the dialog window-modal and returns at once.
    open();
}

/// Shows what the tab uses: the replacement on "Replace", "Select All" in the place of "Find
/// next" and no scope or result boxes on "Select", which always searches the whole list.
void TFormFind::applyTab() {
    const bool replacing = tab() == ReplaceTab;
    const bool selecting = tab() == SelectTab;
    m_replaceLabel->setVisible(replacing);
    m_replace->setVisible(replacing);
    m_replaceButton->setVisible(replacing);
    m_replaceAll->setVisible(replacing);
    m_findNext->setVisible(!selecting);
    m_selectAll->setVisible(selecting);
    m_scopeBox->setVisible(!selecting);
    m_results->setVisible(!selecting);
    // Select always searches globally, so the radio is reset; request() also ignores the scope on
    // this tab.
    if (selecting)
        m_global->setChecked(true);
    m_findNext->setDefault(!selecting);
    m_selectAll->setDefault(selecting);
    // Replace is only possible while the session holds a match to replace.
    m_replaceButton->setEnabled(m_search.hasMatch());
}

operations::FindRequest TFormFind::request() const {
    operations::FindRequest request;
    request.options.find = m_find->currentText();
    request.options.replace = m_replace->currentText();
    request.options.caseSensitive = m_caseSensitive->isChecked();
    request.options.regex = m_regex->isChecked();
    for (int i = 0; i < operations::kFindFieldCount; ++i)
        request.fields.set(size_t(i), m_fields->item(i)->checkState() == Qt::Checked);
    request.scope = m_selectedItems->isChecked() && tab() != SelectTab
                        ? operations::FindScope::Selected
                        : operations::FindScope::Global;
    return request;
}

void TFormFind::checkPattern() {
    QString error;
    // Plain text needs no check. A regular expression is compiled with the current options, and
    // the matcher's error text is shown under the controls.
    const bool valid = !m_regex->isChecked() ||
                       operations::TTextMatcher::compile(request().options, error).has_value();
    m_patternError->setText(valid ? QString() : error);
    m_patternError->setVisible(!valid);
}

void TFormFind::findNext() {
    // The text joins the history before the search runs, so even a search that finds nothing is
    // remembered.
    remember(*m_find, m_find->currentText());
    // rows() builds a new row view each time. That temporary lives until this full expression
    // ends, which covers the whole session call.
    showOutcome(m_search.findNext(m_host.list(), *m_host.rows(), request()));
}

void TFormFind::findInNextRow() {
    const operations::FindOutcome outcome =
        m_search.findInNextRow(m_host.list(), *m_host.rows(), request());
    showOutcome(outcome);
    // Only F3 changes the selection; findNext leaves it alone and only makes the row current.
    if (outcome.end == operations::FindEnd::Found)
        m_host.selectOnly(outcome.file);
}

void TFormFind::replaceOne() {
    // A blank replacement is still used, but it is not remembered.
    if (!m_replace->currentText().trimmed().isEmpty())
        remember(*m_replace, m_replace->currentText());
    showOutcome(m_search.replace(m_host.list(), *m_host.rows(), request()));
}

void TFormFind::replaceOrSelectAll() {
    if (tab() != SelectTab) {
        if (!m_replace->currentText().trimmed().isEmpty())
            remember(*m_replace, m_replace->currentText());
        showOutcome(m_search.replaceAll(m_host.list(), *m_host.rows(), request()));
        return;
    }
    remember(*m_find, m_find->currentText());
    const operations::FindOutcome outcome =
        m_search.selectAll(m_host.list(), *m_host.rows(), request());
    showOutcome(outcome);
    // Only a finished selection is applied, and then the window closes. Any other end keeps the
    // window open to show what happened.
    if (outcome.end == operations::FindEnd::Finished) {
        m_host.selectRows(outcome.rows);
        close();
    }
}

void TFormFind::closeSearch() {
    // With a match and scope Global, the matched row becomes the only selection. With scope
    // Selected, the user's selection is kept.
    if (const library::FileHandle file = m_search.matchedFile();
        file && request().scope == operations::FindScope::Global)
        m_host.selectOnly(file);
    close();
}

void TFormFind::showOutcome(const operations::FindOutcome& outcome) {
    using operations::FindEnd;
    // Files the pattern gave up on are reported whatever the end, even beside a match.
    if (!outcome.problems.isEmpty())
        m_prompter.showProblems(text(QStringLiteral("Warning")),
                                QStringLiteral("The pattern gave up on these files:"),
                                outcome.problems);
    // The error label shows only for an invalid pattern. Any other end hides it, even when
    // checkPattern had shown it.
    m_patternError->setVisible(outcome.end == FindEnd::Invalid);
    switch (outcome.end) {
    case FindEnd::Found:
        showMatchValues(outcome);
        m_host.showMatch(outcome.file);
        break;
    case FindEnd::Finished:
        clearMatchValues();
        // The Select tab gets no message here; its caller selects the rows and closes the window.
        if (tab() == FindTab)
            m_prompter.inform(text(QStringLiteral("AppName")),
                              text(QStringLiteral("FindFinished")));
        else if (tab() == ReplaceTab)
            m_prompter.inform(text(QStringLiteral("AppName")),
                              text(QStringLiteral("ReplaceFinished")).arg(outcome.replaced));
        break;
    case FindEnd::Invalid:
        m_patternError->setText(outcome.error);
        break;
    case FindEnd::Stopped:
    case FindEnd::Busy:
        break;
    }
    // A match may have been found, replaced or lost, so the replace button is refreshed after
    // every outcome.
    m_replaceButton->setEnabled(m_search.hasMatch());
}

void TFormFind::showMatchValues(const operations::FindOutcome& outcome) {
    // Every field value of the matched file is shown, each scrolled to its start; then the match
    // is selected inside the box of the matched field.
    const operations::FindValues values = operations::readFindValues(*outcome.file);
    for (int i = 0; i < operations::kFindFieldCount; ++i) {
        QLineEdit* box = m_values[size_t(i)];
        box->setText(values[size_t(i)]);
        box->setCursorPosition(0);
    }
    QLineEdit* matched = m_values[size_t(outcome.field)];
    matched->setSelection(int(outcome.position), int(outcome.length));
}

void TFormFind::clearMatchValues() {
    for (QLineEdit* box : m_values)
        box->clear();
}

void TFormFind::loadHistories() {
    for (QComboBox* box : {m_find, m_replace}) {
        const std::optional<QVariant> stored =
            m_context.store().readControl(kWindow, box->objectName());
        // Nothing stored, or an empty text, leaves the box empty. Otherwise the split gives the
        // entries in stored order.
        if (stored && !stored->toString().isEmpty())
            setHistory(*box, stored->toString().split(kHistorySeparator));
    }
}

void TFormFind::saveHistories() {
    for (QComboBox* box : {m_find, m_replace}) {
        const QStringList entries = storedHistory(*box);
        // A box that holds only a blank entry is emptied, so it matches what is stored.
        if (entries.isEmpty())
            setHistory(*box, {});
        m_context.store().writeControl(kWindow, box->objectName(), entries.join(kHistorySeparator));
    }
}

void TFormFind::hideEvent(QHideEvent* event) {
    // Every way of closing hides the dialog, so the histories are saved each time the window goes
    // away.
    saveHistories();
    QDialog::hideEvent(event);
}

} // namespace app
