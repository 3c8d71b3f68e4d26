#pragma once

#include "editors/languagelist.h"
#include "editors/ui/commontagflow.h"
#include "operations/autocorrect.h"

#include <QObject>
#include <memory>

namespace settings {
class TSettings;
}

namespace editors {
class TAutoCorrectHook;
class TEditorHost;
class TFormCommonTag;
} // namespace editors

namespace app {

class TFormMain;
class TFormatEditorWiring;

/// Connects the main window to the tag editors and auto-correct: the "Edit Tag" and
/// "Edit Tags" commands, the auto-correct list (read at start, written on the options'
/// OK/Apply and at exit) and its hook on the window's boxes and in-place editors.
class TTagEditorWiring : public QObject, private editors::TEditTagSource {
    Q_OBJECT
public:
    explicit TTagEditorWiring(TFormMain& window);
    ~TTagEditorWiring() override;

    /// Lets the options dialog's auto-correct page edit the list.
    void attachTo(settings::TSettings& options);
    operations::TAutoCorrectList& autoCorrectList() { return m_autoCorrect; }
    editors::TFormCommonTag& commonTagForm();

private:
    QList<library::FileHandle> selectedFiles() override;
    library::FileHandle neighbour(const library::FileHandle& file, int direction) override;
    void select(const library::FileHandle& file) override;
    bool versionValues() override;
    void apply(const QList<library::FileHandle>& files,
               const editors::CommonEditSet& edits) override;

    TFormMain& m_window;
    QString m_dataFolder;
    editors::LanguageList m_languages;
    operations::TAutoCorrectList m_autoCorrect;
    bool m_autoCorrectLoaded = false; ///< an unreadable list file is never saved over
    QList<operations::AutoCorrectEntry> m_loadedEntries;
    std::unique_ptr<editors::TEditorHost> m_host;
    editors::TAutoCorrectHook* m_hook = nullptr;
    editors::TFormCommonTag* m_form = nullptr;
    TFormatEditorWiring* m_formatEditors = nullptr; ///< the editors of one format each
};

} // namespace app
