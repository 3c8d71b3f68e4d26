#pragma once

#include "playlist.h"

#include <functional>
#include <memory>

namespace operations {
class TPrompter;
}

namespace playlists {

/// The playlist editor's list: the file it came from or was saved to, and whether it changed
/// since. Leaving it (New, Open, closing) asks first when it has unsaved changes.
class TPlaylistDocument {
public:
    TPlaylistDocument();

    TPlayList& list() { return *m_list; }
    const QString& path() const { return m_path; }
    bool isModified() const { return m_modified; }
    void markModified() { m_modified = true; }

    /// An empty list: no name, no file, the limit off and in files.
    void clear();
    /// Takes a list read from `path` (on a worker) as the one edited.
    void adopt(std::shared_ptr<TPlayList> list, const QString& path);
    /// Writes the list to `path` by its extension; on success that becomes its file.
    PlaylistWriteResult saveAs(const QString& path);

    /// True when the list may be left: it has no unsaved changes, or the user saves it (to its
    /// file, else to one `chooseFile` gives) or discards them. False for Cancel, a cancelled
    /// file choice or a failed write, whose message goes to `inform`.
    bool mayLeave(operations::TPrompter& prompter, const QString& question,
                  const std::function<QString()>& chooseFile);

private:
    std::shared_ptr<TPlayList> m_list;
    QString m_path;
    bool m_modified = false;
};

} // namespace playlists
