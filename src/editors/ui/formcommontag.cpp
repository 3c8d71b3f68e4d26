#include "formcommontag.h"

#include "editorhost.h"
#include "editors/commonfields.h"
#include "editors/languagelist.h"
#include "tags/genres.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

const char* const kPageCaptions[] = {"Identification", "Advanced", "Lyrics"};

QLineEdit* lineEditOf(QWidget* editor) {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    auto* combo = qobject_cast<QComboBox*>(editor);
    return combo ? combo->lineEdit() : nullptr;
}

/// A button "..." beside a field.
QWidget* withButton(QWidget* editor, QPushButton* button) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor, 1);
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
    setAcceptDrops(true);
    auto* tabs = new QTabWidget;
    for (int page = 0; page < 3; ++page)
        tabs->addTab(buildPage(EditorPage(page)), host.text(QLatin1String(kPageCaptions[page]),
                                                            QLatin1String(kPageCaptions[page])));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    buildButtons(layout);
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
        if (!form || inColumn++ == perColumn) {
            form = new QFormLayout;
            columns->addLayout(form, 1);
            inColumn = 1;
        }
        Control control;
        control.row = int(row);
        control.editor = buildEditor(fields[row], int(row));
        control.label = new QLabel(m_host.text(QLatin1String(fields[row].key) + "Label",
                                               QLatin1String(fields[row].label)));
        control.label->setBuddy(control.editor);
        QWidget* shown = control.editor;
        if (QByteArrayView(fields[row].key) == "TLEN" ||
            QByteArrayView(fields[row].key) == "TBPM") {
            auto* button = new QPushButton(QStringLiteral("..."));
            button->setObjectName(QStringLiteral("Button") + fields[row].key);
            if (QByteArrayView(fields[row].key) == "TLEN") {
                connect(button, &QPushButton::clicked, this, &TFormCommonTag::putLength);
                m_lengthButton = button;
            } else
                button->setEnabled(false); // the BPM counter comes with the format editors
            shown = withButton(control.editor, button);
        }
        form->addRow(control.label, shown);
        m_controls.push_back(control);
    }
    for (Control& control : m_controls)
        connectChanges(control);
    if (page == EditorPage::Identification)
        columns->addWidget(buildPicturePanel());
    return widget;
}

QWidget* TFormCommonTag::buildEditor(const CommonField& field, int) {
    QWidget* editor = nullptr;
    switch (field.kind) {
    case FieldKind::Comment:
    case FieldKind::Lyrics: {
        auto* text = new QPlainTextEdit;
        text->setTabChangesFocus(true);
        text->setMinimumHeight(field.kind == FieldKind::Lyrics ? 240 : 60);
        editor = text;
        break;
    }
    case FieldKind::Genre: {
        auto* combo = new QComboBox;
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        QStringList names = tags::GenreNames::names();
        names.sort(Qt::CaseInsensitive);
        combo->addItems(names);
        editor = combo;
        break;
    }
    case FieldKind::Language:
    case FieldKind::LyricsLang: {
        auto* combo = new QComboBox;
        fillLanguageBox(combo);
        // Sized by its longest language name it would crowd the other column out.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(16);
        editor = combo;
        break;
    }
    default: {
        auto* line = new QLineEdit;
        // Bounds what is typed; setText shows longer values as they are.
        if (field.limit > 0)
            line->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("(.|\\n){0,%1}").arg(field.limit)), line));
        editor = line;
        break;
    }
    }
    editor->setObjectName(controlName(field));
    return editor;
}

void TFormCommonTag::fillLanguageBox(QComboBox* box) {
    box->addItem(QString(), QString());
    for (int i = 0; i < m_languages.count(); ++i)
        box->addItem(m_languages.names()[i], m_languages.codeAt(i));
}

void TFormCommonTag::buildButtons(QVBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    m_previous = new QPushButton(m_host.text("Previous", "Previous"));
    m_next = new QPushButton(m_host.text("Next", "Next"));
    m_ok = new QPushButton;
    auto* cancel = new QPushButton(m_host.text("Cancel", "Cancel"));
    m_ok->setObjectName(QStringLiteral("ButtonOk"));
    m_previous->setObjectName(QStringLiteral("ButtonPrevious"));
    m_next->setObjectName(QStringLiteral("ButtonNext"));
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addStretch(1);
    row->addWidget(m_ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, [this] { done(m_modified ? Accepted : Rejected); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_previous, &QPushButton::clicked, this, [this] { done(Previous); });
    connect(m_next, &QPushButton::clicked, this, [this] { done(Next); });
    for (const auto& [key, stepButton] :
         {std::pair{Qt::ALT | Qt::Key_Up, m_previous}, std::pair{Qt::ALT | Qt::Key_Down, m_next}}) {
        QPushButton* button = stepButton; // a lambda may not capture a structured binding
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isVisible() && button->isEnabled())
                button->click();
        });
    }
}

void TFormCommonTag::connectChanges(Control& control) {
    if (control.editor->property("varloConnected").toBool())
        return;
    control.editor->setProperty("varloConnected", true);
    const int index = int(&control - m_controls.data());
    const auto edited = [this, index] { fieldEdited(m_controls[size_t(index)]); };
    if (auto* line = qobject_cast<QLineEdit*>(control.editor))
        connect(line, &QLineEdit::textEdited, this, edited);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(control.editor))
        connect(text, &QPlainTextEdit::textChanged, this, edited);
    else if (auto* combo = qobject_cast<QComboBox*>(control.editor)) {
        connect(combo, &QComboBox::currentIndexChanged, this, edited);
        if (combo->isEditable())
            connect(combo, &QComboBox::editTextChanged, this, edited);
    }
}

void TFormCommonTag::fieldEdited(Control& control) {
    if (m_filling)
        return;
    control.touched = true;
    setMixedMark(control.editor, false);
    setModified();
}

void TFormCommonTag::setModified() {
    m_modified = true;
    m_ok->setText(m_host.text("Ok", "Ok"));
}

void TFormCommonTag::setMixedMark(QWidget* editor, bool mixed) {
    QPalette palette = editor->parentWidget() ? editor->parentWidget()->palette() : QPalette();
    if (mixed)
        palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    editor->setPalette(palette);
    if (QLineEdit* line = lineEditOf(editor))
        line->setPalette(palette);
    editor->setProperty("mixed", mixed);
}

void TFormCommonTag::setValue(const Control& control, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(control.editor)) {
        line->setText(text);
        line->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control.editor)) {
        plain->setPlainText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control.editor)) {
        if (combo->isEditable()) {
            combo->setCurrentIndex(-1);
            combo->setEditText(text);
            return;
        }
        int index = combo->findData(text.toLower());
        if (index < 0 && !text.isEmpty()) {
            // A code the list lacks is shown as it stands and kept unless changed.
            combo->addItem(text, text);
            index = combo->count() - 1;
        }
        combo->setCurrentIndex(qMax(index, 0));
    }
}

QString TFormCommonTag::value(const Control& control) const {
    if (auto* line = qobject_cast<QLineEdit*>(control.editor))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control.editor))
        return plain->toPlainText();
    auto* combo = qobject_cast<QComboBox*>(control.editor);
    return combo->isEditable() ? combo->currentText() : combo->currentData().toString();
}

void TFormCommonTag::Reset(bool mass) {
    m_filling = true;
    m_mass = mass;
    for (Control& control : m_controls) {
        control.touched = false;
        setValue(control, QString());
        setMixedMark(control.editor, false);
        control.editor->setEnabled(true);
        control.editor->setToolTip({});
    }
    m_pictureState = ValueState::Unheld;
    m_pictureFrames.clear();
    m_picturesTouched = false;
    fillPictureList();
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
    for (Control& control : m_controls) {
        const FieldValue& shown = values.fields[size_t(control.row)];
        setValue(control, shown.value);
        setMixedMark(control.editor, shown.state == ValueState::Mixed);
        control.editor->setEnabled(shown.state != ValueState::Unheld);
        control.label->setEnabled(shown.state != ValueState::Unheld);
        control.editor->setToolTip(shown.state == ValueState::Unheld ? unheld : QString());
        if (control.row == commonFieldIndex(QStringLiteral("TLEN")))
            m_lengthButton->setEnabled(shown.state != ValueState::Unheld);
    }
    m_pictureState = values.pictureState;
    m_pictureFrames =
        values.pictureState == ValueState::Common ? values.pictures : QList<tags::TID3Frame>();
    fillPictureList();
    m_picturePanel->setEnabled(m_pictureState != ValueState::Unheld);
    m_picturePanel->setToolTip(m_pictureState == ValueState::Unheld ? unheld : QString());
    m_filling = false;
}

void TFormCommonTag::setStepping(bool previousEnabled, bool nextEnabled) {
    m_previous->setEnabled(previousEnabled);
    m_next->setEnabled(nextEnabled);
}

CommonEditSet TFormCommonTag::edits() const {
    CommonEditSet edits;
    for (const Control& control : m_controls)
        if (control.touched && control.editor->isEnabled())
            edits.fields.insert(control.row, value(control));
    if (m_picturesTouched) {
        if (m_pictureState == ValueState::Mixed)
            edits.addedPictures = m_pictureFrames;
        else
            edits.pictures = m_pictureFrames;
    }
    return edits;
}

QWidget* TFormCommonTag::fieldEditor(const QString& key) const {
    const int row = commonFieldIndex(key);
    for (const Control& control : m_controls)
        if (control.row == row)
            return control.editor;
    return nullptr;
}

bool TFormCommonTag::isMixedMarked(const QString& key) const {
    QWidget* editor = fieldEditor(key);
    return editor && editor->property("mixed").toBool();
}

void TFormCommonTag::putLength() {
    const int row = commonFieldIndex(QStringLiteral("TLEN"));
    for (Control& control : m_controls) {
        if (control.row != row)
            continue;
        setValue(control, m_playTimeMs && !m_mass ? QString::number(*m_playTimeMs)
                                                  : QLatin1String(kAutoLength));
        fieldEdited(control);
    }
}

} // namespace editors
