/*
 * Builds the auto-correct page: Replace and With boxes, a character or word choice, Add and Delete
 * buttons, a problem label and a three-column tree. All edits go to m_shown, a copy of the list.
 * After each change the tree is rebuilt from that copy and changed() is emitted. attach() names
 * the program's list and its file and loads the copy through revert(). apply() hands the copy to
 * that list and saves it, showing any failure in the same label that reports a refused entry.
 */
#include "autocorrectpage.h"

#include "settings/multilanguage.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace settings {

TAutoCorrectPage::TAutoCorrectPage(const TMultiLanguage& language, QWidget* parent)
    : QWidget(parent), m_language(language) {
    setObjectName(QStringLiteral("AutoCorrectPage"));
    m_find = new QLineEdit;
    m_find->setObjectName(QStringLiteral("EditAutoCorrectReplace"));
    m_replacement = new QLineEdit;
    m_replacement->setObjectName(QStringLiteral("EditAutoCorrectWith"));
    m_character = new QRadioButton(tr("Character replace"));
    m_character->setObjectName(QStringLiteral("RadioCharacterReplace"));
    // Character replacement is the preselected kind.
    m_character->setChecked(true);
    auto* word = new QRadioButton(tr("Word replace"));
    word->setObjectName(QStringLiteral("RadioWordReplace"));
    auto* add = new QPushButton(tr("Add"));
    add->setObjectName(QStringLiteral("ButtonAutoCorrectAdd"));
    auto* remove = new QPushButton(tr("Delete"));
    remove->setObjectName(QStringLiteral("ButtonAutoCorrectDelete"));
    m_view = new QTreeWidget;
    m_view->setObjectName(QStringLiteral("ListViewAutoCorrect"));
    m_view->setRootIsDecorated(false);
    m_view->setHeaderLabels({tr("Replace"), tr("With"), tr("Type")});
    m_view->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_problem = new QLabel;
    m_problem->setWordWrap(true);
    // Hidden until an entry is refused or a save fails.
    m_problem->hide();

    auto* form = new QFormLayout;
    form->addRow(tr("Replace:"), m_find);
    form->addRow(tr("With:"), m_replacement);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(m_character);
    kinds->addWidget(word);
    kinds->addStretch(1);
    kinds->addWidget(add);
    kinds->addWidget(remove);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addLayout(kinds);
    layout->addWidget(m_problem);
    layout->addWidget(m_view, 1);
    connect(add, &QPushButton::clicked, this, &TAutoCorrectPage::addShown);
    connect(remove, &QPushButton::clicked, this, &TAutoCorrectPage::deleteSelected);
    // Pressing Return in the Replace box adds the entry just as Add does; the With box has no such
    // link.
    connect(m_find, &QLineEdit::returnPressed, this, &TAutoCorrectPage::addShown);
}

void TAutoCorrectPage::attach(operations::TAutoCorrectList* list, const QString& path) {
    m_list = list;
    m_path = path;
    // Replaces the copy with the attached list, so edits that were not applied are dropped.
    revert();
}

// Looks up the translation by its English key, and shows the key itself when the lookup returns
// empty text.
QString TAutoCorrectPage::kindText(operations::AutoCorrectEntry::Kind kind) const {
    const QString key = kind == operations::AutoCorrectEntry::Word ? QStringLiteral("Word")
                                                                   : QStringLiteral("Character");
    const QString text = m_language.Lookup(key);
    return text.isEmpty() ? key : text;
}

// Rebuilt from scratch each time, so row i of the tree is entry i of m_shown; deleteSelected()
// relies on this.
void TAutoCorrectPage::showList() {
    m_view->clear();
    for (const operations::AutoCorrectEntry& entry : m_shown.entries())
        new QTreeWidgetItem(m_view, {entry.find, entry.replacement, kindText(entry.kind)});
}

bool TAutoCorrectPage::addShown() {
    const operations::AutoCorrectEntry entry{m_find->text(), m_replacement->text(),
                                             m_character->isChecked()
                                                 ? operations::AutoCorrectEntry::Character
                                                 : operations::AutoCorrectEntry::Word};
    // The list decides whether the entry can be kept. The boxes are cleared only on success, so
    // refused text stays there to be corrected.
    if (!m_shown.add(entry)) {
        m_problem->setText(tr("Enter the text to replace; tabs and line breaks cannot be kept."));
        m_problem->show();
        return false;
    }
    m_problem->hide();
    m_find->clear();
    m_replacement->clear();
    showList();
    emit changed();
    return true;
}

void TAutoCorrectPage::deleteSelected() {
    // With no current item the index is -1 and nothing is removed.
    const int row = m_view->indexOfTopLevelItem(m_view->currentItem());
    if (row < 0)
        return;
    m_shown.removeAt(row);
    showList();
    emit changed();
}

// With no list attached there is nothing to save, so it reports success.
bool TAutoCorrectPage::apply() {
    if (!m_list)
        return true;
    // The entries go into the program's list before the write, so they are in force even when the
    // save fails. The message is set in both cases but only shown on failure.
    m_list->setEntries(m_shown.entries());
    const tags::Status status = m_list->save(m_path);
    m_problem->setVisible(!status.ok());
    m_problem->setText(status.message());
    return status.ok();
}

void TAutoCorrectPage::revert() {
    // Without an attached list the page shows an empty list.
    m_shown.setEntries(m_list ? m_list->entries() : QList<operations::AutoCorrectEntry>());
    m_problem->hide();
    showList();
}

} // namespace settings
