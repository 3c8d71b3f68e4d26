/*
 * Runs a three-page import: tick files and folders in a folder tree and file list, choose how
 * target folders are formed and where on a commit page, then copy on a worker thread while the
 * progress page lists each result. Ticked paths are kept in m_checked apart from the list widget,
 * so ticks survive moving between folders. When the progress page is entered, importSettings
 * gathers the ticks, the structure choice, the template and the destination for the worker. The
 * worker's signals are handled on the GUI thread: conflicts are answered through askConflict, and
 * importDone releases the thread and lets the wizard close. done turns a close during copying into
 * an abort.
 */
#include "importwizard.h"

#include "importsavedialog.h"

#include "import/importworker.h"
#include "settings/multilanguage.h"
#include "settings/ui/conditionalpage.h"

#include <QAbstractFileIconProvider>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStorageInfo>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

namespace importing {

namespace {

// Item data role that holds each list row's absolute path; m_checked is matched against this
// value, not the shown name.
constexpr int kPathRole = Qt::UserRole;

QString entryLine(const ImportEntry& entry) {
    // The names are indexed by the outcome's integer value, so their order must follow the Outcome
    // enumerators.
    static const char* names[] = {"copied", "replaced", "skipped", "failed", "created"};
    // For example, a copied entry from /a.mp3 to /lib/a.mp3 with no reason becomes "copied /a.mp3
    // -> /lib/a.mp3".
    QString line = QLatin1String(names[int(entry.outcome)]) + QLatin1Char(' ') +
                   (entry.from.isEmpty() ? entry.to : entry.from);
    // The arrow is added only when both ends are set; an entry with an empty `from` shows just its
    // target.
    if (!entry.from.isEmpty() && !entry.to.isEmpty())
        line += QStringLiteral(" -> ") + entry.to;
    return entry.reason.isEmpty() ? line : line + QStringLiteral(": ") + entry.reason;
}

} // namespace

TImportWizard::TImportWizard(Context context, const settings::TMultiLanguage& language,
                             QWidget* parent)
    : QWizard(parent), m_context(std::move(context)), m_language(language) {
    setObjectName(QStringLiteral("ImportWizard"));
    setWindowTitle(text("ImportWizardCaption", "Import Wizard"));
    setWizardStyle(QWizard::ClassicStyle);
    // Pages are registered under their PageId values, so page(SelectFiles) and page(Progress) find
    // them later.
    setPage(SelectFiles, createSelectPage());
    setPage(Restructure, createRestructurePage());
    setPage(Progress, createProgressPage());
    setButtonText(QWizard::NextButton, text("Next", "Next") + QStringLiteral(" >"));
    setButtonText(QWizard::CommitButton, text("Import", "Import"));
    // Must follow createRestructurePage, because it writes to the destination and space labels
    // that page creates.
    setDestination(m_context.destination);
    // The default answer runs a modal dialog on the GUI thread; a dialog closed without a choice
    // keeps its default answer, Abort.
    askConflict = [this](const ConflictQuestion& question) {
        TImportSaveDialog dialog(question, m_language, this);
        dialog.exec();
        return dialog.answer();
    };
    inform = [this](const QString& message) {
        QMessageBox::information(this, text("AppName", "Varlo"), message);
    };
    resize(760, 520);
}

// Aborts the worker first, then stops and waits for the thread, because a QThread must not be
// destroyed while it still runs.
TImportWizard::~TImportWizard() {
    if (m_worker)
        m_worker->abort();
    if (m_thread) {
        m_thread->quit();
        m_thread->wait();
    }
}

QString TImportWizard::text(const char* key, const char* english) const {
    const QString found = m_language.Lookup(QLatin1String(key));
    // An empty lookup means no translation, so the built-in English text is shown.
    return found.isEmpty() ? QString::fromUtf8(english) : found;
}

QWizardPage* TImportWizard::createSelectPage() {
    // Next is enabled only while at least one path is ticked; updateCheckedCount makes the page
    // re-check this.
    auto* page = new settings::TConditionalPage(this, [this] { return !m_checked.isEmpty(); });
    page->setTitle(text("ImportSelectFiles", "Check the files and folders to import"));
    m_folders = new QFileSystemModel(this);
    // The tree shows folders only; files appear in the list beside it.
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setRootPath(QStringLiteral("/"));
    m_tree = new QTreeView(page);
    m_tree->setModel(m_folders);
    // Queued: the tree lays out the changed rows first.
    connect(m_folders, &QFileSystemModel::layoutChanged, this,
            &TImportWizard::keepStartFolderInView, Qt::QueuedConnection);
    connect(m_folders, &QFileSystemModel::rowsInserted, this, &TImportWizard::keepStartFolderInView,
            Qt::QueuedConnection);
    // Only the name column stays; size, type and date columns are hidden.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->hide();
    m_list = new QListWidget(page);
    m_list->setObjectName(QStringLiteral("lstFiles"));
    // Choosing any folder other than the start folder drops m_scrollTarget, so the tree stops
    // jumping back to it.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                const QString folder = m_folders->filePath(index);
                if (folder != m_scrollTarget)
                    m_scrollTarget.clear();
                listFolder(folder);
            });
    // Any scrolling by the user also ends keeping the start folder in view.
    connect(m_tree->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { m_scrollTarget.clear(); });
    // Ticking adds the path once, unticking removes every copy. Rows filled by listFolder do not
    // arrive here because that method blocks the list's signals.
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const QString path = item->data(kPathRole).toString();
        const bool checked = item->checkState() == Qt::Checked;
        if (checked && !m_checked.contains(path))
            m_checked << path;
        else if (!checked)
            m_checked.removeAll(path);
        updateCheckedCount();
    });
    auto* splitter = new QSplitter(page);
    splitter->addWidget(m_tree);
    splitter->addWidget(m_list);
    splitter->setSizes({260, 440});
    m_selectedCount = new QLabel(page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_selectedCount);
    updateCheckedCount();
    return page;
}

QWizardPage* TImportWizard::createRestructurePage() {
    auto* page = new QWizardPage(this);
    page->setTitle(text("ImportRestructure", "Where the files go"));
    // Once the copy starts there is no way back, only Abort.
    page->setCommitPage(true);
    // Button ids 0 to 2 are read back as ImportStructure values in importSettings, so the caption
    // order must follow that enumeration.
    m_structure = new QButtonGroup(page);
    auto* layout = new QVBoxLayout(page);
    const QString captions[] = {
        text("ImportFlat", "Import to selected destination"),
        text("ImportKeepStructure", "Copy complete folder structure from source files"),
        text("ImportTemplate", "Apply folder creation rules defined as Restructure templates")};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(captions[i], page);
        m_structure->addButton(radio, i);
        layout->addWidget(radio);
    }
    // The flat import is preselected.
    m_structure->button(0)->setChecked(true);
    m_templates = new QComboBox(page);
    // The box holds one entry, the template passed in the context.
    m_templates->addItem(m_context.restructureTemplate);
    // Picking a template also selects the template option, so the choice is not lost.
    connect(m_templates, &QComboBox::activated, this,
            [this] { m_structure->button(int(ImportStructure::Template))->setChecked(true); });
    layout->addWidget(m_templates);
    layout->addWidget(
        new QLabel(text("ImportTemplateNote", "A file whose tags lack a value of the template goes "
                                              "directly into the destination."),
                   page));
    m_destinationLabel = new QLabel(page);
    m_destinationLabel->setWordWrap(true);
    auto* browse = new QPushButton(text("Browse", "Browse..."), page);
    connect(browse, &QPushButton::clicked, this, [this] {
        // A cancelled dialog returns an empty string, which keeps the current destination.
        const QString chosen = QFileDialog::getExistingDirectory(this, QString(), m_destination);
        if (!chosen.isEmpty())
            setDestination(chosen);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_destinationLabel, 1);
    row->addWidget(browse);
    m_space = new QLabel(page);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(text("ImportDestination", "Destination:"), page));
    layout->addLayout(row);
    layout->addWidget(m_space);
    layout->addStretch();
    return page;
}

QWizardPage* TImportWizard::createProgressPage() {
    // The page is complete only after importDone sets m_done, so Close stays disabled while
    // copying.
    auto* page = new settings::TConditionalPage(this, [this] { return m_done; });
    page->setTitle(text("ImportProgress", "Importing"));
    page->setFinalPage(true);
    m_from = new QLabel(page);
    m_to = new QLabel(page);
    m_count = new QLabel(page);
    m_fileProgress = new QProgressBar(page);
    m_overall = new QProgressBar(page);
    m_results = new QListWidget(page);
    auto* layout = new QFormLayout(page);
    layout->addRow(text("From:", "From:"), m_from);
    layout->addRow(text("To:", "To:"), m_to);
    layout->addRow(m_fileProgress);
    layout->addRow(m_overall);
    layout->addRow(m_count);
    layout->addRow(m_results);
    return page;
}

void TImportWizard::showFolder(const QString& folder) {
    const QModelIndex index = m_folders->index(folder);
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // The tree loads and sorts its folders in the background, which moves the rows: the
    // start folder is brought back into view until the user moves elsewhere.
    m_scrollTarget = folder;
    listFolder(folder);
}

// Runs queued after the model's rows move, re-centring the start folder until the user goes
// elsewhere.
void TImportWizard::keepStartFolderInView() {
    if (!m_scrollTarget.isEmpty())
        m_tree->scrollTo(m_folders->index(m_scrollTarget), QAbstractItemView::PositionAtCenter);
}

void TImportWizard::listFolder(const QString& folder) {
    // Blocking signals keeps the setCheckState calls below from reaching the itemChanged handler
    // and editing m_checked.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name);
    for (const QFileInfo& info : entries) {
        // Folders are always listed; files only when isImportedAudioFile accepts their name.
        // Folders come first, then by name.
        if (!info.isDir() && !isImportedAudioFile(info.fileName()))
            continue;
        auto* item = new QListWidgetItem(info.fileName(), m_list);
        item->setData(kPathRole, info.absoluteFilePath());
        item->setIcon(m_folders->iconProvider()->icon(info));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The tick is restored from m_checked, so a folder shown again keeps its earlier ticks.
        item->setCheckState(m_checked.contains(info.absoluteFilePath()) ? Qt::Checked
                                                                        : Qt::Unchecked);
    }
}

void TImportWizard::setChecked(const QString& path, bool checked) {
    // A shown path is toggled through its row, whose itemChanged handler updates m_checked and the
    // count.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(kPathRole).toString() == path) {
            m_list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
            return;
        }
    // A path not in the current list is added to m_checked directly when ticked.
    if (checked && !m_checked.contains(path))
        m_checked << path;
    updateCheckedCount();
}

void TImportWizard::updateCheckedCount() {
    m_selectedCount->setText(text("nItemsSelected", "%1 items selected").arg(m_checked.size()));
    // completeChanged makes the select page re-evaluate its Next condition.
    if (QWizardPage* select = page(SelectFiles))
        emit select->completeChanged();
}

void TImportWizard::setDestination(const QString& folder) {
    m_destination = folder;
    m_destinationLabel->setText(folder);
    const QStorageInfo storage(folder);
    // A path QStorageInfo cannot resolve leaves the space label empty.
    m_space->setText(storage.isValid()
                         ? text("TotalSpace", "Total space:") + QLatin1Char(' ') +
                               QLocale().formattedDataSize(storage.bytesTotal()) +
                               QStringLiteral("   ") + text("AvailableSpace", "Available space:") +
                               QLatin1Char(' ') +
                               QLocale().formattedDataSize(storage.bytesAvailable())
                         : QString());
}

ImportSettings TImportWizard::importSettings() const {
    ImportSettings settings;
    settings.sources = m_checked;
    settings.destination = m_destination;
    settings.structure = ImportStructure(m_structure->checkedId());
    settings.templateText = m_templates->currentText();
    settings.versionValues = m_context.versionValues;
    return settings;
}

bool TImportWizard::validateCurrentPage() {
    if (currentId() == Restructure) {
        const QFileInfo folder(m_destination);
        // The restructure page is the commit page, so the destination is checked here, before the
        // copy can start; the wizard stays on the page after the message.
        if (!folder.isDir() || !folder.isWritable()) {
            inform(text("InvalidDestFolder", "Please choose a folder you can write to."));
            return false;
        }
    }
    return QWizard::validateCurrentPage();
}

void TImportWizard::initializePage(int id) {
    QWizard::initializePage(id);
    // Entering the progress page starts the copy.
    if (id == Progress)
        startImport();
}

void TImportWizard::startImport() {
    // One Abort while copying (Cancel); Close waits, disabled, for the end.
    setButtonText(QWizard::FinishButton, text("Close", "Close"));
    setButtonText(QWizard::CancelButton, text("Abort", "Abort"));
    // The thread is a child of the wizard. The worker gets no parent, because an object with a
    // parent cannot be moved to another thread; it is deleted by deleteLater when the thread
    // finishes.
    m_thread = new QThread(this);
    m_worker = new TImportWorker(importSettings());
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(
        m_worker, &TImportWorker::entryStarted, this,
        [this](int index, int count, const QString& from, const QString& to) {
            m_from->setText(from);
            m_to->setText(to);
            m_overall->setMaximum(count);
            // The index is zero-based: the third of ten files sets the overall bar to 3 of 10 and
            // shows "Importing 3 of 10 files".
            m_overall->setValue(index + 1);
            m_count->setText(
                text("ImportingNfromNfiles", "Importing %1 of %2 files").arg(index + 1).arg(count));
        });
    connect(m_worker, &TImportWorker::fileProgress, m_fileProgress, &QProgressBar::setValue);
    connect(m_worker, &TImportWorker::entryDone, this,
            [this](const ImportEntry& entry) { m_results->addItem(entryLine(entry)); });
    connect(m_worker, &TImportWorker::conflictAsked, this,
            [this](const ConflictQuestion& question) {
                // A question still queued after importDone cleared m_worker is dropped.
                if (m_worker)
                    m_worker->answerConflict(askConflict(question));
            });
    connect(m_worker, &TImportWorker::finished, this, &TImportWizard::importDone);
    m_thread->start();
    // Queued, so run executes on the worker thread once its event loop is running, not on the GUI
    // thread.
    QMetaObject::invokeMethod(m_worker, &TImportWorker::run, Qt::QueuedConnection);
}

void TImportWizard::importDone(const ImportReport& report) {
    m_report = report;
    // The thread is stopped and joined before the pointers are cleared, so isCopying, done and the
    // destructor see no copy in progress.
    m_thread->quit();
    m_thread->wait();
    m_thread = nullptr;
    m_worker = nullptr;
    m_done = true;
    m_from->clear();
    m_to->clear();
    setButtonText(QWizard::FinishButton, text("Close", "Close"));
    // Nothing is left to abort, so Cancel is disabled and only Close remains.
    button(QWizard::CancelButton)->setEnabled(false);
    emit page(Progress)->completeChanged();
    const QString summary =
        report.aborted
            ? text("ImportingAborted", "Import aborted: %1 copied, %2 skipped, %3 failed")
            : text("nFilesSuccessfullyImported", "%1 copied, %2 skipped, %3 failed");
    // Replaced files count as copied: 4 copied, 1 replaced and 2 skipped give "5 copied, 2
    // skipped, 0 failed".
    m_count->setText(summary
                         .arg(report.count(ImportEntry::Outcome::Copied) +
                              report.count(ImportEntry::Outcome::Replaced))
                         .arg(report.count(ImportEntry::Outcome::Skipped))
                         .arg(report.count(ImportEntry::Outcome::Failed)));
    emit importFinished(report);
}

void TImportWizard::done(int result) {
    // Closing while copying is Abort: the copy stops without leaving a partial file.
    if (m_worker) {
        m_worker->abort();
        // The wizard stays open during copying; after importDone has cleared m_worker, closing
        // goes through.
        return;
    }
    // After an aborted import the wizard reports Rejected, even when closed with Close.
    QWizard::done(m_report.aborted ? QDialog::Rejected : result);
}

} // namespace importing
