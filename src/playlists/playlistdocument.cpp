/*
 * Keeps the playlist editor's list together with the file it belongs to and a modified flag. clear
 * and adopt reset the flag, a successful saveAs sets the path and resets it, and mayLeave runs the
 * save, discard or cancel question through a prompter before the caller replaces or drops the
 * list.
 */
#include "playlistdocument.h"

#include "operations/prompter.h"

namespace playlists {

TPlaylistDocument::TPlaylistDocument() {
    clear();
}

void TPlaylistDocument::clear() {
    // A new list object rather than emptying the old one, so anyone still sharing the previous
    // list through its shared pointer keeps its content.
    m_list = std::make_shared<TPlayList>();
    m_list->Name.clear();
    m_list->limitType = LimitType::Files;
    m_list->CalcLimitsEnabled = false;
    m_path.clear();
    m_modified = false;
}

void TPlaylistDocument::adopt(std::shared_ptr<TPlayList> list, const QString& path) {
    m_list = std::move(list);
    m_path = path;
    m_modified = false;
}

PlaylistWriteResult TPlaylistDocument::saveAs(const QString& path) {
    PlaylistWriteResult result = m_list->SaveToFile(path);
    if (result.status.ok()) {
        m_path = path;
        m_modified = false;
    }
    return result;
}

bool TPlaylistDocument::mayLeave(operations::TPrompter& prompter, const QString& question,
                                 const std::function<QString()>& chooseFile) {
    if (!m_modified)
        return true;
    switch (prompter.askSaveChanges(question)) {
    case operations::Answer::No:
        return true;
    case operations::Answer::Cancel:
        return false;
    case operations::Answer::Yes:
        break;
    }
    // A list with no file yet asks chooseFile for one; an empty answer counts as a cancel, nothing
    // is written and the list stays modified.
    const QString path = m_path.isEmpty() ? chooseFile() : m_path;
    if (path.isEmpty())
        return false;
    // A failed write keeps the old path and the modified flag, so the user is asked again the next
    // time the list is left.
    const PlaylistWriteResult result = saveAs(path);
    if (!result.status.ok())
        prompter.inform(path, result.status.message());
    return result.status.ok();
}

} // namespace playlists
