/*
 * Builds the Common Properties dialog: three tab pages generated from the common field table, a
 * picture panel beside the identification fields, and the shared editor buttons. TFieldControls
 * owns the per-field editors; Fill pushes gathered values into them and edits() reads back what
 * the user changed. Any edit signal from the fields or the pictures sets the modified flag and
 * renames the first button from Close to Ok. Reset runs at the end of construction because it
 * needs m_ok, m_previous and m_next from buildButtons. The length and BPM fields carry "..."
 * buttons that fill them from the play time or from the BPM counter callback.
 */
#include "formcommontag.h"

#include "editorbuttons.h"
#include "editorhost.h"
#include "editors/commonfields.h"
#include "editors/languagelist.h"
#include "fieldcontrols.h"
#include "picturepanel.h"
#include "tags/genres.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// Indexed by the EditorPage value cast from the constructor's loop counter, so the order of these
// captions follows the enum's order.
const char* const kPageCaptions[] = {"Identification", "Advanced", "Lyrics"};

/// A button "..." beside a field.
QWidget* withButton(QWidget* editor, QPushButton* button) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor, 1);
    // The width fits four dots plus 12 pixels of padding, so the button stays narrow whatever the
    // font.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    layout->addWidget(button);
    return box;
}

} // namespace

TFormCommonTag::TFormCommonTag(TEditorHost& host, const LanguageList& languages, QWidget* parent)
    : QDialog(parent), m_host(host), m_languages(languages) {
    setObjectName(QStringLiteral("FormCommonTag"));
    setWindowTitle(
        host.text(QStringLiteral("CommonProperties"), QStringLiteral("Common Properties")));
    m_pictures = new TPicturePanel(host);
    m_pictures->takeDropsOn(this);
    connect(m_pictures, &TPicturePanel::edited, this, &TFormCommonTag::setModified);
    m_fields = new TFieldControls(languages, controlName, this);
    connect(m_fields, &TFieldControls::edited, this, &TFormCommonTag::setModified);
    auto* tabs = new QTabWidget;
    for (int page = 0; page < 3; ++page)
        tabs->addTab(buildPage(EditorPage(page)), host.text(QLatin1String(kPageCaptions[page]),
                                                            QLatin1String(kPageCaptions[page])));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    buildButtons(layout);
    // Reset uses the buttons, so it must come last; it leaves the dialog in single-file mode with
    // Close as the first button.
    Reset(false);
}

TFormCommonTag::~TFormCommonTag() = default;

QWidget* TFormCommonTag::buildPage(EditorPage page) {
    auto* widget = new QWidget;
    auto* columns = new QHBoxLayout(widget);
    QFormLayout* form = nullptr;
    int inColumn = 0;
    // The advanced page has many short fields: two columns of them.
    const int perColumn = page == EditorPage::Advanced ? 10 : 100;
    const auto fields = commonFields();
    for (size_t row = 0; row < fields.size(); ++row) {
        if (fields[row].page != page)
            continue;
        // A null form short-circuits the test, so the first field sets inColumn to 1 without
        // incrementing it; fields 2 to 10 raise it to 10, and the eleventh field finds 10 ==
        // perColumn and opens column two.
        if (!form || inColumn++ == perColumn) {
            form = new QFormLayout;
            columns->addLayout(form, 1);
            inColumn = 1;
        }
        auto* label = new QLabel(m_host.text(QLatin1String(fields[row].key) + "Label",
                                             QLatin1String(fields[row].label)));
        // The control is keyed by the field's index in the whole table, not its position on the
        // page, so Fill and find can look it up by commonFieldIndex.
        QWidget* shown = m_fields->add(fields[row], int(row), label).editor;
        QWidget* editor = shown;
        // Only the length and BPM fields get a "..." button; the editor is wrapped so that the
        // form row shows both widgets.
        if (QByteArrayView(fields[row].key) == "TLEN" ||
            QByteArrayView(fields[row].key) == "TBPM") {
            auto* button = new QPushButton(QStringLiteral("..."));
            button->setObjectName(QStringLiteral("Button") + fields[row].key);
            if (QByteArrayView(fields[row].key) == "TLEN") {
                connect(button, &QPushButton::clicked, this, &TFormCommonTag::putLength);
                m_lengthButton = button;
            } else {
                connect(button, &QPushButton::clicked, this, &TFormCommonTag::countBpm);
                m_bpmButton = button;
            }
            shown = withButton(editor, button);
        }
        form->addRow(label, shown);
    }
    if (page == EditorPage::Identification)
        columns->addWidget(m_pictures);
    return widget;
}

void TFormCommonTag::buildButtons(QVBoxLayout* layout) {
    const TEditorButtons buttons = addEditorButtons(
        *this, m_host, layout, [this] { return m_modified; }, Previous, Next);
    m_previous = buttons.previous;
    m_next = buttons.next;
    m_ok = buttons.ok;
}

void TFormCommonTag::setModified() {
    m_modified = true;
    // The first button reads Close until something is edited, then Ok, so its caption tells
    // whether there are edits to keep.
    m_ok->setText(m_host.text("Ok", "Ok"));
}

void TFormCommonTag::Reset(bool mass) {
    // m_filling marks changes made by the code itself; the picture list's rename handler ignores
    // item changes while it is set.
    m_filling = true;
    m_mass = mass;
    m_fields->reset();
    m_filePath.clear();
    // The BPM button stays off until setFilePath names a single file; the null check covers a page
    // build that made no TBPM row.
    if (m_bpmButton)
        m_bpmButton->setEnabled(false);
    m_pictures->reset();
    m_previous->setVisible(!mass);
    m_next->setVisible(!mass);
    m_modified = false;
    m_ok->setText(m_host.text("Close", "Close"));
    m_filling = false;
}

void TFormCommonTag::Fill(const CommonValues& values) {
    m_filling = true;
    const QString unheld = m_host.text(QStringLiteral("FieldNotHeld"),
                                       QStringLiteral("No edited file's format holds this field"));
    for (TFieldControls::Control& control : m_fields->controls()) {
        const FieldValue& shown = values.fields[size_t(control.row)];
        m_fields->show(control, shown, unheld);
        // The length button is enabled for held and mixed values alike and disabled only when the
        // value is Unheld.
        if (control.row == commonFieldIndex(QStringLiteral("TLEN")))
            m_lengthButton->setEnabled(shown.state != ValueState::Unheld);
    }
    m_pictures->show(values.pictureState, values.pictures, unheld);
    m_filling = false;
}

void TFormCommonTag::setFilePath(const QString& path) {
    m_filePath = path;
    // The counter works on one file, so mass mode or an empty path keeps the button disabled.
    m_bpmButton->setEnabled(!m_mass && !path.isEmpty());
}

void TFormCommonTag::countBpm() {
    if (!m_bpmCounter)
        return;
    // The box changes only when the counter hands back a number.
    const std::optional<QString> bpm = m_bpmCounter(this, m_filePath);
    TFieldControls::Control* control = m_fields->find(commonFieldIndex(QStringLiteral("TBPM")));
    // A disabled BPM box, one whose field no edited format holds, is never written even when the
    // counter returns a value.
    if (bpm && control && control->editor->isEnabled())
        m_fields->edit(*control, *bpm);
}

void TFormCommonTag::setStepping(bool previousEnabled, bool nextEnabled) {
    m_previous->setEnabled(previousEnabled);
    m_next->setEnabled(nextEnabled);
}

CommonEditSet TFormCommonTag::edits() const {
    CommonEditSet edits;
    // Field edits come from the controls, and the picture panel then adds its own changes to the
    // same set.
    edits.fields = m_fields->edits();
    m_pictures->putEdits(edits);
    return edits;
}

QWidget* TFormCommonTag::fieldEditor(const QString& key) const {
    const TFieldControls::Control* control = m_fields->find(commonFieldIndex(key));
    return control ? control->editor : nullptr;
}

bool TFormCommonTag::isMixedMarked(const QString& key) const {
    return TFieldControls::isMixedMarked(fieldEditor(key));
}

void TFormCommonTag::putLength() {
    if (TFieldControls::Control* control = m_fields->find(commonFieldIndex(QStringLiteral("TLEN"))))
        m_fields->edit(*control, m_playTimeMs && !m_mass ? QString::number(*m_playTimeMs)
                                                         : QLatin1String(kAutoLength));
}

} // namespace editors
