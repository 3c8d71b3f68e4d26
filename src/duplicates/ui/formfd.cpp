/*
 * Builds the find-duplicates dialog and runs its search as a sequence of phases: Idle, Collecting,
 * Collected and Searching. In Idle, Find asks TDuplicateFinder to collect the folder's files. Its
 * collected signal starts the search, and each groupFound signal adds a group to the
 * DuplicateModel shown in the tree. Pressing Find while work runs stops the finder. A TMatchMP3 is
 * read from the controls for each search. Every check box and line edit is saved and restored
 * under its object name. Hiding the window stops all work and keeps the group paths, and showing
 * it again rebuilds those groups through the finder.
 */
#include "formfd.h"

#include "settings/multilanguage.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace duplicates {

namespace {

// Window texts are looked up by key through the settings module.
QString text(const char* key) {
    return settings::lookupText(QLatin1String(key));
}

QCheckBox* checkBox(const char* name, const QString& caption, bool checked, QWidget* parent) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

// The edit accepts any text; numberIn decides later what a non-number means.
QLineEdit* numberEdit(const char* name, const QString& value, QWidget* parent) {
    auto* edit = new QLineEdit(value, parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(60);
    return edit;
}

/// The number in an edit, or `fallback` when it holds none.
int numberIn(const QLineEdit* edit, int fallback) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    // Example: "  75 " gives 75, while "abc" or an empty edit gives the fallback.
    return ok ? value : fallback;
}

// The key group under which loadSettings and saveSettings keep the placement and each control's
// value.
const char kSettingsGroup[] = "FormFD";

} // namespace

TFormFD::TFormFD(TFinderPrompter& prompter, TSoundPlayer* player, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_player(player) {
    setObjectName(QStringLiteral("FormFD"));
    setWindowTitle(text("FindDuplicates"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(buildOptions(), 1);
    top->addWidget(buildButtons());
    layout->addLayout(top);
    buildTree();
    layout->addWidget(m_tree, 1);
    auto* statusRow = new QHBoxLayout;
    m_status = new QLabel(this);
    m_busy = new QProgressBar(this);
    // A range of 0 to 0 makes the bar a busy indicator without a percentage.
    m_busy->setRange(0, 0);
    m_busy->setMaximumWidth(120);
    m_busy->hide();
    statusRow->addWidget(m_status, 1);
    statusRow->addWidget(m_busy);
    layout->addLayout(statusRow);

    connect(&m_finder, &TDuplicateFinder::progress, this, [this](const QString& path) {
        m_status->setText(text("Searching") + QLatin1Char(' ') + path);
    });
    connect(&m_finder, &TDuplicateFinder::collected, this, &TFormFD::onCollected);
    connect(&m_finder, &TDuplicateFinder::groupFound, this,
            [this](const QList<DuplicateRecord>& group) { m_model.addGroup(group); });
    connect(&m_finder, &TDuplicateFinder::searchFinished, this, &TFormFD::onSearchFinished);
    // The rebuilt groups leave the window Idle, not Collected, because m_collected is empty; the
    // next Find collects again.
    connect(&m_finder, &TDuplicateFinder::rebuilt, this,
            [this](const QList<QList<DuplicateRecord>>& groups) {
                for (const auto& group : groups)
                    m_model.addGroup(group);
                setPhase(Phase::Idle);
            });
    connect(&m_model, &DuplicateModel::checkedCountChanged, this, &TFormFD::updateActions);
    connect(&m_model, &DuplicateModel::renameRequested, this, &TFormFD::renameFile);
    // When playback ends by itself, the Play button goes back from Stop. The destructor clears
    // this callback so the player cannot call into a destroyed window.
    if (m_player)
        m_player->finished = [this] { updateActions(); };
    loadSettings();
    setPhase(Phase::Idle);
    resize(1000, 640);
}

TFormFD::~TFormFD() {
    if (m_player)
        m_player->finished = nullptr;
}

QWidget* TFormFD::buildOptions() {
    auto* options = new QWidget(this);
    auto* layout = new QVBoxLayout(options);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* folderRow = new QHBoxLayout;
    m_folder = new QLineEdit(options);
    m_folder->setObjectName(QStringLiteral("lstFindDuplicatesExplorer"));
    // textEdited fires only on typing, so a folder set from code marks the change in setFolder
    // instead.
    connect(m_folder, &QLineEdit::textEdited, this, [this] { m_folderChanged = true; });
    auto* browse = new QToolButton(options);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), m_folder->text());
        if (!folder.isEmpty())
            setFolder(folder);
    });
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(browse);
    layout->addLayout(folderRow);

    auto* source = new QGroupBox(tr("File info source:"), options);
    auto* grid = new QGridLayout(source);
    const std::pair<const char*, QString> criteria[] = {{"cbFileName", tr("File name")},
                                                        {"cbID3Artist", tr("ID3 -> Artist")},
                                                        {"cbID3Album", tr("ID3 -> Album")},
                                                        {"cbID3Title", tr("ID3 -> Title")},
                                                        {"cbSize", tr("Size")},
                                                        {"cbBitRate", tr("BitRate")},
                                                        {"cbLength", tr("Length")},
                                                        {"cbDateTime", tr("Date - Time")}};
    for (const auto& [name, caption] : criteria) {
        // Only the first box, File name, starts checked. The boxes fill a grid of four rows,
        // column by column: the sixth box, BitRate, lands in row 1 of column 1.
        m_criteria << checkBox(name, caption, m_criteria.isEmpty(), source);
        grid->addWidget(m_criteria.last(), int(m_criteria.size() - 1) % 4,
                        int(m_criteria.size() - 1) / 4);
    }
    m_matchAll = checkBox("cbMatchAll", tr("Match All"), true, source);
    m_matchAny = checkBox("cbMatchAny", tr("Match Any"), false, source);
    // The IgnoreCase box starts unchecked, unlike the TMatchMP3 default, and matcherFromControls
    // copies the box.
    m_ignoreCase = checkBox("cbIgnoreCase", tr("Ignore Case"), false, source);
    grid->addWidget(m_matchAll, 0, 2);
    grid->addWidget(m_matchAny, 1, 2);
    grid->addWidget(m_ignoreCase, 2, 2);
    connectExclusive(m_matchAll, m_matchAny);
    auto* numbers = new QFormLayout;
    m_minPercentage = numberEdit("edtMinPercentage", QStringLiteral("80"), source);
    m_minWords = numberEdit("edtMinWords", QStringLiteral("2"), source);
    m_minChars = numberEdit("edtMinChars", QStringLiteral("2"), source);
    numbers->addRow(tr("Minimum matching percentage:"), m_minPercentage);
    numbers->addRow(tr("Minimum number of words:"), m_minWords);
    numbers->addRow(tr("Minimum number of chars:"), m_minChars);
    grid->addLayout(numbers, 0, 3, 4, 1);
    layout->addWidget(source);

    auto* extensions = new QGroupBox(tr("Extension to be used:"), options);
    auto* row = new QHBoxLayout(extensions);
    const std::pair<const char*, const char*> kinds[] = {
        {"cbMP3", "MP3"}, {"cbOGG", "OGG"}, {"cbWMA", "WMA"}, {"cbWAV", "WAV"}};
    for (const auto& [name, caption] : kinds) {
        // Only MP3 starts checked.
        m_kinds << checkBox(name, QLatin1String(caption), m_kinds.isEmpty(), extensions);
        row->addWidget(m_kinds.last());
    }
    m_allExtensions = checkBox("cbAllExtensions", tr("All Extensions"), false, extensions);
    row->addWidget(m_allExtensions);
    row->addStretch();
    // The kind boxes and All Extensions exclude each other. Any change sets m_folderChanged,
    // because a new set of kinds means other files must be collected.
    for (QCheckBox* kind : std::as_const(m_kinds)) {
        connect(kind, &QCheckBox::toggled, this, [this](bool on) {
            m_folderChanged = true; // other kinds mean other files
            if (on)
                m_allExtensions->setChecked(false);
        });
    }
    connect(m_allExtensions, &QCheckBox::toggled, this, [this](bool on) {
        m_folderChanged = true;
        if (on)
            for (QCheckBox* kind : std::as_const(m_kinds))
                kind->setChecked(false);
    });
    layout->addWidget(extensions);
    return options;
}

QWidget* TFormFD::buildButtons() {
    auto* box = new QGroupBox(tr("File operation:"), this);
    auto* layout = new QVBoxLayout(box);
    m_find = new QPushButton(box);
    // As the default button, Find is pressed by Enter.
    m_find->setDefault(true);
    connect(m_find, &QPushButton::clicked, this, &TFormFD::pressFind);
    m_play = new QPushButton(text("Play"), box);
    m_delete = new QPushButton(tr("Delete"), box);
    m_move = new QPushButton(tr("Move"), box);
    m_copy = new QPushButton(tr("Copy"), box);
    connect(m_play, &QPushButton::clicked, this, &TFormFD::playOrStop);
    connect(m_delete, &QPushButton::clicked, this, &TFormFD::deleteChecked);
    connect(m_move, &QPushButton::clicked, this, &TFormFD::moveChecked);
    connect(m_copy, &QPushButton::clicked, this, &TFormFD::copyChecked);
    layout->addWidget(m_find);
    layout->addSpacing(12);
    for (QPushButton* button : {m_play, m_delete, m_move, m_copy})
        layout->addWidget(button);
    layout->addStretch();
    return box;
}

void TFormFD::buildTree() {
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("DuplicatesTree"));
    m_tree->setModel(&m_model);
    m_tree->setUniformRowHeights(true);
    // A row is edited with the edit key or a click on a selected row; the model answers with
    // renameRequested.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->header()->setStretchLastSection(false);
    m_tree->setColumnWidth(0, 260);
    connect(m_tree, &QTreeView::customContextMenuRequested, this, &TFormFD::showTreeMenu);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFormFD::updateActions);
    connect(&m_model, &QAbstractItemModel::rowsInserted, m_tree, &QTreeView::expandAll);
    // Delete and Move take rows out by a reset, which would fold every group.
    connect(&m_model, &QAbstractItemModel::modelReset, m_tree, &QTreeView::expandAll);
}

void TFormFD::connectExclusive(QCheckBox* a, QCheckBox* b) {
    // Only a box being checked clears the other, so both Match All and Match Any can be off at
    // once.
    connect(a, &QCheckBox::toggled, b, [b](bool on) {
        if (on)
            b->setChecked(false);
    });
    connect(b, &QCheckBox::toggled, a, [a](bool on) {
        if (on)
            a->setChecked(false);
    });
}

void TFormFD::setFolder(const QString& folder) {
    // The new folder is compared with the text the edit holds, which is in native separators.
    if (folder != m_folder->text())
        m_folderChanged = true;
    m_folder->setText(QDir::toNativeSeparators(folder));
}

TMatchMP3 TFormFD::matcherFromControls() const {
    TMatchMP3 matcher;
    // Empty or non-numeric edits fall back to the same values the controls start with.
    matcher.Threshold = numberIn(m_minPercentage, 80);
    matcher.MinWords = numberIn(m_minWords, 2);
    matcher.MinWordLength = numberIn(m_minChars, 2);
    matcher.IgnoreCase = m_ignoreCase->isChecked();
    // This order must match the order in which buildOptions creates the boxes in m_criteria.
    const Criterion order[] = {Criterion::FileName, Criterion::Artist,  Criterion::Album,
                               Criterion::Title,    Criterion::Size,    Criterion::BitRate,
                               Criterion::Length,   Criterion::DateTime};
    for (int i = 0; i < kCriterionCount; ++i)
        matcher.setUses(order[i], m_criteria[i]->isChecked());
    matcher.MatchAll = m_matchAll->isChecked();
    matcher.MatchAny = m_matchAny->isChecked();
    return matcher;
}

void TFormFD::setPhase(Phase phase) {
    m_phase = phase;
    // Collected counts as idle here, so Find reads FindDuplicates again and the file actions are
    // enabled.
    const bool working = phase == Phase::Collecting || phase == Phase::Searching;
    m_find->setText(working ? text("Abort") : text("FindDuplicates"));
    m_busy->setVisible(working);
    updateActions();
}

void TFormFD::updateActions() {
    const bool idle = m_phase != Phase::Collecting && m_phase != Phase::Searching;
    const bool anyChecked = m_model.checkedCount() > 0;
    // Delete, Move and Copy need an idle window and at least one checked row.
    for (QPushButton* button : {m_delete, m_move, m_copy})
        button->setEnabled(idle && anyChecked);
    const bool playable = m_player && m_player->isAvailable();
    const bool playing = playable && !m_player->playing().isEmpty();
    m_play->setText(playing ? text("Stop") : text("Play"));
    // While a file plays, Play stays enabled so it can stop playback; otherwise it needs a current
    // row in the tree.
    m_play->setEnabled(playable && (playing || m_tree->currentIndex().isValid()));
}

void TFormFD::pressFind() {
    switch (m_phase) {
    case Phase::Idle:
        startCollecting();
        break;
    case Phase::Collecting:
    case Phase::Searching:
        // Stopping returns to Idle, so whatever was collected is not searched again; the next
        // press collects afresh.
        m_finder.stop();
        m_status->setText(text("Stopped"));
        setPhase(Phase::Idle);
        break;
    case Phase::Collected:
        if (m_folderChanged) {
            // As the window always did: a changed folder only resets; the next press collects.
            m_folderChanged = false;
            setPhase(Phase::Idle);
        } else {
            startSearching();
        }
        break;
    }
}

void TFormFD::startCollecting() {
    CollectOptions options;
    // Only one folder is searched, with native separators turned back into '/'.
    options.folders = {QDir::fromNativeSeparators(m_folder->text().trimmed())};
    if (!m_allExtensions->isChecked()) {
        options.kinds.clear();
        // Each checked box's position is cast to library::FileKind, so the box order must follow
        // that enum.
        for (int i = 0; i < m_kinds.size(); ++i)
            if (m_kinds[i]->isChecked())
                options.kinds << library::FileKind(i);
    }
    // Old files and groups are dropped before collecting, and the folder counts as unchanged from
    // here on.
    m_collected.clear();
    m_model.clear();
    m_folderChanged = false;
    setPhase(Phase::Collecting);
    m_finder.collect(options);
}

void TFormFD::onCollected(const QList<DuplicateRecord>& files, const QStringList& unreadable) {
    // The collected files are kept so a later Find in the Collected phase can search them again
    // without re-reading the folder.
    m_collected = files;
    setPhase(Phase::Collected);
    // Unreadable files are shown through the prompter before the search starts; with message boxes
    // this waits until the box is closed.
    if (!unreadable.isEmpty())
        m_prompter.showProblems(text("ReadErrors"), unreadable);
    startSearching();
}

void TFormFD::startSearching() {
    const TMatchMP3 matcher = matcherFromControls();
    // With Match All and no criterion, every pair would score 0, so the search is refused and the
    // phase is left unchanged.
    if (matcher.MatchAll && matcher.enabledCriteria().isEmpty()) {
        m_prompter.inform(tr("Choose at least one file info source."));
        return;
    }
    // The model is cleared, so a new search over the same files replaces the groups instead of
    // adding to them.
    m_model.clear();
    m_status->setText(text("AnalysingFiles"));
    setPhase(Phase::Searching);
    m_finder.search(m_collected, matcher);
}

void TFormFD::onSearchFinished() {
    m_status->setText(
        text("AnalysingDone") +
        tr(" (%1 files, %2 groups)").arg(m_collected.size()).arg(m_model.groupCount()));
    // Returning to Collected lets the next Find search the same files again with new options,
    // unless the folder or kinds changed.
    setPhase(Phase::Collected);
}

void TFormFD::keyPressEvent(QKeyEvent* event) {
    // Escape aborts the work first; only an idle window closes on it.
    if (event->key() == Qt::Key_Escape &&
        (m_phase == Phase::Collecting || m_phase == Phase::Searching)) {
        // Escape during work acts like Abort, so it stops the finder without closing the dialog.
        pressFind();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormFD::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A rebuild runs only when groups were kept and the window is idle. std::exchange empties
    // m_remembered, so a second show does not rebuild again. The Collecting phase lets Find abort
    // the rebuild, and the rebuilt signal returns the window to Idle.
    if (!m_remembered.isEmpty() && m_phase == Phase::Idle) {
        m_model.clear();
        m_finder.rebuild(std::exchange(m_remembered, {}), {});
        setPhase(Phase::Collecting);
    }
}

void TFormFD::hideEvent(QHideEvent* event) {
    // The finder and the player are stopped before the model's group paths are kept and the model
    // is cleared.
    m_finder.stop();
    if (m_player)
        m_player->stop();
    m_remembered = m_model.groupPaths();
    m_model.clear();
    m_collected.clear();
    setPhase(Phase::Idle);
    saveSettings();
    QDialog::hideEvent(event);
}

void TFormFD::loadSettings() {
    QSettings store;
    store.beginGroup(QLatin1String(kSettingsGroup));
    restoreGeometry(store.value(QStringLiteral("Placement")).toByteArray());
    // Each control's current state is its default when the store holds no value for its name.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        box->setChecked(store.value(box->objectName(), box->isChecked()).toBool());
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setText(store.value(edit->objectName(), edit->text()).toString());
    // Restoring the boxes fires their toggled handlers, which set m_folderChanged, so it is
    // cleared after loading.
    m_folderChanged = false;
}

void TFormFD::saveSettings() const {
    QSettings store;
    store.beginGroup(QLatin1String(kSettingsGroup));
    store.setValue(QStringLiteral("Placement"), saveGeometry());
    // Every check box and line edit is saved under its object name, the folder edit included.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        store.setValue(box->objectName(), box->isChecked());
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        store.setValue(edit->objectName(), edit->text());
}

} // namespace duplicates
