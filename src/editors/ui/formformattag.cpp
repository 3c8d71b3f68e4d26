/*
 * Builds the shared tag-editor dialog from one TagEditor's field table. Each field gets a label
 * and an editor from TFieldControls and is placed on the tab named by its page, in columns of at
 * most kRowsPerColumn rows. Reset clears everything and chooses single-file or mass mode; Fill
 * then shows gathered values and the file's path; edits reads back what TFieldControls reports as
 * edited. Any edit sets m_modified and renames the close button "Ok". BPM and length fields get a
 * "..." button that writes a value through TFieldControls. The constructor calls Reset itself, so
 * a new dialog starts in single-file mode.
 */
#include "formformattag.h"

#include "editorbuttons.h"
#include "editorhost.h"
#include "fieldcontrols.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// buildFields indexes this array by int(field.page), so its order has to follow the page values.
const char* const kPageCaptions[] = {"Identification", "Advanced", "Lyrics", "Streaming"};
/// Fields per column before a page opens another.
constexpr int kRowsPerColumn = 12;

// Per-editor object name, translation key and fallback window title.
struct EditorLook {
    const char* objectName;
    const char* titleKey;
    const char* title;
};

EditorLook lookOf(TagEditor editor) {
    switch (editor) {
    case TagEditor::Id3v1:
        return {"FormID3v1", "EditID3Tag", "Edit ID3 Tag"};
    case TagEditor::Id3v2:
        return {"FormID3v2", "ID3v2Properties", "ID3v2 Properties"};
    case TagEditor::Ogg:
        return {"FormEditOGG", "EditOGGTagTitle", "Edit OGG Tag"};
    case TagEditor::Wma:
        return {"FormEditWMA", "EditWMATagTitle", "Edit WMA Tag"};
    }
    // A value outside the four cases gets an all-null look.
    return {};
}

bool isBpmField(const CommonField& field) {
    const QByteArrayView key(field.key);
    // Recognises the BPM keys used across the editors' tables.
    return key == "t_BPM" || key == "g_wszWMBeatsPerMinute" || key == "TBPM";
}

QLineEdit* readOnlyBox() {
    auto* box = new QLineEdit;
    box->setReadOnly(true);
    box->setFrame(false);
    // Shown, not edited: the focus starts in the first field instead.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

/// Shortens a path from the front so that its end, the file's own name, stays readable.
QString elidedAtFront(const QLineEdit* box, const QString& text) {
    // Eight pixels are kept back for the box's own margins. For example, a 300-pixel box elides to
    // 292 pixels, dropping the front of the path. A box not yet laid out, 8 pixels wide or less,
    // shows the full text.
    const int room = box->width() - 8;
    return room > 0 ? box->fontMetrics().elidedText(text, Qt::ElideLeft, room) : text;
}

/// The ID3v1 year and track hold digits only: a letter typed there has no effect.
void takeDigitsOnly(const CommonField& field, QWidget* editor) {
    const QByteArrayView key(field.key);
    auto* box = qobject_cast<QLineEdit*>(editor);
    // With a limit of 4 the pattern is [0-9]{0,4}: "1234" is accepted, a fifth digit is refused,
    // and an empty box stays valid.
    if (box && (key == "Year" || key == "Track"))
        box->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(field.limit)), box));
}

} // namespace

TFormFormatTag::TFormFormatTag(TagEditor editor, TEditorHost& host, const LanguageList& languages,
                               QWidget* parent)
    : QDialog(parent), m_editor(editor), m_host(host), m_languages(languages) {
    const EditorLook look = lookOf(editor);
    setObjectName(QLatin1String(look.objectName));
    setWindowTitle(host.text(QLatin1String(look.titleKey), QLatin1String(look.title)));
    // The lambda gives TFieldControls each field's key as a string.
    m_fields = new TFieldControls(
        languages, [](const CommonField& field) { return QLatin1String(field.key); }, this);
    // Every edit reported by the controls marks the dialog modified.
    connect(m_fields, &TFieldControls::edited, this, &TFormFormatTag::setModified);

    auto* layout = new QVBoxLayout(this);
    auto* paths = new QFormLayout;
    m_fileName = readOnlyBox();
    m_fileName->setObjectName(QStringLiteral("FileName"));
    m_folder = readOnlyBox();
    m_folder->setObjectName(QStringLiteral("FolderName"));
    paths->addRow(host.text("FileNameLabel", "File name:"), m_fileName);
    paths->addRow(host.text("FolderLabel", "Folder:"), m_folder);
    layout->addLayout(paths);
    m_tabs = new QTabWidget;
    layout->addWidget(m_tabs, 1);
    // Fields are built before buttons, so the tabs sit above the buttons. Reset below needs m_ok,
    // m_previous and m_next from buildButtons and m_bpmButton from buildFields.
    buildFields();
    buildButtons(layout);
    // Room for a path and a 30-character title even in the small ID3v1 editor.
    setMinimumWidth(460);
    // Qualified so that this class's Reset runs while a subclass's members do not exist yet.
    // TFormID3v2 calls its own Reset once its lists are built.
    TFormFormatTag::Reset(false);
}

TFormFormatTag::~TFormFormatTag() = default;

// Pages are found by the untranslated caption kept as the object name, while the tab shows the
// translated text. A missing page is made with a QVBoxLayout and appended, so pages appear in the
// order first asked for.
QWidget* TFormFormatTag::page(const QString& caption) {
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->widget(i)->objectName() == caption)
            return m_tabs->widget(i);
    auto* widget = new QWidget;
    widget->setObjectName(caption);
    new QVBoxLayout(widget);
    m_tabs->addTab(widget, m_host.text(caption, caption));
    return widget;
}

QVBoxLayout* TFormFormatTag::pageLayout(const QString& caption) {
    // The cast relies on page giving every page it makes a QVBoxLayout.
    return static_cast<QVBoxLayout*>(page(caption)->layout());
}

void TFormFormatTag::buildFields() {
    const auto table = editorFields(m_editor);
    // Per page: the row holding its columns, the column now being filled, and how many fields that
    // column holds.
    QHash<int, QHBoxLayout*> columns;
    QHash<int, QFormLayout*> forms;
    QHash<int, int> inColumn;
    for (size_t row = 0; row < table.size(); ++row) {
        const CommonField& field = table[row];
        const int pageIndex = int(field.page);
        if (!columns.contains(pageIndex)) {
            columns[pageIndex] = new QHBoxLayout;
            pageLayout(QLatin1String(kPageCaptions[pageIndex]))->addLayout(columns[pageIndex]);
        }
        // Trace: the first field on a page creates a form, and the short-circuit skips the
        // increment, so the count is set to 1. Fields 2 to 12 raise the count to 12. The 13th
        // finds 12 and opens a new column counting 1, so each column holds 12 fields.
        if (!forms.contains(pageIndex) || inColumn[pageIndex]++ == kRowsPerColumn) {
            forms[pageIndex] = new QFormLayout;
            columns[pageIndex]->addLayout(forms[pageIndex], 1);
            inColumn[pageIndex] = 1;
        }
        auto* label =
            new QLabel(m_host.text(QLatin1String(field.key) + "Label", QLatin1String(field.label)));
        // The row passed in is the field's table position: Fill indexes values.fields by it, and
        // lookups go through editorFieldIndex.
        QWidget* editor = m_fields->add(field, int(row), label, fieldChoices(field)).editor;
        if (m_editor == TagEditor::Id3v1)
            takeDigitsOnly(field, editor);
        // BPM and length fields come back wrapped with their "..." button, and any other field as
        // its bare editor.
        forms[pageIndex]->addRow(label, withButton(field, editor));
    }
}

QWidget* TFormFormatTag::withButton(const CommonField& field, QWidget* editor) {
    const bool bpm = isBpmField(field);
    if (!bpm && QByteArrayView(field.key) != "TLEN")
        return editor;
    auto* button = new QPushButton(QStringLiteral("..."));
    button->setObjectName(QStringLiteral("Button") + QLatin1String(field.key));
    // Wide enough for "...." plus 12 pixels of padding.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    if (bpm) {
        // Kept so that Reset can disable BPM counting in mass mode. If a table held several BPM
        // fields, the last one would win.
        m_bpmButton = button;
        const QString key = QLatin1String(field.key);
        // The key is captured by value because the lambda outlives this call.
        connect(button, &QPushButton::clicked, this, [this, key] { countBpm(key); });
    } else {
        connect(button, &QPushButton::clicked, this, &TFormFormatTag::putLength);
    }
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor, 1);
    layout->addWidget(button);
    return box;
}

void TFormFormatTag::buildButtons(QVBoxLayout* layout) {
    // The lambda lets the shared buttons read the current modified state; Previous and Next are
    // the result codes for stepping.
    const TEditorButtons buttons = addEditorButtons(
        *this, m_host, layout, [this] { return m_modified; }, Previous, Next);
    m_previous = buttons.previous;
    m_next = buttons.next;
    m_ok = buttons.ok;
}

void TFormFormatTag::setModified() {
    m_modified = true;
    // "Ok" signals there is something to apply. Reset restores "Close".
    m_ok->setText(m_host.text("Ok", "Ok"));
}

void TFormFormatTag::Reset(bool mass) {
    m_mass = mass;
    m_fields->reset();
    // Stepping makes no sense across many files at once, so both buttons are hidden in mass mode.
    m_previous->setVisible(!mass);
    m_next->setVisible(!mass);
    if (m_bpmButton)
        m_bpmButton->setEnabled(!mass);
    m_modified = false;
    m_ok->setText(m_host.text("Close", "Close"));
    // Paths are cleared so that showPaths empties both boxes until the next Fill.
    m_fullName.clear();
    m_fullFolder.clear();
    m_path.clear();
    showPaths();
}

void TFormFormatTag::Fill(const EditorValues& values, const QString& path) {
    for (TFieldControls::Control& control : m_fields->controls())
        m_fields->show(control, values.fields[size_t(control.row)], QString());
    const auto shownPath = [](const FieldValue& value) {
        // Files that differ show "..." instead of any one path.
        return value.state == ValueState::Mixed ? QStringLiteral("...") : value.value;
    };
    m_fullName = shownPath(values.fileName);
    m_fullFolder = shownPath(values.folder);
    m_path = path;
    showPaths();
}

void TFormFormatTag::showPaths() {
    // The full text stays in the tooltip because the box may show only its tail.
    m_fileName->setText(elidedAtFront(m_fileName, m_fullName));
    m_fileName->setToolTip(m_fullName);
    m_folder->setText(elidedAtFront(m_folder, m_fullFolder));
    m_folder->setToolTip(m_fullFolder);
}

void TFormFormatTag::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The room for a path depends on the width, so each resize elides it again.
    showPaths();
}

void TFormFormatTag::setStepping(bool previousEnabled, bool nextEnabled) {
    m_previous->setEnabled(previousEnabled);
    m_next->setEnabled(nextEnabled);
}

EditorEditSet TFormFormatTag::edits() const {
    EditorEditSet edits;
    edits.fields = m_fields->edits();
    return edits;
}

QWidget* TFormFormatTag::fieldEditor(const QString& key) const {
    const TFieldControls::Control* control = m_fields->find(editorFieldIndex(m_editor, key));
    // Returns null when the key has no control in this editor.
    return control ? control->editor : nullptr;
}

bool TFormFormatTag::isMixedMarked(const QString& key) const {
    return TFieldControls::isMixedMarked(fieldEditor(key));
}

void TFormFormatTag::countBpm(const QString& key) {
    // With no counter set, the button does nothing.
    if (!m_bpmCounter)
        return;
    // The box changes only when the counter hands back a number.
    const std::optional<QString> bpm = m_bpmCounter(this, m_path);
    TFieldControls::Control* control = m_fields->find(editorFieldIndex(m_editor, key));
    // Written with edit rather than the show that Fill uses, and only when both a number and the
    // control exist.
    if (bpm && control)
        m_fields->edit(*control, *bpm);
}

void TFormFormatTag::putLength() {
    TFieldControls::Control* control =
        m_fields->find(editorFieldIndex(m_editor, QStringLiteral("TLEN")));
    if (control)
        m_fields->edit(*control, m_playTimeMs && !m_mass ? QString::number(*m_playTimeMs)
                                                         : QLatin1String(kAutoLength));
}

TFormID3v1::TFormID3v1(TEditorHost& host, const LanguageList& languages, QWidget* parent)
    : TFormFormatTag(TagEditor::Id3v1, host, languages, parent) {}

TFormEditOGG::TFormEditOGG(TEditorHost& host, const LanguageList& languages, QWidget* parent)
    : TFormFormatTag(TagEditor::Ogg, host, languages, parent) {}

TFormEditWMA::TFormEditWMA(TEditorHost& host, const LanguageList& languages, QWidget* parent)
    : TFormFormatTag(TagEditor::Wma, host, languages, parent) {}

} // namespace editors
