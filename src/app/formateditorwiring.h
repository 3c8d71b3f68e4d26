#pragma once

#include "editors/ui/formateditflow.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>

namespace editors {
class LanguageList;
class TAutoCorrectHook;
class TEditorHost;
class TFormBPMCounter;
class TFormFormatTag;
} // namespace editors

namespace app {

class TFormMain;

/// Connects the main window to the format editors: the commands "EditID3v1", "EditID3v2",
/// "EditOgg", "EditWma" and "ActTagCaseEdit", and the BPM counter behind the editors' BPM
/// buttons.
class TFormatEditorWiring : public QObject, private editors::TFormatEditSource {
    Q_OBJECT
public:
    /// `editCommon` opens the common editor on the selection (a selection of several kinds);
    /// `hook` attaches auto-correct to each editor as it is made.
    TFormatEditorWiring(TFormMain& window, editors::TEditorHost& host,
                        const editors::LanguageList& languages, editors::TAutoCorrectHook& hook,
                        std::function<void()> editCommon);
    ~TFormatEditorWiring() override;

    /// The BPM counter the editors open; made on first use.
    editors::TFormBPMCounter& bpmCounter();
    /// Opens the counter for `path` over `parent`; the value for a BPM box, or none.
    std::optional<QString> countBpm(QWidget* parent, const QString& path);

private:
    QList<library::FileHandle> selectedFiles() override;
    QList<library::FileHandle> listedFiles() override;
    void select(const library::FileHandle& file) override;
    bool combinedEditing() override;
    int displayedVersion() override;
    editors::TFormFormatTag& form(editors::TagEditor editor) override;
    void applyToAll(editors::TagEditor editor, const QList<library::FileHandle>& files,
                    const editors::EditorEditSet& edits) override;
    void applyToOne(editors::TagEditor editor, const library::FileHandle& file,
                    const editors::EditorEditSet& edits) override;
    void editCommon() override;
    void tellNoFile(const QString& key) override;

    void editOggOrWma();

    TFormMain& m_window;
    editors::TEditorHost& m_host;
    const editors::LanguageList& m_languages;
    editors::TAutoCorrectHook& m_hook;
    std::function<void()> m_editCommon;
    std::map<editors::TagEditor, editors::TFormFormatTag*> m_forms;
    editors::TFormBPMCounter* m_bpm = nullptr;
};

} // namespace app
