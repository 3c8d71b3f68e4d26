/*
 * Builds and drives the editor widgets of tag fields. add makes a widget for a field table row
 * according to the field's kind, names it, ties its label to it, stores a Control and connects the
 * widget's change signals. A change signal that arrives while filling is false marks the Control
 * touched, removes the mixed mark and emits edited. reset and show write values with filling
 * raised, so programmatic fills are not taken for user edits. edits collects the touched, enabled
 * controls as row to text, and those are what the dialogs save.
 */
#include "fieldcontrols.h"

#include "editors/languagelist.h"
#include "tags/genres.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace editors {

namespace {

// Returns the line edit that holds the text: the widget itself, or the inner one of an editable
// combo box; null for anything else.
QLineEdit* lineEditOf(QWidget* editor) {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    auto* combo = qobject_cast<QComboBox*>(editor);
    return combo ? combo->lineEdit() : nullptr;
}

QComboBox* freeTextList(const QStringList& items) {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // NoInsert keeps text the user types out of the item list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    return combo;
}

QStringList sortedGenres() {
    QStringList names = tags::GenreNames::names();
    names.sort(Qt::CaseInsensitive);
    return names;
}

} // namespace

TFieldControls::TFieldControls(const LanguageList& languages, NameOf nameOf, QObject* parent)
    : QObject(parent), m_languages(languages), m_nameOf(std::move(nameOf)) {}

TFieldControls::Control& TFieldControls::add(const CommonField& field, int row, QLabel* label,
                                             const QStringList& choices) {
    Control control;
    control.row = row;
    control.editor = build(field, choices);
    control.editor->setObjectName(m_nameOf(field));
    control.label = label;
    if (label)
        label->setBuddy(control.editor);
    m_controls.push_back(control);
    // An index is captured, not a pointer: push_back may move the vector's elements, so the change
    // handler looks up its Control again each time.
    connectChanges(int(m_controls.size()) - 1);
    return m_controls.back();
}

QWidget* TFieldControls::build(const CommonField& field, const QStringList& choices) {
    switch (field.kind) {
    case FieldKind::Comment:
    case FieldKind::Lyrics: {
        auto* text = new QPlainTextEdit;
        text->setTabChangesFocus(true);
        // Lyrics get a box of at least 240 pixels, comments one of at least 60.
        text->setMinimumHeight(field.kind == FieldKind::Lyrics ? 240 : 60);
        return text;
    }
    case FieldKind::Genre: {
        // When frameId, vorbis or wma is set, the genre takes any text, with the sorted names
        // offered as suggestions.
        if (*field.frameId || *field.vorbis || *field.wma)
            return freeTextList(sortedGenres());
        // The ID3v1 genre is a byte: only names of the list, none for no genre.
        auto* combo = new QComboBox;
        // Item data equals the shown name, and the leading empty item with empty data stands for
        // no genre.
        combo->addItem(QString(), QString());
        for (const QString& name : sortedGenres())
            combo->addItem(name, name);
        return combo;
    }
    case FieldKind::Language:
    case FieldKind::LyricsLang: {
        auto* combo = new QComboBox;
        fillLanguageBox(combo);
        // Sized by its longest language name it would crowd the other column out.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        return combo;
    }
    default:
        break;
    }
    if (!choices.isEmpty())
        return freeTextList(choices);
    // With a limit of, say, 30, the validator accepts at most 30 typed characters, newlines
    // included.
    auto* line = new QLineEdit;
    // Bounds what is typed; setText shows longer values as they are.
    if (field.limit > 0)
        line->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("(.|\\n){0,%1}").arg(field.limit)), line));
    return line;
}

void TFieldControls::fillLanguageBox(QComboBox* box) const {
    box->addItem(QString(), QString());
    // Names and codes are read at the same index, so names() must line up with codeAt().
    for (int i = 0; i < m_languages.count(); ++i)
        box->addItem(m_languages.names()[i], m_languages.codeAt(i));
}

void TFieldControls::connectChanges(int index) {
    QWidget* editor = m_controls[size_t(index)].editor;
    const auto changed = [this, index] {
        // Signals raised by setValue during reset, show or a dialog's fill arrive while filling is
        // true and are dropped.
        if (filling)
            return;
        Control& control = m_controls[size_t(index)];
        control.touched = true;
        setMixedMark(control.editor, false);
        emit edited();
    };
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        connect(line, &QLineEdit::textEdited, this, changed);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(editor))
        connect(text, &QPlainTextEdit::textChanged, this, changed);
    else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A choice-only box reports changes of selection; an editable one also reports typing, so
        // both signals are connected.
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, changed);
    }
}

TFieldControls::Control* TFieldControls::find(int row) {
    for (Control& control : m_controls)
        if (control.row == row)
            return &control;
    return nullptr;
}

const TFieldControls::Control* TFieldControls::find(int row) const {
    // The const overload reuses the non-const search and hands the result back as const.
    return const_cast<TFieldControls*>(this)->find(row);
}

void TFieldControls::reset() {
    // The previous flag is restored rather than cleared, so reset called inside a larger fill
    // keeps that fill silent.
    const bool wasFilling = filling;
    filling = true;
    for (Control& control : m_controls) {
        control.touched = false;
        setValue(control, QString());
        setMixedMark(control.editor, false);
        control.editor->setEnabled(true);
        control.editor->setToolTip({});
    }
    filling = wasFilling;
}

void TFieldControls::show(Control& control, const FieldValue& shown, const QString& unheldHint) {
    const bool wasFilling = filling;
    filling = true;
    setValue(control, shown.value);
    setMixedMark(control.editor, shown.state == ValueState::Mixed);
    // An unheld value disables the box, which keeps it out of edits() even when touched.
    control.editor->setEnabled(shown.state != ValueState::Unheld);
    if (control.label)
        control.label->setEnabled(shown.state != ValueState::Unheld);
    control.editor->setToolTip(shown.state == ValueState::Unheld ? unheldHint : QString());
    filling = wasFilling;
}

void TFieldControls::setMixedMark(QWidget* editor, bool mixed) {
    // The palette starts from the parent's, so removing the mark brings back the surrounding
    // colours.
    QPalette palette = editor->parentWidget() ? editor->parentWidget()->palette() : QPalette();
    if (mixed) {
        palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
        // A choice-only list paints its face with Button.
        palette.setColor(QPalette::Button, palette.color(QPalette::ToolTipBase));
    }
    editor->setPalette(palette);
    if (QLineEdit* line = lineEditOf(editor))
        line->setPalette(palette);
    // The property lets isMixedMarked find marked boxes without comparing colours.
    editor->setProperty("mixed", mixed);
}

bool TFieldControls::isMixedMarked(const QWidget* editor) {
    return editor && editor->property("mixed").toBool();
}

void TFieldControls::setValue(const Control& control, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(control.editor)) {
        line->setText(text);
        // Cursor position 0 shows the start of a long value.
        line->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control.editor)) {
        plain->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control.editor)) {
        if (combo->isEditable()) {
            // With no current item, the box holds only the given text, and value() reads it back
            // through currentText.
            combo->setCurrentIndex(-1);
            combo->setEditText(text);
            return;
        }
        // Item data is tried lowercased first, then the shown text; e.g. "ENG" matches an item
        // whose data is "eng".
        int index = combo->findData(text.toLower());
        if (index < 0)
            index = combo->findText(text);
        if (index < 0 && !text.isEmpty()) {
            // A value the list lacks is shown as it stands and kept unless changed.
            combo->addItem(text, text);
            index = combo->count() - 1;
        }
        // Empty text with no match selects item 0, the empty entry that language boxes and the
        // ID3v1 genre box begin with.
        combo->setCurrentIndex(qMax(index, 0));
    }
}

QString TFieldControls::value(const Control& control) const {
    if (auto* line = qobject_cast<QLineEdit*>(control.editor))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control.editor))
        return plain->toPlainText();
    auto* combo = qobject_cast<QComboBox*>(control.editor);
    // build only makes line edits, plain text edits and combo boxes, so combo is not null here.
    if (combo->isEditable())
        return combo->currentText();
    const QVariant data = combo->currentData();
    // Item data is returned where present, so a language box yields the code rather than the shown
    // name.
    return data.isValid() ? data.toString() : combo->currentText();
}

void TFieldControls::edit(Control& control, const QString& value) {
    setValue(control, value);
    // touched is set directly, so the value counts as edited even while filling suppresses the
    // change signals.
    control.touched = true;
    setMixedMark(control.editor, false);
    emit edited();
}

QHash<int, QString> TFieldControls::edits() const {
    QHash<int, QString> edits;
    for (const Control& control : m_controls)
        if (control.touched && control.editor->isEnabled())
            edits.insert(control.row, value(control));
    return edits;
}

} // namespace editors
