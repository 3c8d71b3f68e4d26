/*
 * The ID3v2 editor adds to the shared field pages lists of user comments and involved people, ten
 * reverb values, a picture panel, and an "Other" page listing the frames no box shows along with
 * the tag's version and fill. TFormProp2 and TFormEditInvolvedPeople each edit one list row and
 * run modally from the list buttons or a double-click. Fill and Reset set values while
 * m_listFilling is true, so those changes do not count as edits. User changes set per-part touched
 * flags, and edits reports only touched parts, sending a mixed list's rows as additions instead of
 * a replacement. "Other" and "Streaming" show only for a single file.
 */
#include "formid3v2.h"

#include "editorhost.h"
#include "editors/languagelist.h"
#include "fieldcontrols.h"
#include "picturepanel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

QDialogButtonBox* okCancel(QDialog* dialog) {
    // Ok and Cancel end the given dialog with Accepted and Rejected.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QTreeWidget* listOf(const QString& name, const QStringList& headers) {
    auto* list = new QTreeWidget;
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(headers);
    list->header()->setStretchLastSection(true);
    // Each column but the last is sized to its header plus 32 pixels; the last one stretches.
    for (int column = 0; column + 1 < headers.size(); ++column)
        list->setColumnWidth(column, list->fontMetrics().horizontalAdvance(headers[column]) + 32);
    return list;
}

/// A list with "Add", "Edit" and "Delete" below it.
QWidget* withListButtons(QTreeWidget* list, const std::function<void(int)>& action,
                         TEditorHost& host) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list, 1);
    auto* row = new QHBoxLayout;
    const char* const captions[] = {"Add", "Edit", "Delete"};
    // The index doubles as the action code: 0 adds, 1 edits and 2 deletes. Button names join the
    // list name and the caption, for example "COMMAdd".
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(host.text(captions[i], captions[i]));
        button->setObjectName(list->objectName() + QLatin1String(captions[i]));
        // With the list as context, the connection ends when the list is destroyed.
        QObject::connect(button, &QPushButton::clicked, list, [action, i] { action(i); });
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    return box;
}

} // namespace

// --- TFormProp2 ---

TFormProp2::TFormProp2(TEditorHost& host, const LanguageList& languages, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FormProp2"));
    setWindowTitle(host.text("UserComment", "User comment"));
    m_description = new QLineEdit;
    m_language = new QComboBox;
    // A blank first entry with empty data stands for "no language".
    m_language->addItem(QString(), QString());
    for (int i = 0; i < languages.count(); ++i)
        m_language->addItem(languages.names()[i], languages.codeAt(i));
    m_text = new QPlainTextEdit;
    auto* form = new QFormLayout(this);
    form->addRow(host.text("DescriptionLabel", "Description:"), m_description);
    form->addRow(host.text("LanguageLabel", "Language:"), m_language);
    form->addRow(m_text);
    form->addRow(okCancel(this));
}

void TFormProp2::setComment(const UserComment& comment) {
    m_description->setText(comment.description);
    // Looked up in lower case, so an upper-case code finds a lower-case entry. An unknown
    // non-empty code is appended with itself as caption and data, and it stays for the life of the
    // dialog.
    int index = m_language->findData(comment.language.toLower());
    if (index < 0 && !comment.language.isEmpty()) {
        m_language->addItem(comment.language, comment.language);
        index = m_language->count() - 1;
    }
    // qMax turns "not found" (-1) into the blank first entry.
    m_language->setCurrentIndex(qMax(index, 0));
    m_text->setPlainText(comment.text);
}

UserComment TFormProp2::comment() const {
    // The order follows UserComment's fields: language, description, text.
    return {m_language->currentData().toString(), m_description->text(), m_text->toPlainText()};
}

// --- TFormEditInvolvedPeople ---

TFormEditInvolvedPeople::TFormEditInvolvedPeople(TEditorHost& host, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FormEditInvolvedPeople"));
    setWindowTitle(host.text("InvolvedPeople", "Involved People"));
    m_role = new QLineEdit;
    m_name = new QLineEdit;
    auto* form = new QFormLayout(this);
    form->addRow(host.text("RoleLabel", "Role:"), m_role);
    form->addRow(host.text("NameLabel", "Name:"), m_name);
    form->addRow(okCancel(this));
}

void TFormEditInvolvedPeople::setPerson(const InvolvedPerson& person) {
    m_role->setText(person.role);
    m_name->setText(person.name);
}

InvolvedPerson TFormEditInvolvedPeople::person() const {
    return {m_role->text(), m_name->text()};
}

// --- TFormID3v2 ---

TFormID3v2::TFormID3v2(TEditorHost& host, const LanguageList& languages, QWidget* parent)
    : TFormFormatTag(TagEditor::Id3v2, host, languages, parent) {
    // These go below the field columns already on "Advanced". "Pictures" and "Other" are created
    // here on first use, so they follow the field pages.
    pageLayout(QStringLiteral("Advanced"))->addWidget(buildCommentList(), 1);
    pageLayout(QStringLiteral("Advanced"))->addWidget(buildPeopleList(), 1);
    pageLayout(QStringLiteral("Streaming"))->addWidget(buildReverb());
    pageLayout(QStringLiteral("Streaming"))->addStretch(1);
    m_pictures = new TPicturePanel(host);
    m_pictures->takeDropsOn(this);
    connect(m_pictures, &TPicturePanel::edited, this, &TFormID3v2::setModified);
    pageLayout(QStringLiteral("Pictures"))->addWidget(m_pictures, 1);
    buildOtherPage();
    // Runs here because the base constructor's call came before these lists existed.
    TFormID3v2::Reset(false);
}

QWidget* TFormID3v2::buildCommentList() {
    m_comments = listOf(QStringLiteral("COMM"),
                        {host().text("ShortDescription", "Short description"),
                         host().text("Language", "Language"), host().text("Text", "Text")});
    connect(m_comments, &QTreeWidget::itemDoubleClicked, this, [this] { editComment(false); });
    auto* group = new QGroupBox(host().text("UserComments", "User comments"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(withListButtons(
        m_comments,
        [this](int action) { action == 2 ? deleteRow(m_comments) : editComment(action == 0); },
        host()));
    return group;
}

QWidget* TFormID3v2::buildPeopleList() {
    m_people = listOf(QStringLiteral("lstIPLS"),
                      {host().text("Role", "Role"), host().text("Name", "Name")});
    connect(m_people, &QTreeWidget::itemDoubleClicked, this, [this] { editPerson(false); });
    auto* group = new QGroupBox(host().text("InvolvedPeople", "Involved people"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(withListButtons(
        m_people,
        [this](int action) { action == 2 ? deleteRow(m_people) : editPerson(action == 0); },
        host()));
    return group;
}

QWidget* TFormID3v2::buildReverb() {
    auto* group = new QGroupBox(host().text("Reverb", "Reverb"));
    auto* grid = new QGridLayout(group);
    // The ten values sit in two blocks of five rows. Value i goes to row i%5 and columns starting
    // at (i/5)*3; for example, i=7 lands in row 2, columns 3 to 5.
    for (int i = 0; i < 10; ++i) {
        auto* spin = new QSpinBox;
        auto* slider = new QSlider(Qt::Horizontal);
        spin->setObjectName(QStringLiteral("Spin%1").arg(i + 1));
        slider->setObjectName(QStringLiteral("TrackBar%1").arg(i + 1));
        spin->setRange(0, reverbMaximum(i));
        slider->setRange(0, reverbMaximum(i));
        // Spin box and slider follow each other. setValue with an unchanged value emits nothing,
        // so the pair does not loop. Moving the slider also reaches the lambda below through the
        // spin box.
        connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
        connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            // Values set by Fill or Reset are not user edits.
            if (m_listFilling)
                return;
            // The ten values form one frame: editing one writes them all.
            m_reverbTouched = true;
            // All ten lose the mixed mark because the whole frame will be written.
            for (QSpinBox* box : m_spins)
                TFieldControls::setMixedMark(box, false);
            setModified();
        });
        m_spins[size_t(i)] = spin;
        m_sliders[size_t(i)] = slider;
        grid->addWidget(new QLabel(QString::number(i + 1)), i % 5, (i / 5) * 3);
        grid->addWidget(spin, i % 5, (i / 5) * 3 + 1);
        grid->addWidget(slider, i % 5, (i / 5) * 3 + 2);
    }
    return group;
}

QWidget* TFormID3v2::buildOtherPage() {
    // Asking for the page creates the "Other" tab.
    QVBoxLayout* layout = pageLayout(QStringLiteral("Other"));
    m_other =
        listOf(QStringLiteral("Other"), {host().text("Name", "Name"), host().text("Flags", "Flags"),
                                         host().text("Value", "Value")});
    layout->addWidget(m_other, 1);
    auto* row = new QHBoxLayout;
    m_version = new QLabel;
    m_version->setObjectName(QStringLiteral("ID3v"));
    m_used = new QLabel;
    m_used->setObjectName(QStringLiteral("ID3v2Used"));
    m_gauge = new QProgressBar;
    m_gauge->setObjectName(QStringLiteral("UsedGauge"));
    m_gauge->setTextVisible(false);
    row->addWidget(m_version);
    row->addWidget(m_gauge, 1);
    row->addWidget(m_used);
    layout->addLayout(row);
    return m_other;
}

void TFormID3v2::Reset(bool mass) {
    TFormFormatTag::Reset(mass);
    // Guards the spin boxes' reset to 0 so that it does not count as an edit just after the base
    // cleared m_modified.
    m_listFilling = true;
    m_comments->clear();
    m_people->clear();
    m_other->clear();
    for (QSpinBox* spin : m_spins) {
        spin->setValue(0);
        TFieldControls::setMixedMark(spin, false);
    }
    TFieldControls::setMixedMark(m_comments, false);
    TFieldControls::setMixedMark(m_people, false);
    // Unheld until Fill gives the real states.
    m_commentState = m_peopleState = ValueState::Unheld;
    m_commentsTouched = m_peopleTouched = m_reverbTouched = false;
    m_pictures->reset();
    m_used->clear();
    m_version->clear();
    m_gauge->setValue(0);
    m_listFilling = false;
    // One file only: the frames no box shows and the tag's size.
    for (const char* caption : {"Other", "Streaming"})
        tabs()->setTabVisible(tabs()->indexOf(page(QLatin1String(caption))), !mass);
}

void TFormID3v2::Fill(const EditorValues& values, const QString& path) {
    // The base fills the fields and paths first; the lists are filled under the guard below.
    TFormFormatTag::Fill(values, path);
    m_listFilling = true;
    // Stored before showing because listEdited and edits later read these states.
    m_commentState = values.comments.state;
    m_peopleState = values.people.state;
    showComments(values.comments.rows);
    showPeople(values.people.rows);
    m_pictures->show(values.pictureState, values.pictures,
                     host().text("FieldNotHeld", "No edited file's format holds this field"));
    TFieldControls::setMixedMark(m_comments, m_commentState == ValueState::Mixed);
    TFieldControls::setMixedMark(m_people, m_peopleState == ValueState::Mixed);
    // When the files' reverbs differ, all ten boxes carry the mixed mark.
    for (int i = 0; i < 10; ++i) {
        m_spins[size_t(i)]->setValue(values.reverb[size_t(i)]);
        TFieldControls::setMixedMark(m_spins[size_t(i)], values.reverbState == ValueState::Mixed);
    }
    for (const OtherFrame& frame : values.other)
        m_other->addTopLevelItem(new QTreeWidgetItem({frame.id, frame.flags, frame.text}));
    // A version of 0 leaves the labels and gauge as Reset cleared them. For version 3, 1500 used
    // and 2048 size, the result is "ID3v2.3", "1500 / 2048", and a gauge at 1500 of 2048. qMax
    // keeps the range at least 1, and qMin caps the value at the size.
    if (values.tagVersion > 0) {
        m_version->setText(QStringLiteral("ID3v2.%1").arg(values.tagVersion));
        m_used->setText(QStringLiteral("%1 / %2").arg(values.tagUsed).arg(values.tagSize));
        m_gauge->setRange(0, int(qMax<qint64>(values.tagSize, 1)));
        m_gauge->setValue(int(qMin(values.tagUsed, values.tagSize)));
    }
    m_listFilling = false;
}

void TFormID3v2::showComments(const QList<UserComment>& comments) {
    m_comments->clear();
    for (const UserComment& comment : comments)
        m_comments->addTopLevelItem(
            new QTreeWidgetItem({comment.description, comment.language, comment.text}));
}

void TFormID3v2::showPeople(const QList<InvolvedPerson>& people) {
    m_people->clear();
    for (const InvolvedPerson& person : people)
        m_people->addTopLevelItem(new QTreeWidgetItem({person.role, person.name}));
}

QList<UserComment> TFormID3v2::shownComments() const {
    QList<UserComment> comments;
    for (int i = 0; i < m_comments->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_comments->topLevelItem(i);
        // Columns run description, language, text, so they are reordered into UserComment's
        // language, description, text.
        comments << UserComment{item->text(1), item->text(0), item->text(2)};
    }
    return comments;
}

QList<InvolvedPerson> TFormID3v2::shownPeople() const {
    QList<InvolvedPerson> people;
    for (int i = 0; i < m_people->topLevelItemCount(); ++i)
        people << InvolvedPerson{m_people->topLevelItem(i)->text(0),
                                 m_people->topLevelItem(i)->text(1)};
    return people;
}

// Marks the list touched, fixes its mixed mark and marks the dialog modified. A list that was not
// mixed is shown unmarked after any change.
void TFormID3v2::listEdited(QTreeWidget* list) {
    (list == m_comments ? m_commentsTouched : m_peopleTouched) = true;
    // A mixed list stays marked: its rows are added to each file's own.
    const ValueState state = list == m_comments ? m_commentState : m_peopleState;
    TFieldControls::setMixedMark(list, state == ValueState::Mixed);
    setModified();
}

void TFormID3v2::addComment(const UserComment& comment) {
    m_comments->addTopLevelItem(
        new QTreeWidgetItem({comment.description, comment.language, comment.text}));
    // Appends the row and then records the change like any other list edit.
    listEdited(m_comments);
}

void TFormID3v2::addPerson(const InvolvedPerson& person) {
    m_people->addTopLevelItem(new QTreeWidgetItem({person.role, person.name}));
    listEdited(m_people);
}

void TFormID3v2::editComment(bool add) {
    // Add opens an empty dialog; Edit needs a current row and otherwise does nothing.
    QTreeWidgetItem* item = add ? nullptr : m_comments->currentItem();
    if (!add && !item)
        return;
    TFormProp2 dialog(host(), languages(), this);
    // A new comment starts with language "eng" and empty description and text.
    dialog.setComment(item ? UserComment{item->text(1), item->text(0), item->text(2)}
                           : UserComment{QStringLiteral("eng"), QString(), QString()});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const UserComment comment = dialog.comment();
    // An accepted new comment goes through addComment; an edited one is rewritten in place.
    if (!item)
        return addComment(comment);
    item->setText(0, comment.description);
    item->setText(1, comment.language);
    item->setText(2, comment.text);
    listEdited(m_comments);
}

void TFormID3v2::editPerson(bool add) {
    QTreeWidgetItem* item = add ? nullptr : m_people->currentItem();
    if (!add && !item)
        return;
    TFormEditInvolvedPeople dialog(host(), this);
    // A new person starts with both boxes empty.
    if (item)
        dialog.setPerson({item->text(0), item->text(1)});
    if (dialog.exec() != QDialog::Accepted)
        return;
    const InvolvedPerson person = dialog.person();
    if (!item)
        return addPerson(person);
    item->setText(0, person.role);
    item->setText(1, person.name);
    listEdited(m_people);
}

void TFormID3v2::deleteRow(QTreeWidget* list) {
    if (QTreeWidgetItem* item = list->currentItem()) {
        // Deleting a QTreeWidgetItem also takes it out of its tree.
        delete item;
        listEdited(list);
    }
}

EditorEditSet TFormID3v2::edits() const {
    EditorEditSet edits = TFormFormatTag::edits();
    // An untouched list adds nothing. When all files agreed, the shown list replaces each file's
    // comments whole.
    if (m_commentsTouched) {
        if (m_commentState == ValueState::Mixed)
            edits.addedComments = shownComments();
        else
            edits.comments = shownComments();
    }
    if (m_peopleTouched) {
        if (m_peopleState == ValueState::Mixed)
            edits.addedPeople = shownPeople();
        else
            edits.people = shownPeople();
    }
    if (m_reverbTouched) {
        // All ten values come from the spin boxes, so one change writes the whole frame.
        Reverb reverb{};
        for (int i = 0; i < 10; ++i)
            reverb[size_t(i)] = m_spins[size_t(i)]->value();
        edits.reverb = reverb;
    }
    // The panel adds its own picture edits, whatever was touched here.
    m_pictures->putEdits(edits.pictures);
    return edits;
}

} // namespace editors
