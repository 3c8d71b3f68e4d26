// The export, print and import commands of the main window.
#include "exportimportcommands.h"

#include "commandset.h"
#include "export/ui/exportwizardform.h"
#include "export/ui/formprinttemplates.h"
#include "filecolumns.h"
#include "import/ui/importwizard.h"
#include "mainwindow.h"
#include "prompter.h"
#include "tags/audiofile.h"
#include "tempfolder.h"
#include "templatemenus.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTreeView>

namespace app {

namespace {

namespace names = settings::windownames;
using operations::TVN;

/// The export variable a column shows; nothing for a column no variable matches.
std::optional<TVN> columnVariable(const FileColumn& column) {
    // A field column matches the first variable whose tag field equals it, so when two variables
    // share a field the lower index wins.
    switch (column.kind) {
    case ColumnKind::Field:
        for (int i = 0; i < operations::kVariableCount; ++i)
            if (operations::variableField(TVN(i)) == column.field)
                return TVN(i);
        return std::nullopt;
    case ColumnKind::Track:
        return TVN::vTra;
    case ColumnKind::FileName:
        return TVN::vNam;
    case ColumnKind::Directory:
        return TVN::vDir;
    case ColumnKind::BitRate:
        return TVN::vBps;
    case ColumnKind::Length:
        return TVN::vLen;
    case ColumnKind::Size:
        return TVN::vSiz;
    case ColumnKind::DateTime:
        return TVN::vFdt;
    case ColumnKind::Extension:
        return TVN::vExt;
    case ColumnKind::SampleRate:
        // Sample rate has no export variable, so that column contributes nothing.
        return std::nullopt;
    }
    // Reached only for a kind value outside the listed enumerators.
    return std::nullopt;
}

// The pointers are not owned; they stay valid only while the handles in `files` are kept alive,
// which is why every caller holds on to the list.
QList<tags::TMP3*> borrowed(const QList<library::FileHandle>& files) {
    QList<tags::TMP3*> objects;
    objects.reserve(files.size());
    for (const library::FileHandle& file : files)
        objects << file.get();
    return objects;
}

/// What the settings store gives a folder value the user never set.
QString genericFolderDefault() {
    // The Documents folder when it exists, otherwise the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(documents).exists() ? documents : QDir::homePath();
}

/// A window over the main window that the user finishes before going on there, without
/// blocking the caller: the rows it borrows cannot change meanwhile.
void showOverWindow(QWidget* dialog) {
    // WA_DeleteOnClose frees the dialog when it closes, and application modality blocks input to
    // the main window, so the selection cannot change while the dialog borrows rows.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

} // namespace

TExportImportCommands::TExportImportCommands(TFormMain& window)
    : QObject(&window), m_window(window) {
    TCommandSet& commands = window.commands();
    commands.setHandler(QStringLiteral("ActExport"), [this] { exportSelection(); });
    commands.setHandler(QStringLiteral("ActPrintTemplates"), [this] { printSelection(); });
    commands.setHandler(QStringLiteral("ActionImportData"), [this] { importData(); });
}

exporting::TFormPrintTemplates* TExportImportCommands::printWindow() const {
    return m_print;
}

QString TExportImportCommands::importDestination(const QString& lastUsed,
                                                 const QString& genericDefault,
                                                 const QString& musicFolder) {
    // A lastUsed equal to genericDefault after cleanPath ("/d/Docs/" against "/d/Docs") counts as
    // never chosen, so the Music folder wins when it is a directory. A chosen folder that no
    // longer exists also falls through to Music. With neither available, the result is lastUsed
    // even if it is missing, or genericDefault when lastUsed is empty.
    if (!lastUsed.isEmpty() && QDir::cleanPath(lastUsed) != QDir::cleanPath(genericDefault) &&
        QFileInfo(lastUsed).isDir())
        return lastUsed;
    if (!musicFolder.isEmpty() && QFileInfo(musicFolder).isDir())
        return musicFolder;
    return lastUsed.isEmpty() ? genericDefault : lastUsed;
}

QStringList TExportImportCommands::shownFieldCaptions(const QHeaderView& header) {
    const std::span<const FileColumn> columns = fileColumns();
    QStringList captions;
    // Walking visual positions keeps the captions in on-screen order, and logicalIndex maps each
    // position back into the fileColumns() table.
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        // Hidden sections, zero-width sections and logical indices beyond the column table are
        // skipped.
        if (header.isSectionHidden(logical) || header.sectionSize(logical) <= 0 ||
            logical >= int(columns.size()))
            continue;
        if (const std::optional<TVN> variable = columnVariable(columns[logical]))
            captions << operations::variableCaption(*variable);
    }
    return captions;
}

bool TExportImportCommands::importedInto(const importing::ImportReport& report,
                                         const QString& folder) {
    // The trailing slash limits the prefix test to folder boundaries: root "/m/Rock/" does not
    // match "/m/Rockabilly/a.mp3".
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    for (const importing::ImportEntry& entry : report.entries) {
        // Only copied or replaced files count as landing in the folder; other outcomes are
        // ignored.
        const bool landed = entry.outcome == importing::ImportEntry::Outcome::Copied ||
                            entry.outcome == importing::ImportEntry::Outcome::Replaced;
        if (landed && QDir::cleanPath(entry.to).startsWith(root))
            return true;
    }
    return false;
}

QList<library::FileHandle> TExportImportCommands::selectionToUse() {
    // While the session is busy the result is empty and no notice is shown; the notice appears
    // only when the selection is empty.
    if (m_window.session().isBusy())
        return {};
    const QList<library::FileHandle> files = m_window.selectedFiles();
    if (files.isEmpty())
        m_window.prompter().inform(m_window.text(QStringLiteral("AppName")),
                                   m_window.text(QStringLiteral("NoSelection")));
    return files;
}

void TExportImportCommands::exportSelection() {
    const QList<library::FileHandle> files = selectionToUse();
    if (!files.isEmpty())
        exportFiles(files);
}

void TExportImportCommands::exportFiles(const QList<library::FileHandle>& files) {
    settings::TMainWindowState& state = m_window.state();
    const QString temp = tempFolder();
    // When tempFolder() is empty, the preview path is empty too.
    exporting::TExportWizardForm::Context context{
        shownFieldCaptions(*m_window.currentListView().header()),
        state.lastUsedFolder(names::LastUsedFolderTemplate),
        temp.isEmpty() ? QString() : temp + QStringLiteral("/ExportPreview"),
        m_window.commonMode()};
    auto* wizard = new exporting::TExportWizardForm(borrowed(files), context,
                                                    m_window.context().language(), &m_window);
    connect(wizard, &exporting::TExportWizardForm::exported, this,
            [this, wizard](const QString& path) {
                // Stores the exported file's folder; for the template format it also stores the
                // template's folder, which the next export passes in as context.
                settings::TMainWindowState& state = m_window.state();
                state.setValue(QLatin1String(names::LastUsedFolderExport),
                               QFileInfo(path).absolutePath());
                if (wizard->format() == exporting::ExportFormat::Template)
                    state.setValue(QLatin1String(names::LastUsedFolderTemplate),
                                   QFileInfo(wizard->options().templatePath).absolutePath());
            });
    // The rows stay alive for as long as the wizard borrows their objects.
    connect(wizard, &QObject::destroyed, this, [files] {});
    showOverWindow(wizard);
}

void TExportImportCommands::printSelection() {
    const QList<library::FileHandle> files = selectionToUse();
    if (files.isEmpty())
        return;
    // A missing printer only triggers a notice; the print window still opens.
    if (QPrinterInfo::availablePrinters().isEmpty())
        m_window.prompter().inform(m_window.text(QStringLiteral("AppName")),
                                   m_window.text(QStringLiteral("NoPrinters")));
    // Built once and kept in a QPointer, which clears itself if the window is destroyed.
    if (!m_print) {
        m_print = new exporting::TFormPrintTemplates(
            m_window.context().store().backend(),
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            m_window.context().language(), &m_window);
        m_print->setWindowModality(Qt::ApplicationModal);
        connect(m_print, &QDialog::finished, this, [this] {
            // The window's borrowed pointers are cleared before m_printed releases the rows they
            // point into.
            m_print->setFiles({}, false);
            m_printed.clear();
        });
    }
    // m_printed holds the handles behind the pointers the print window is given.
    m_printed = files;
    m_print->setFiles(borrowed(files), m_window.commonMode());
    m_print->show();
    m_print->raise();
    // The rebuild runs after the window is shown, on the files just set.
    m_print->rebuild();
}

namespace {

/// The selected restructure template, which the import proposes for its folders.
QString restructureTemplate(TFormMain& window) {
    // Finds the menus among the window's children; without them the template is empty.
    const auto* menus = window.findChild<TTemplateMenus*>();
    return menus ? menus->selectedText(operations::TemplateSection::Restructure) : QString();
}

} // namespace

void TExportImportCommands::importData() {
    settings::TMainWindowState& state = m_window.state();
    // The destination follows importDestination's rules, reading the last import folder from
    // settings.
    const importing::TImportWizard::Context context{
        importDestination(state.lastUsedFolder(names::LastUsedFolderImport), genericFolderDefault(),
                          QStandardPaths::writableLocation(QStandardPaths::MusicLocation)),
        restructureTemplate(m_window), m_window.commonMode()};
    auto* wizard = new importing::TImportWizard(context, m_window.context().language(), &m_window);
    connect(wizard, &importing::TImportWizard::importFinished, this,
            [this, wizard](const importing::ImportReport& report) {
                m_window.state().setValue(QLatin1String(names::LastUsedFolderImport),
                                          wizard->destination());
                refreshAfterImport(report);
            });
    showOverWindow(wizard);
    // The wizard starts browsing for sources in the home folder.
    wizard->showFolder(QDir::homePath());
}

void TExportImportCommands::refreshAfterImport(const importing::ImportReport& report) {
    operations::TListSession& session = m_window.session();
    // A refresh would ask about unsaved changes out of the blue; with changes waiting the
    // user refreshes when it suits them.
    if (session.playlistMode() || session.currentFolder().isEmpty() || session.isBusy() ||
        session.hasUnsavedChanges() || !importedInto(report, session.currentFolder()))
        return;
    session.refresh();
}

} // namespace app
