/*
 * Registers the "ActFindDuplicates" handler, which shows one duplicate finder per host on the
 * first list's current folder. The host is a child of the main window and builds the finder on the
 * first call to finder(), connecting its trash and relocate signals back to itself. Each of those
 * handlers first updates every list session, then the tag cache if its file already exists, and
 * last tells the user which entries the lists kept. One prompter instance serves both the finder
 * and the host's own messages.
 */
#include "duplicatescommand.h"

#include "commandset.h"
#include "duplicates/ui/formfd.h"
#include "library/cachedlisting.h"
#include "library/tagcachedb.h"
#include "operations/listsession.h"

#include <QFileInfo>
#include <QPointer>

namespace app {

namespace {

/// Owns the finder and its prompter for the life of the main window, and carries what the
/// finder does to files into the lists and the tag cache.
class FinderHost : public QObject {
public:
    // Parenting to the window deletes the host with it; the prompter is built on the same window.
    FinderHost(const QList<operations::TListSession*>& lists, QWidget* window)
        : QObject(window), m_lists(lists), m_window(window), m_prompter(window) {}

    // m_finder is a QPointer, so if the finder is deleted the next call builds a fresh one and
    // connects its signals again.
    duplicates::TFormFD& finder() {
        if (!m_finder) {
            m_finder = new duplicates::TFormFD(m_prompter, nullptr, m_window);
            m_finder->setWindowModality(Qt::ApplicationModal);
            connect(m_finder, &duplicates::TFormFD::filesTrashed, this, &FinderHost::onTrashed);
            connect(m_finder, &duplicates::TFormFD::filesRelocated, this, &FinderHost::onRelocated);
        }
        return *m_finder;
    }

    // Precondition: `m_lists` is not empty, because first() on an empty list is undefined.
    operations::TListSession& folderList() const { return *m_lists.first(); }

private:
    void onTrashed(const QStringList& paths) {
        // Each list returns the paths it keeps because of unsaved changes; the results of all
        // lists are joined.
        QStringList kept;
        for (operations::TListSession* list : std::as_const(m_lists))
            kept << list->dropGone(paths);
        // The cache drops every trashed path, including paths some list kept.
        if (auto db = openCache())
            db->remove(paths);
        tellKept(kept);
    }

    void onRelocated(const QStringList& from, const QStringList& to) {
        QStringList kept;
        // `from` and `to` are parallel lists, handed unchanged to each list and to the cache.
        for (operations::TListSession* list : std::as_const(m_lists))
            kept << list->followRelocated(from, to);
        if (auto db = openCache())
            library::relocateRecords(*db, from, to);
        tellKept(kept);
    }

    /// The tag cache when there is one; a finder action never creates it.
    static std::unique_ptr<library::TTagCacheDB> openCache() {
        const QString path = library::TTagCacheDB::defaultPath();
        // Checking for the file first means a finder action never makes a new cache; a database
        // that fails to open is dropped, and callers then skip the cache.
        if (!QFileInfo::exists(path))
            return nullptr;
        auto db = std::make_unique<library::TTagCacheDB>(path);
        return db->isOpen() ? std::move(db) : nullptr;
    }

    void tellKept(const QStringList& kept) {
        if (!kept.isEmpty())
            m_prompter.showProblems(tr("These files have unsaved changes in the main window "
                                       "and stay there as they are:"),
                                    kept);
    }

    QList<operations::TListSession*> m_lists;
    QWidget* m_window;
    duplicates::TMessageBoxFinderPrompter m_prompter;
    QPointer<duplicates::TFormFD> m_finder;
};

} // namespace

void connectFindDuplicatesCommand(TCommandSet& commands,
                                  const QList<operations::TListSession*>& lists, QWidget* window) {
    auto* host = new FinderHost(lists, window);
    // The raw host pointer stays valid because the host lives as long as the window.
    commands.setHandler(QStringLiteral("ActFindDuplicates"), [host] {
        duplicates::TFormFD& finder = host->finder();
        const QString folder = host->folderList().currentFolder();
        // Only an idle finder takes the folder, so a search in progress is not reset; an empty
        // path or a non-directory leaves the finder's folder unchanged.
        if (finder.phase() == duplicates::TFormFD::Phase::Idle && QFileInfo(folder).isDir())
            finder.setFolder(folder);
        // show() followed by raise() also brings an already open finder to the front.
        finder.show();
        finder.raise();
    });
}

} // namespace app
