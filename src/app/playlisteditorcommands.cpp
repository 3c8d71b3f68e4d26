// The playlist editor page of the favourites dock.
#include "playlisteditorcommands.h"

#include "mainwindow.h"
#include "playlistjobs.h"

#include "library/folderwalk.h"
#include "playlists/droppedfiles.h"
#include "playlists/ui/playlisteditorpage.h"

#include <QFileInfo>

namespace app {

namespace {

// Filter for the open and save dialogs; each format lists both letter cases of its extension.
const QString kFilter = QStringLiteral(
    "m3u play list (*.m3u *.M3U);;m3u8 play list (*.m3u8 *.M3U8);;pls play list (*.pls "
    "*.PLS);;fls play list (*.fls *.FLS)");

} // namespace

TPlaylistEditorCommands::TPlaylistEditorCommands(TFormMain& window, QObject* parent)
    : QObject(parent), m_window(window), m_jobs(new TPlaylistJobs(this)) {
    // Page texts come from the window's translations, and a key without a translation shows as the
    // key itself.
    m_page = new playlists::TPlaylistEditorPage(m_document, [this](const QString& key) {
        const QString text = m_window.text(key);
        return text.isEmpty() ? key : text;
    });
    using Page = playlists::TPlaylistEditorPage;
    connect(m_page, &Page::newRequested, this, &TPlaylistEditorCommands::newList);
    connect(m_page, &Page::openRequested, this, &TPlaylistEditorCommands::open);
    connect(m_page, &Page::saveRequested, this, &TPlaylistEditorCommands::saveAs);
    connect(m_page, &Page::transferRequested, this, &TPlaylistEditorCommands::transfer);
    // Drops on the list arrive with their target row and are expanded off the GUI thread in
    // dropFiles.
    connect(&m_page->model(), &playlists::TPlaylistEditorModel::filesDropped, this,
            &TPlaylistEditorCommands::dropFiles);
}

bool TPlaylistEditorCommands::mayLeave() {
    // The document decides whether to ask; when the user chooses to save first, chooseSaveFile
    // supplies the file name.
    return m_document.mayLeave(m_window.prompter(),
                               tr("The playlist has unsaved changes. Save them first?"),
                               [this] { return chooseSaveFile(); });
}

bool TPlaylistEditorCommands::mayClose() {
    return mayLeave();
}

QString TPlaylistEditorCommands::chooseSaveFile() {
    // The dialog starts at the document's current path; an empty result means the user cancelled,
    // and callers stop on it.
    QString path = m_window.prompter().chooseSaveFile(m_document.path(), kFilter);
    // A name without an extension becomes an m3u playlist.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".m3u");
    // For example, "mix" returns "mix.m3u", "mix.pls" returns unchanged, and an empty path stays
    // empty.
    return path;
}

void TPlaylistEditorCommands::newList() {
    if (!mayLeave())
        return;
    // The page is reloaded after each change of the document so that its rows follow it.
    m_document.clear();
    m_page->reload();
}

void TPlaylistEditorCommands::open() {
    // A second read is refused while any job runs, and unsaved changes are settled before the
    // dialog opens.
    if (m_jobs->isBusy() || !mayLeave())
        return;
    const QString path = m_window.prompter().chooseOpenFile(m_document.path(), kFilter);
    if (path.isEmpty())
        return;
    auto list = std::make_shared<playlists::TPlayList>();
    auto read = std::make_shared<playlists::PlaylistReadResult>();
    // The worker fills a fresh list and result; the document itself is touched only in the done
    // callback on the GUI thread.
    m_jobs->run([list, read, path] { *read = playlists::readPlaylistKeepingEntries(path, *list); },
                [this, list, read, path] {
                    QStringList problems;
                    // Skipped lines are reported even when the read succeeded, each prefixed with
                    // the file path.
                    for (const QString& line : read->skippedLines)
                        problems << path + QLatin1Char(':') + line;
                    if (read->status.ok()) {
                        // The document takes the list only on success, so a failed read leaves the
                        // open list as it was.
                        m_document.adopt(list, path);
                        m_page->reload();
                    } else {
                        problems << path + QStringLiteral(": ") + read->status.message();
                    }
                    if (!problems.isEmpty())
                        m_window.prompter().showProblems(m_window.text(QStringLiteral("AppName")),
                                                         tr("The playlist was not read whole:"),
                                                         problems);
                });
}

bool TPlaylistEditorCommands::saveAs() {
    const QString path = chooseSaveFile();
    if (path.isEmpty())
        return false;
    // Entries whose path holds a line break are left out of the file and listed below.
    const playlists::PlaylistWriteResult result = m_document.saveAs(path);
    QStringList problems;
    if (!result.status.ok())
        problems << path + QStringLiteral(": ") + result.status.message();
    for (const QString& refused : result.refusedPaths)
        problems << refused + QStringLiteral(": ") + tr("left out (line break in the path)");
    if (!problems.isEmpty())
        m_window.prompter().showProblems(m_window.text(QStringLiteral("AppName")),
                                         tr("The playlist was not saved whole:"), problems);
    // Reloaded whatever the outcome. The return reflects only the write status, so a save with
    // some refused paths still counts as saved.
    m_page->reload();
    return result.status.ok();
}

void TPlaylistEditorCommands::transfer() {
    // Ignored while any job runs.
    if (!m_jobs->isBusy())
        transferToChosenFolder(m_window, *m_jobs, m_document.list());
}

void TPlaylistEditorCommands::dropFiles(const QStringList& paths, int row) {
    // Extensions are lowercased on the GUI thread before the worker starts.
    QStringList extensions;
    for (const QString& extension : m_window.options().extensions())
        extensions << extension.toLower();
    auto items = std::make_shared<QList<playlists::PlayListItemPtr>>();
    // Items are read on the worker and inserted at the drop row only in done, on the GUI thread.
    m_jobs->run(
        [this, paths, extensions, items] {
            const auto stop = [this] { return m_jobs->stopRequested(); };
            QStringList files;
            // Only files of the checked extensions join the list.
            for (const QString& file :
                 playlists::droppedFiles(playlists::expandDroppedPaths(paths, extensions, stop)))
                if (library::hasAudioExtension(file, extensions))
                    files << file;
            *items = playlists::readPlayListItems(files, stop);
        },
        [this, items, row] { m_page->model().insertItems(*items, row); });
}

} // namespace app
