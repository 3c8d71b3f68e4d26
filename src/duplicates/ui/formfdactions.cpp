// The finder window's actions on files: trash, move, copy, rename, play, open folder.
#include "formfd.h"

#include "duplicates/fileactions.h"
#include "operations/trash.h"
#include "settings/multilanguage.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMenu>
#include <QSet>
#include <QTreeView>
#include <QUrl>

namespace duplicates {

namespace {

// Looks up a text by key through settings::lookupText; the rename confirmation uses it.
QString text(const char* key) {
    return settings::lookupText(QLatin1String(key));
}

// Builds one "path: message" line for each outcome whose status is not ok, in outcome order. An
// empty result means every file went through, and the callers then show no problem list.
QStringList failureLines(const QList<FileOutcome>& outcomes) {
    QStringList lines;
    for (const FileOutcome& outcome : outcomes)
        if (!outcome.status.ok())
            lines << outcome.from + QStringLiteral(": ") + outcome.status.message();
    return lines;
}

} // namespace

// Stops the player only when the file it plays is among `paths`, so playback is not left on a file
// that is about to be moved, trashed or renamed. Without a player nothing happens.
void TFormFD::stopPlayingAny(const QStringList& paths) {
    if (m_player && paths.contains(m_player->playing()))
        m_player->stop();
}

// With nothing checked, no question is asked. After moveToTrash, the paths that no longer exist on
// disk decide which rows the model drops and what filesTrashed reports. The returned list only
// feeds the problem report.
void TFormFD::deleteChecked() {
    const QStringList paths = m_model.checkedPaths();
    if (paths.isEmpty())
        return;
    QString question = tr("Move %n checked file(s) to the trash?", nullptr, int(paths.size()));
    // Groups named here are added to the question so the user sees them before confirming.
    const QStringList lost = m_model.groupsLosingEveryCopy();
    if (!lost.isEmpty())
        question += QStringLiteral("\n\n") + tr("Every copy of these groups would go:") +
                    QLatin1Char('\n') + lost.join(QLatin1Char('\n'));
    if (!m_prompter.confirm(question))
        return;
    stopPlayingAny(paths);
    const QStringList stayed = operations::moveToTrash(paths);
    QStringList gone;
    for (const QString& path : paths)
        if (!QFileInfo::exists(path))
            gone << path;
    m_model.removePaths(QSet<QString>(gone.begin(), gone.end()));
    if (!gone.isEmpty()) {
        setPhase(Phase::Idle); // the collected files changed: the next press collects again
        emit filesTrashed(gone);
    }
    if (!stayed.isEmpty())
        m_prompter.showProblems(tr("These files stayed where they are:"), stayed);
}

// With nothing checked, chooseFolder is not called and the empty folder ends the method; a
// cancelled choice ends it the same way. Only outcomes with an ok status leave the model and reach
// filesRelocated, pairing from[i] with to[i] in outcome order. Failed files stay listed and are
// reported.
void TFormFD::moveChecked() {
    const QStringList paths = m_model.checkedPaths();
    const QString folder = paths.isEmpty() ? QString() : m_prompter.chooseFolder(m_lastTarget);
    if (folder.isEmpty())
        return;
    // The chosen folder becomes the starting point of the next Move or Copy choice.
    m_lastTarget = folder;
    stopPlayingAny(paths);
    const QList<FileOutcome> outcomes = moveFiles(paths, folder);
    QSet<QString> arrived;
    QStringList from;
    QStringList to;
    for (const FileOutcome& outcome : outcomes)
        if (outcome.status.ok()) {
            arrived.insert(outcome.from);
            from << outcome.from;
            to << outcome.to;
        }
    m_model.removePaths(arrived);
    if (!from.isEmpty()) {
        // Moved files leave the collected set as well, so the window returns to Idle as after a
        // trash, and the next Find collects again.
        setPhase(Phase::Idle);
        emit filesRelocated(from, to);
    }
    if (const QStringList failed = failureLines(outcomes); !failed.isEmpty())
        m_prompter.showProblems(tr("These files could not be moved:"), failed);
}

// Sources stay where they are, so the model, the phase and the player are left alone; only
// failures are shown.
void TFormFD::copyChecked() {
    const QStringList paths = m_model.checkedPaths();
    const QString folder = paths.isEmpty() ? QString() : m_prompter.chooseFolder(m_lastTarget);
    if (folder.isEmpty())
        return;
    m_lastTarget = folder;
    if (const QStringList failed = failureLines(copyFiles(paths, folder)); !failed.isEmpty())
        m_prompter.showProblems(tr("These files could not be copied:"), failed);
}

// Nothing happens unless the user confirms. On failure the status message is shown and the model
// keeps the old path. On success, the model and filesRelocated use the path the helper reports in
// outcome.to, not one built from newName.
void TFormFD::renameFile(const QString& path, const QString& newName) {
    if (!m_prompter.confirm(text("RenameFile")))
        return;
    stopPlayingAny({path});
    const FileOutcome outcome = renameKeepingExtension(path, newName);
    if (!outcome.status.ok()) {
        m_prompter.inform(outcome.status.message());
        return;
    }
    m_model.followRename(path, outcome.to);
    emit filesRelocated({path}, {outcome.to});
}

// Works as a toggle. While anything plays (playing() is not empty), the press stops it; otherwise
// it plays the current row's file. An empty path from pathAt starts nothing. updateActions runs
// afterwards so the buttons follow the new player state.
void TFormFD::playOrStop() {
    if (!m_player || !m_player->isAvailable())
        return;
    if (!m_player->playing().isEmpty())
        m_player->stop();
    else if (const QString path = m_model.pathAt(m_tree->currentIndex()); !path.isEmpty())
        m_player->play(path);
    updateActions();
}

// Opens the folder that holds the current row's file, handed to the desktop as a local file URL.
void TFormFD::openFolder() {
    const QString path = m_model.pathAt(m_tree->currentIndex());
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void TFormFD::checkVisible() {
    // Rows inside collapsed groups are not visible and stay as they are.
    for (int row = 0; row < m_model.rowCount(); ++row) {
        // Each top-level group row is checked whatever its expansion. Its children are checked
        // only when the view shows the group expanded.
        const QModelIndex group = m_model.index(row, 0);
        m_model.setChecked(group, true);
        if (m_tree->isExpanded(group))
            for (int child = 0; child < m_model.rowCount(group); ++child)
                m_model.setChecked(m_model.index(child, 0, group), true);
    }
}

// The menu is built anew on each request. Open Folder is disabled without a current index. `at` is
// mapped from the tree's viewport to screen coordinates, and exec blocks until the menu closes.
void TFormFD::showTreeMenu(const QPoint& at) {
    QMenu menu(this);
    menu.addAction(tr("Collapse All"), m_tree, &QTreeView::collapseAll);
    menu.addAction(tr("Expand All"), m_tree, &QTreeView::expandAll);
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, [this] { m_model.setAllChecked(true); });
    menu.addAction(tr("Select All Visible"), this, &TFormFD::checkVisible);
    menu.addAction(tr("Deselect All"), this, [this] { m_model.setAllChecked(false); });
    menu.addSeparator();
    menu.addAction(tr("Open Folder"), this, &TFormFD::openFolder)
        ->setEnabled(m_tree->currentIndex().isValid());
    menu.exec(m_tree->viewport()->mapToGlobal(at));
}

} // namespace duplicates
