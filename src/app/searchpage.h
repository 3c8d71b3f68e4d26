#pragma once

#include <QObject>

#include <memory>

namespace library {
class TCacheManager;
class TFileSearch;
} // namespace library

namespace operations {
class TListSession;
}

namespace app {

class TFormMain;
class TSearchPane;

/// The Search tab: its pane, the search list's session (whose scanner is the file search)
/// and the wiring between them and the window's search list. Commands, undo and Save work
/// on the hits through the session as they do on the folder list. A save in either list
/// re-reads the other list's copy of each saved file, unless that copy has changes of its
/// own.
class TSearchPage : public QObject {
    Q_OBJECT
public:
    /// Made while the window is built; the window owns the pane (put it in a layout).
    explicit TSearchPage(TFormMain& window);
    ~TSearchPage() override;

    TSearchPane& pane() const { return *m_pane; }
    operations::TListSession& session() const { return *m_session; }
    bool isSearching() const;

    /// Starts a search as the pane describes it, after the leave check of the hits; stops a
    /// running search instead.
    void startOrStop();
    /// The Search tab was shown: the pane's folder starts at the remembered search folder,
    /// else the open folder.
    void showing();

private:
    void connectSession();
    void connectToFolderList();
    void startSearch();
    void chooseFolder();

    TFormMain& m_window;
    TSearchPane* m_pane = nullptr;
    /// Hits listed from the tag cache read their file on first use and store their record
    /// through this link; it outlives the session that holds them.
    std::unique_ptr<library::TCacheManager> m_cacheLink;
    library::TFileSearch* m_search = nullptr; ///< owned by the session
    std::unique_ptr<operations::TListSession> m_session;
};

} // namespace app
