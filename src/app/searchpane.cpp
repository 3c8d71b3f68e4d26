/*
 * Builds the Search tab's form: the pattern, the folder, type boxes, source boxes, match mode and
 * an optional panel of tag fields, plus a status area with Start/Stop, a busy bar and labels for
 * hits and the current folder. Two static tables give the type and field boxes their captions,
 * object names and the kinds or fields they stand for; the widget lists are filled in table order,
 * so request() maps each box back by index. The pane itself only turns its controls into a
 * SearchRequest and emits button presses; the Start/Stop and hit-count captions come through the
 * text function it was given.
 */
#include "searchpane.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace app {

namespace {

// One file-type box: its caption, its object name and the file kind it adds to the criteria.
struct TypeBox {
    const char* caption;
    const char* objectName;
    library::FileKind kind;
};

/// The type boxes in their on-screen order.
constexpr std::array<TypeBox, 4> kTypes{{
    {"MP3", "chkSearchMP3", library::FileKind::Mp3},
    {"WMA", "chkSearchWMA", library::FileKind::Wma},
    {"WAV", "chkSearchWAV", library::FileKind::Wav},
    {"OGG Vorbis", "chkSearchOGG", library::FileKind::Ogg},
}};

// One tag-field row: a checkbox and a text edit, plus the field they test.
struct FieldBox {
    const char* caption;
    const char* name; ///< object names "chk" + name and "txt" + name
    tags::Field field;
};

/// The tag fields a search can test, in their on-screen order.
constexpr std::array<FieldBox, 10> kFields{{
    {"Title", "Title", tags::Field::Title},
    {"Artist", "Artist", tags::Field::Artist},
    {"Album", "Album", tags::Field::Album},
    {"Year", "Year", tags::Field::Year},
    {"Composer", "Composer", tags::Field::Composer},
    {"Comment", "Comment", tags::Field::Comment},
    {"Genre", "Genre", tags::Field::GenreStr},
    {"BPM", "BPM", tags::Field::BPM},
    {"Words in lyrics", "Lyrics", tags::Field::Lyrics},
    {"Remixed by", "RemixedBy", tags::Field::RemixedBy},
}};

QCheckBox* checkBox(const QString& caption, const QString& name, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

/// Checking one box of the pair clears the other.
void makeExclusive(QCheckBox* a, QCheckBox* b) {
    // Unchecking one box does nothing to the other, so both may be off at once.
    QObject::connect(a, &QCheckBox::toggled, b, [b](bool on) {
        if (on)
            b->setChecked(false);
    });
    QObject::connect(b, &QCheckBox::toggled, a, [a](bool on) {
        if (on)
            a->setChecked(false);
    });
}

} // namespace

TSearchPane::TSearchPane(std::function<QString(const QString&)> text, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)) {
    setObjectName(QStringLiteral("SearchPane"));
    // The controls scroll vertically only, while the status area stays fixed below them.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(buildControls());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll, 1);
    layout->addWidget(buildStatus());
    // Sets the Start caption and hides the busy bar before the pane is first shown.
    setSearching(false);
}

QWidget* TSearchPane::buildControls() {
    auto* contents = new QWidget;
    auto* layout = new QVBoxLayout(contents);

    layout->addWidget(new QLabel(tr("Search for:"), this));
    m_pattern = new QLineEdit(this);
    m_pattern->setObjectName(QStringLiteral("txtSearchString"));
    m_pattern->setPlaceholderText(QStringLiteral("*"));
    // Return in the pattern counts as a Start/Stop press, so it also stops a running search.
    connect(m_pattern, &QLineEdit::returnPressed, this, &TSearchPane::startStopPressed);
    layout->addWidget(m_pattern);

    layout->addWidget(new QLabel(tr("Look in:"), this));
    auto* folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("SearchFolder"));
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, &TSearchPane::browseRequested);
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);

    layout->addWidget(buildTypes());
    m_untagged = checkBox(tr("Untagged files only"), QStringLiteral("chkUntagged"), this);
    m_resultsOnly = checkBox(tr("Search results only"), QStringLiteral("chkResultsOnly"), this);
    m_fileListOnly = checkBox(tr("File list only"), QStringLiteral("chkFileListOnly"), this);
    // Results-only and file-list-only exclude each other; untagged-only combines with either.
    makeExclusive(m_resultsOnly, m_fileListOnly);
    for (QCheckBox* box : {m_untagged, m_resultsOnly, m_fileListOnly})
        layout->addWidget(box);
    // The folder edit is enabled only while neither source box is checked, that is, when a folder
    // is searched.
    const auto followSource = [this] {
        m_folder->setEnabled(!m_resultsOnly->isChecked() && !m_fileListOnly->isChecked());
    };
    connect(m_resultsOnly, &QCheckBox::toggled, this, followSource);
    connect(m_fileListOnly, &QCheckBox::toggled, this, followSource);

    auto* matchRow = new QHBoxLayout;
    m_matchAll = new QRadioButton(tr("Match All"), this);
    m_matchAll->setObjectName(QStringLiteral("rbMatchAll"));
    // Match All is the default; the two radio buttons share a parent, so Qt keeps them exclusive.
    m_matchAll->setChecked(true);
    m_matchAny = new QRadioButton(tr("Match Any"), this);
    m_matchAny->setObjectName(QStringLiteral("rbMatchAny"));
    matchRow->addWidget(m_matchAll);
    matchRow->addWidget(m_matchAny);
    matchRow->addStretch();
    layout->addLayout(matchRow);

    m_includeTags = checkBox(tr("Include Tag search"), QStringLiteral("chkIncludeTags"), this);
    layout->addWidget(m_includeTags);
    layout->addWidget(buildFields());
    // The field panel's visibility follows Include Tag search; it starts hidden because that box
    // starts unchecked.
    connect(m_includeTags, &QCheckBox::toggled, m_fieldsPanel, &QWidget::setVisible);
    m_fieldsPanel->setVisible(false);
    layout->addStretch();
    return contents;
}

QWidget* TSearchPane::buildStatus() {
    auto* status = new QWidget(this);
    auto* layout = new QVBoxLayout(status);
    auto* startRow = new QHBoxLayout;
    m_startStop = new QPushButton(this);
    m_startStop->setObjectName(QStringLiteral("btnStartSearch"));
    connect(m_startStop, &QPushButton::clicked, this, &TSearchPane::startStopPressed);
    m_busy = new QProgressBar(this);
    m_busy->setObjectName(QStringLiteral("SearchBusy"));
    // A range of 0 to 0 turns the bar into a busy indicator with no value.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumHeight(m_startStop->sizeHint().height() / 2);
    startRow->addWidget(m_startStop);
    startRow->addWidget(m_busy, 1);
    layout->addLayout(startRow);

    m_found = new QLabel(this);
    m_found->setObjectName(QStringLiteral("lblFound"));
    m_current = new QLabel(this);
    m_current->setObjectName(QStringLiteral("lblSearchFolder"));
    // A minimum width of 1 lets the label shrink with the pane; setFolderText elides its text to
    // fit.
    m_current->setMinimumWidth(1);
    layout->addWidget(m_found);
    layout->addWidget(m_current);
    return status;
}

QWidget* TSearchPane::buildTypes() {
    auto* group = new QGroupBox(tr("File types"), this);
    auto* grid = new QGridLayout(group);
    // Two columns: box i goes to row i / 2, column i % 2; for example, WAV (index 2) lands at row
    // 1, column 0, and All file types spans row 2.
    for (qsizetype i = 0; i < qsizetype(kTypes.size()); ++i) {
        QCheckBox* box =
            checkBox(QLatin1String(kTypes[i].caption), QLatin1String(kTypes[i].objectName), group);
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) { onTypeToggled(box, on); });
        grid->addWidget(box, int(i / 2), int(i % 2));
        m_types << box;
    }
    m_allTypes = checkBox(tr("All file types"), QStringLiteral("chkSearchAllTypes"), group);
    // All file types starts checked, so by default request() leaves the criteria's kinds as they
    // are.
    m_allTypes->setChecked(true);
    connect(m_allTypes, &QCheckBox::toggled, this,
            [this](bool on) { onTypeToggled(m_allTypes, on); });
    grid->addWidget(m_allTypes, 2, 0, 1, 2);
    return group;
}

QWidget* TSearchPane::buildFields() {
    m_fieldsPanel = new QWidget(this);
    m_fieldsPanel->setObjectName(QStringLiteral("SearchFields"));
    auto* grid = new QGridLayout(m_fieldsPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < int(kFields.size()); ++i) {
        const QString name = QLatin1String(kFields[i].name);
        QCheckBox* box = checkBox(QLatin1String(kFields[i].caption), QStringLiteral("chk") + name,
                                  m_fieldsPanel);
        auto* edit = new QLineEdit(m_fieldsPanel);
        edit->setObjectName(QStringLiteral("txt") + name);
        // Checking any field box also turns on Include Tag search, which shows the panel.
        connect(box, &QCheckBox::toggled, this, [this](bool on) {
            if (on)
                m_includeTags->setChecked(true);
        });
        // Typing into a field means searching by it.
        connect(edit, &QLineEdit::textEdited, box, [box] { box->setChecked(true); });
        connect(edit, &QLineEdit::returnPressed, this, &TSearchPane::startStopPressed);
        grid->addWidget(box, i, 0);
        grid->addWidget(edit, i, 1);
        m_fieldChecks << box;
        m_fieldTexts << edit;
    }
    return m_fieldsPanel;
}

/// A single type clears "All file types" and "All file types" clears the single types; with
/// nothing checked, "All file types" comes back, as a search of no kind finds nothing.
void TSearchPane::onTypeToggled(QCheckBox* box, bool checked) {
    // Unchecking the other boxes calls this method again with false; there a checked box remains,
    // so nothing more happens.
    if (checked) {
        if (box == m_allTypes)
            for (QCheckBox* type : std::as_const(m_types))
                type->setChecked(false);
        else
            m_allTypes->setChecked(false);
        return;
    }
    // Example: unchecking WAV when it was the only checked box leaves none checked, so All file
    // types is checked again.
    const bool any = m_allTypes->isChecked() ||
                     std::any_of(m_types.cbegin(), m_types.cend(),
                                 [](const QCheckBox* type) { return type->isChecked(); });
    if (!any)
        m_allTypes->setChecked(true);
}

SearchRequest TSearchPane::request() const {
    SearchRequest request;
    library::SearchCriteria& criteria = request.criteria;
    criteria.nameText = m_pattern->text();
    // With All file types checked, the kinds are left as SearchCriteria has them; otherwise they
    // are cleared and refilled from the checked boxes by their index into kTypes.
    if (!m_allTypes->isChecked()) {
        criteria.kinds.clear();
        for (qsizetype i = 0; i < m_types.size(); ++i)
            if (m_types[i]->isChecked())
                criteria.kinds << kTypes[i].kind;
    }
    // Field tests are sent only while Include Tag search is on; boxes ticked in the hidden panel
    // are ignored.
    if (m_includeTags->isChecked())
        for (qsizetype i = 0; i < m_fieldChecks.size(); ++i)
            if (m_fieldChecks[i]->isChecked())
                criteria.fields.append({kFields[i].field, m_fieldTexts[i]->text()});
    criteria.matchAny = m_matchAny->isChecked();
    criteria.untaggedOnly = m_untagged->isChecked();
    // Results-only takes precedence over file-list-only, though the two boxes are kept exclusive.
    request.source = m_resultsOnly->isChecked()    ? SearchRequest::Source::Results
                     : m_fileListOnly->isChecked() ? SearchRequest::Source::FileList
                                                   : SearchRequest::Source::Folder;
    // The folder is trimmed, so spaces around a typed path do not fail the directory check.
    request.folder = m_folder->text().trimmed();
    return request;
}

void TSearchPane::setFolder(const QString& folder) {
    m_folder->setText(folder);
}

QString TSearchPane::folder() const {
    return m_folder->text().trimmed();
}

void TSearchPane::setSearching(bool searching) {
    m_startStop->setText(
        m_text(searching ? QStringLiteral("StopSearch") : QStringLiteral("StartSearch")));
    m_busy->setVisible(searching);
    // Stopping also clears the current-folder text.
    if (!searching)
        setFolderText(QString());
}

void TSearchPane::setHitCount(int hits) {
    // The count sits between the "Found" and "File(s)" captions, with a space on each side.
    m_found->setText(m_text(QStringLiteral("Found")) + QLatin1Char(' ') + QString::number(hits) +
                     QLatin1Char(' ') + m_text(QStringLiteral("File(s)")));
}

void TSearchPane::setFolderText(const QString& text) {
    m_current->setToolTip(text);
    // The text is elided in the middle to the label's width, but never to fewer than 40 pixels;
    // the tooltip keeps the full text.
    m_current->setText(
        m_current->fontMetrics().elidedText(text, Qt::ElideMiddle, qMax(40, m_current->width())));
}

} // namespace app
