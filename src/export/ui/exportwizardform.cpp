/*
 * Runs the export dialog. The user picks a format, then the pages that format needs (fields with
 * table or text options, or a template), then a save page. nextId() chooses that path, and
 * options() reads every widget into one ExportOptions, whichever pages were visited. Finish on the
 * save page, or Preview, calls runExport(), which starts a TExportJob and spins a local event loop
 * until the job finishes. Meanwhile m_job lets done() turn Cancel into a stop request. All
 * messages and questions go through the confirm and inform members.
 */
#include "exportwizardform.h"

#include "export/exportjob.h"
#include "settings/multilanguage.h"
#include "settings/ui/conditionalpage.h"
#include "tags/audiofile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace exporting {

using operations::TVN;

namespace {

// Holds the TVN value, as an int, on each field item; options() reads it back.
constexpr int kVariableRole = Qt::UserRole;

QPushButton* makeButton(const QString& caption, QWidget* parent,
                        const std::function<void()>& onClick) {
    auto* result = new QPushButton(caption, parent);
    // The parent is the connection context, so the handler goes away with the page.
    QObject::connect(result, &QPushButton::clicked, parent, onClick);
    return result;
}

QString commonFolder(const QList<tags::TMP3*>& files) {
    if (files.isEmpty())
        return QDir::homePath();
    // Folders end in "/" so the prefix is cut at whole folder names. For example, "/music/a/" and
    // "/music/ab/" match for 8 characters, and cutting back to the last slash inside that match
    // gives "/music/".
    QString common = QFileInfo(files.first()->FilePath()).absolutePath() + QLatin1Char('/');
    for (tags::TMP3* file : files) {
        const QString folder = QFileInfo(file->FilePath()).absolutePath() + QLatin1Char('/');
        qsizetype n = 0;
        while (n < common.size() && n < folder.size() && common[n] == folder[n])
            ++n;
        common = common.left(common.lastIndexOf(QLatin1Char('/'), n - 1) + 1);
    }
    // cleanPath drops the trailing slash, so "/music/" becomes "/music".
    return common.isEmpty() ? QStringLiteral("/") : QDir::cleanPath(common);
}

} // namespace

TExportWizardForm::TExportWizardForm(QList<tags::TMP3*> files, Context context,
                                     const settings::TMultiLanguage& language, QWidget* parent)
    : QWizard(parent), m_files(std::move(files)), m_context(std::move(context)),
      m_language(language) {
    setObjectName(QStringLiteral("ExportWizardForm"));
    setWindowTitle(text("ExportWizardCaption", "Export"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::HaveCustomButton1, false);
    setPage(Formats, createFormatsPage());
    setPage(Fields, createFieldsPage());
    setPage(Html, createHtmlPage());
    setPage(Templates, createTemplatesPage());
    setPage(TxtOptions, createTxtPage());
    setPage(Save, createSavePage());
    setStartId(Formats);
    // Called only after the fields page exists, so the shown columns are checked from the start.
    applyColumns();
    confirm = [this](const QString& question) {
        return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
    };
    inform = [this](const QString& message) {
        QMessageBox::information(this, windowTitle(), message);
    };
    resize(560, 460);
}

QString TExportWizardForm::text(const char* key, const char* english) const {
    const QString found = m_language.Lookup(QLatin1String(key));
    return found.isEmpty() ? QString::fromUtf8(english) : found;
}

QWizardPage* TExportWizardForm::createFormatsPage() {
    auto* page = new QWizardPage(this);
    page->setTitle(text("ExportChooseFormat", "Choose the format of the export"));
    m_formats = new QListWidget(page);
    m_formats->setObjectName(QStringLiteral("lstFormats"));
    // Indexed by int(info.format), so the order must follow the ExportFormat values. An entry is
    // used only when the language has no text for the key.
    const char* english[] = {"HTML table",           "HTML table with links to the files",
                             "HTML from a template", "Comma-separated text",
                             "Tab-separated text",   "pls playlist",
                             "m3u playlist",         "NML collection for DJ software"};
    for (const FormatInfo& info : exportFormats())
        m_formats->addItem(text(info.captionKey, english[int(info.format)]));
    // Works because list rows are added in ExportFormat order.
    m_formats->setCurrentRow(int(ExportFormat::Template));
    connect(m_formats, &QListWidget::itemDoubleClicked, this, &QWizard::next);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_formats);
    return page;
}

QWizardPage* TExportWizardForm::createFieldsPage() {
    // Next stays disabled while no field is checked. The itemChanged connection below makes the
    // page re-check this after each change.
    auto* page = new settings::TConditionalPage(this, [this] {
        for (int i = 0; i < m_fields->count(); ++i)
            if (m_fields->item(i)->checkState() == Qt::Checked)
                return true;
        return false;
    });
    page->setTitle(text("ExportChooseFields", "Choose and order the fields"));
    m_fields = new QListWidget(page);
    m_fields->setObjectName(QStringLiteral("lstFields"));
    // Every field starts unchecked; applyColumns() then checks the shown columns.
    for (TVN variable : exportVariables()) {
        auto* item = new QListWidgetItem(operations::variableCaption(variable), m_fields);
        item->setData(kVariableRole, int(variable));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(m_fields, &QListWidget::itemChanged, page, &QWizardPage::completeChanged);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(makeButton(text("All", "All"), page, [this] { setAllChecked(true); }));
    buttons->addWidget(makeButton(text("None", "None"), page, [this] { setAllChecked(false); }));
    buttons->addWidget(
        makeButton(text("FromColumns", "From columns"), page, [this] { applyColumns(); }));
    buttons->addWidget(makeButton(text("Up", "Up"), page, [this] { moveField(-1); }));
    buttons->addWidget(makeButton(text("Down", "Down"), page, [this] { moveField(1); }));
    buttons->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(m_fields);
    layout->addLayout(buttons);
    return page;
}

QWizardPage* TExportWizardForm::createHtmlPage() {
    auto* page = new QWizardPage(this);
    page->setTitle(text("ExportHtmlOptions", "Table options"));
    auto* form = new QFormLayout(page);
    // All three spin boxes share the range 0 to 1000 and the default 2.
    for (QSpinBox** box : {&m_border, &m_spacing, &m_padding}) {
        *box = new QSpinBox(page);
        (*box)->setRange(0, 1000);
        (*box)->setValue(2);
    }
    form->addRow(text("TableBorder", "Table border"), m_border);
    form->addRow(text("CellSpacing", "Cell spacing"), m_spacing);
    form->addRow(text("CellPadding", "Cell padding"), m_padding);
    m_align = new QComboBox(page);
    m_align->addItems({text("Left", "Left"), text("Center", "Center"), text("Right", "Right")});
    m_valign = new QComboBox(page);
    m_valign->addItems({text("Top", "Top"), text("Middle", "Middle"), text("Bottom", "Bottom")});
    form->addRow(text("HorizontalAlignment", "Horizontal alignment"), m_align);
    form->addRow(text("VerticalAlignment", "Vertical alignment"), m_valign);
    m_nowrap = new QCheckBox(text("NoWrap", "Do not wrap cell text"), page);
    m_htmlHeader = new QCheckBox(text("HeaderRow", "Header row"), page);
    m_htmlHeader->setChecked(true);
    m_htmlUnknown = new QCheckBox(text("EmptyAsUnknown", "Show empty tag as Unknown tag"), page);
    for (QCheckBox* box : {m_nowrap, m_htmlHeader, m_htmlUnknown})
        form->addRow(box);
    return page;
}

QWizardPage* TExportWizardForm::createTemplatesPage() {
    auto* page = new settings::TConditionalPage(
        this, [this] { return !m_template->text().trimmed().isEmpty(); });
    page->setTitle(text("ExportTemplate", "Template"));
    m_template = new QLineEdit(page);
    m_template->setObjectName(QStringLiteral("edtTemplate"));
    connect(m_template, &QLineEdit::textChanged, page, &QWizardPage::completeChanged);
    auto* row = new QHBoxLayout;
    row->addWidget(m_template);
    row->addWidget(makeButton(text("Browse", "Browse..."), page, [this] { browseTemplate(); }));
    m_saveRelated = new QCheckBox(text("SaveRelatedFiles", "Save related files"), page);
    m_saveRelated->setObjectName(QStringLiteral("chkSaveRelated"));
    m_templateUnknown =
        new QCheckBox(text("EmptyAsUnknown", "Show empty tag as Unknown tag"), page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(text("TemplateFile", "Template file:"), page));
    layout->addLayout(row);
    layout->addWidget(m_saveRelated);
    layout->addWidget(m_templateUnknown);
    layout->addStretch();
    return page;
}

QWizardPage* TExportWizardForm::createTxtPage() {
    auto* page = new QWizardPage(this);
    page->setTitle(text("ExportTextOptions", "Text options"));
    m_txtHeader = new QCheckBox(text("FirstRowNames", "First row holds the field names"), page);
    m_skipEmpty = new QCheckBox(text("SkipEmpty", "Skip empty fields"), page);
    m_txtUnknown = new QCheckBox(text("EmptyAsUnknown", "Show empty tag as Unknown tag"), page);
    auto* layout = new QVBoxLayout(page);
    for (QCheckBox* box : {m_txtHeader, m_skipEmpty, m_txtUnknown})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

QWizardPage* TExportWizardForm::createSavePage() {
    auto* page = new settings::TConditionalPage(
        this, [this] { return !m_fileName->text().trimmed().isEmpty(); });
    page->setTitle(text("ExportSave", "Save"));
    m_fileName = new QLineEdit(page);
    m_fileName->setObjectName(QStringLiteral("edtFileName"));
    connect(m_fileName, &QLineEdit::textChanged, page, &QWizardPage::completeChanged);
    // When the user leaves the field, a name with no suffix gets the current format's extension
    // appended.
    connect(m_fileName, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_fileName->text().trimmed();
        if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
            m_fileName->setText(name + QLatin1String(formatInfo(format()).extension));
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_fileName);
    row->addWidget(makeButton(text("Browse", "Browse..."), page, [this] { browseOutput(); }));
    m_fullPaths = new QCheckBox(text("AlwaysFullPath", "Always full file path"), page);
    m_playlistName = new QLineEdit(page);
    m_openAfter = new QCheckBox(text("OpenAfterSave", "Open after save"), page);
    m_progress = new QProgressBar(page);
    m_progress->setValue(0);
    auto* layout = new QFormLayout(page);
    layout->addRow(text("OutputFile", "Output file:"), row);
    layout->addRow(m_fullPaths);
    layout->addRow(text("PlaylistName", "Playlist name:"), m_playlistName);
    layout->addRow(m_openAfter);
    // writePreview() returns an empty path on failure, and then nothing is opened.
    auto* preview = makeButton(text("Preview", "Preview"), page, [this] {
        if (const QString file = writePreview(); !file.isEmpty())
            QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    });
    preview->setObjectName(QStringLiteral("btnPreview"));
    layout->addRow(preview);
    layout->addRow(m_progress);
    return page;
}

ExportFormat TExportWizardForm::format() const {
    // currentRow() is -1 when no row is selected; qMax turns that into format 0.
    return ExportFormat(qMax(0, m_formats->currentRow()));
}

// HTML table and links go Formats, Fields, Html, Save. CSV and TSV go Formats, Fields, TxtOptions,
// Save. Template goes Formats, Templates, Save. Every other format goes straight to Save.
// Returning -1 makes Save the last page.
int TExportWizardForm::nextId() const {
    switch (currentId()) {
    case Formats:
        switch (format()) {
        case ExportFormat::HtmlTable:
        case ExportFormat::HtmlLinks:
        case ExportFormat::Csv:
        case ExportFormat::Tsv:
            return Fields;
        case ExportFormat::Template:
            return Templates;
        default:
            return Save;
        }
    case Fields:
        return format() == ExportFormat::Csv || format() == ExportFormat::Tsv ? TxtOptions : Html;
    case Html:
    case Templates:
    case TxtOptions:
        return Save;
    default:
        return -1;
    }
}

void TExportWizardForm::initializePage(int id) {
    if (id == Save) {
        // Full paths apply only to playlists; the playlist name applies to playlists and NML.
        const bool playlist = format() == ExportFormat::Pls || format() == ExportFormat::M3u;
        m_fullPaths->setVisible(playlist);
        m_playlistName->setEnabled(playlist || format() == ExportFormat::Nml);
    }
    QWizard::initializePage(id);
}

bool TExportWizardForm::validateCurrentPage() {
    switch (currentId()) {
    case Templates:
        // isFile() is false for a missing path or a folder, so the user stays on this page.
        if (!QFileInfo(m_template->text()).isFile()) {
            inform(text("VerifyfileName", "Please verify the file name."));
            return false;
        }
        return true;
    case Save:
        // Leaving the save page runs the export; a failure keeps the wizard open on that page.
        return runExport(outputPath(), false);
    default:
        return true;
    }
}

ExportOptions TExportWizardForm::options() const {
    // Starts from the format's defaults and overwrites them with widget values. Pages not visited
    // still give their widgets' initial values.
    ExportOptions options = wizardDefaults(format());
    options.fields.clear();
    for (int i = 0; i < m_fields->count(); ++i)
        if (m_fields->item(i)->checkState() == Qt::Checked)
            options.fields << TVN(m_fields->item(i)->data(kVariableRole).toInt());
    options.table.Border = m_border->value();
    options.table.CellSpacing = m_spacing->value();
    options.table.CellPadding = m_padding->value();
    // The index maps to fixed lower-case words. QStringList::value gives an empty string for -1,
    // and CellStart() then leaves the attribute out.
    options.cell.Align = QStringList{"left", "center", "right"}.value(m_align->currentIndex());
    options.cell.VAlign = QStringList{"top", "middle", "bottom"}.value(m_valign->currentIndex());
    options.cell.Nowrap = m_nowrap->isChecked();
    const bool text = format() == ExportFormat::Csv || format() == ExportFormat::Tsv;
    options.header = text ? m_txtHeader->isChecked() : m_htmlHeader->isChecked();
    // Template, text and HTML formats each have their own "unknown" checkbox, and only the
    // matching one is read.
    options.unknownIfEmpty = format() == ExportFormat::Template ? m_templateUnknown->isChecked()
                             : text                             ? m_txtUnknown->isChecked()
                                                                : m_htmlUnknown->isChecked();
    options.skipEmpty = m_skipEmpty->isChecked();
    options.templatePath = m_template->text();
    options.fullPaths = m_fullPaths->isChecked();
    options.playlistName = m_playlistName->text();
    options.versionValues = m_context.versionValues;
    return options;
}

QString TExportWizardForm::proposedFolder() const {
    return commonFolder(m_files);
}

QString TExportWizardForm::outputPath() const {
    QString name = m_fileName->text().trimmed();
    if (name.isEmpty())
        return {};
    // Same extension rule as the editingFinished handler, in case the field never lost focus.
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1String(formatInfo(format()).extension);
    // A relative name is resolved against the exported files' common folder, not the working
    // folder: "out.htm" with all files under "/music" gives "/music/out.htm". An absolute name
    // stays as it is.
    return QDir::cleanPath(QDir(proposedFolder()).absoluteFilePath(name));
}

void TExportWizardForm::applyColumns() {
    // top counts the columns matched so far, and each match moves its item to position top.
    // Checked fields thus come first in column order. A caption with no match, or a repeated
    // caption whose item already sits above top, is skipped.
    int top = 0;
    for (int i = 0; i < m_fields->count(); ++i)
        m_fields->item(i)->setCheckState(Qt::Unchecked);
    for (const QString& caption : m_context.shownColumns) {
        for (int i = top; i < m_fields->count(); ++i) {
            if (m_fields->item(i)->text().compare(caption, Qt::CaseInsensitive) != 0)
                continue;
            QListWidgetItem* item = m_fields->takeItem(i);
            item->setCheckState(Qt::Checked);
            m_fields->insertItem(top++, item);
            break;
        }
    }
    m_fields->setCurrentRow(0);
}

void TExportWizardForm::setAllChecked(bool checked) {
    for (int i = 0; i < m_fields->count(); ++i)
        m_fields->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TExportWizardForm::moveField(int step) {
    const int row = m_fields->currentRow();
    const int target = row + step;
    // Does nothing with no selection or when the move would pass either end.
    if (row < 0 || target < 0 || target >= m_fields->count())
        return;
    QListWidgetItem* item = m_fields->takeItem(row);
    m_fields->insertItem(target, item);
    m_fields->setCurrentRow(target);
}

void TExportWizardForm::browseTemplate() {
    const QString chosen =
        QFileDialog::getOpenFileName(this, text("ExportTemplate", "Template"),
                                     m_context.lastTemplateFolder, QStringLiteral("*.htm *.html"));
    if (!chosen.isEmpty())
        m_template->setText(chosen);
}

void TExportWizardForm::browseOutput() {
    const QString extension = QLatin1String(formatInfo(format()).extension);
    const QString chosen = QFileDialog::getSaveFileName(
        this, text("ExportSave", "Save"), proposedFolder(), QLatin1Char('*') + extension);
    if (!chosen.isEmpty())
        m_fileName->setText(chosen);
}

bool TExportWizardForm::checkOutput(const QString& path) {
    // Both paths are made absolute and cleaned, so "a/../b.htm" and "b.htm" in the same folder
    // count as one.
    const auto samePath = [](const QString& a, const QString& b) {
        return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
               QDir::cleanPath(QFileInfo(b).absoluteFilePath());
    };
    const QFileInfo output(path);
    if (format() == ExportFormat::Template && samePath(path, m_template->text())) {
        inform(text("ExportOverTemplate", "The template cannot be the output file."));
        return false;
    }
    for (tags::TMP3* file : m_files)
        if (samePath(path, file->FilePath())) {
            inform(text("ExportOverInput", "An exported file cannot be the output file."));
            return false;
        }
    // An existing file needs confirmation; declining returns false and keeps the save page open.
    return !output.exists() ||
           confirm(text("ExportReplace", "%1 already exists. Replace it?").arg(path));
}

bool TExportWizardForm::runExport(const QString& path, bool preview) {
    // A preview skips these checks and writes into its own folder.
    if (path.isEmpty() || (!preview && !checkOutput(path)))
        return false;
    TExportJob job(options(), m_files, path);
    // m_job points at this stack object only while runExport() is running, so done() can reach the
    // job.
    m_job = &job;
    QEventLoop loop;
    tags::Status result;
    QStringList leftOut;
    // Set by the finished handler. If the job finishes inside start(), exec() is skipped, since a
    // quit() issued before exec() would not end the loop.
    bool over = false;
    connect(&job, &TExportJob::progress, m_progress, [this](int done, int total) {
        m_progress->setMaximum(total);
        m_progress->setValue(done);
    });
    connect(&job, &TExportJob::finished, &loop,
            [&](const tags::Status& status, const QStringList& lines) {
                result = status;
                leftOut = lines;
                over = true;
                loop.quit();
            });
    // Only Cancel stays usable while the job runs; it stops the job.
    button(QWizard::FinishButton)->setEnabled(false);
    button(QWizard::BackButton)->setEnabled(false);
    job.start();
    if (!over)
        loop.exec();
    m_job = nullptr;
    button(QWizard::FinishButton)->setEnabled(true);
    button(QWizard::BackButton)->setEnabled(true);
    // A failed status is shown, and false keeps the wizard open.
    if (!result) {
        inform(result.message());
        return false;
    }
    if (!leftOut.isEmpty())
        inform(text("ExportLeftOut", "These files were left out:") + QLatin1Char('\n') +
               leftOut.join(QLatin1Char('\n')));
    // A template preview always copies the related files next to it; a real export copies them
    // only when the checkbox is set.
    if (format() == ExportFormat::Template && (m_saveRelated->isChecked() || preview))
        copyRelated(path, preview);
    if (!preview) {
        // The exported signal and opening the file happen only for a real export.
        emit exported(path);
        if (m_openAfter->isChecked())
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
    return true;
}

void TExportWizardForm::copyRelated(const QString& outputPath, bool preview) {
    // A template kept in a big folder (a music folder, the home folder) would copy all of it.
    if (relatedFilesExceed(m_template->text(), 1000, qint64(100) * 1024 * 1024) &&
        !confirm(text("ExportRelatedLarge", "The template's folder holds over 1000 files or "
                                            "over 100 MB. Copy everything in it?")))
        return;
    // Filled with files already present at the destination, which were kept.
    QStringList skipped;
    const tags::Status copied =
        copyRelatedFiles(m_template->text(), QFileInfo(outputPath).absolutePath(), skipped);
    if (!copied)
        inform(copied.message());
    // Previews do not report kept files.
    if (!skipped.isEmpty() && !preview)
        inform(text("ExportRelatedSkipped", "These files were already there and were kept:") +
               QLatin1Char('\n') + skipped.join(QLatin1Char('\n')));
}

QString TExportWizardForm::writePreview() {
    QDir folder(m_context.previewFolder);
    // Without a preview folder there is no preview. An empty QDir path would mean the current
    // folder, which removeRecursively() would then delete.
    if (m_context.previewFolder.isEmpty())
        return {};
    // Each preview starts from an empty folder, so only the latest preview remains.
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    const bool html = format() == ExportFormat::HtmlTable || format() == ExportFormat::HtmlLinks ||
                      format() == ExportFormat::Template;
    const QString path =
        folder.filePath(html ? QStringLiteral("Preview.htm") : QStringLiteral("Preview.txt"));
    return runExport(path, true) ? path : QString();
}

// While a job runs, Cancel or closing only asks the job to stop. The wizard stays open, and
// runExport() resumes once the job reports finished.
void TExportWizardForm::done(int result) {
    if (m_job) {
        m_job->stop();
        return;
    }
    QWizard::done(result);
}

} // namespace exporting
