/*
 * Connects the main window to the common tag editor, the per-format editors and the auto-correct
 * list. The constructor loads the languages and the auto-correct list from the app data folder and
 * hooks auto-correct onto the window. It also routes both EditTag and EditCommon to one handler
 * that opens the lazily made common tag form. The class serves that editor as its source: the
 * selection, neighbouring rows, selecting a row, and applying edits through the window's session.
 * The destructor writes the list back when its entries changed.
 */
#include "tageditorwiring.h"

#include "commandset.h"
#include "filelistmodel.h"
#include "formateditorwiring.h"
#include "mainwindow.h"

#include "editors/commonedit.h"
#include "editors/ui/autocorrecthook.h"
#include "editors/ui/editorhost.h"
#include "editors/ui/formcommontag.h"
#include "operations/listsession.h"
#include "settings/appcontext.h"
#include "settings/mainwindowstate.h"
#include "settings/ui/optionsdialog.h"

#include <QStandardPaths>

namespace app {

namespace {

const char kShowImageSizeHint[] = "B:ShowImageSizeHint";

/// The editors' questions asked with the standard dialogs, texts from the language file and
/// stored values from the settings store.
class TAppEditorHost : public editors::TStandardEditorHost {
public:
    explicit TAppEditorHost(settings::TAppContext& context) : m_context(context) {}
    QString text(const QString& key, const QString& english) const override {
        const QString text = m_context.text(key);
        // An empty lookup falls back to the English text passed in.
        return text.isEmpty() ? english : text;
    }
    QString pictureFolder() const override {
        return m_context.state().lastUsedFolder(settings::windownames::LastUsedFolderPicture);
    }
    void setPictureFolder(const QString& folder) override {
        m_context.state().setValue(QLatin1String(settings::windownames::LastUsedFolderPicture),
                                   folder);
    }
    bool showImageSizeHint() const override {
        // show starts as true and is converted to bool after ReadValue, so true is the default
        // handed to the store.
        QVariant show = true;
        m_context.store().ReadValue(QLatin1String(kShowImageSizeHint), show);
        return show.toBool();
    }
    void setShowImageSizeHint(bool show) override {
        m_context.store().WriteValue(QLatin1String(kShowImageSizeHint), show);
    }

private:
    settings::TAppContext& m_context;
};

} // namespace

// m_dataFolder is declared before m_languages, so it is set before load() uses it; reordering the
// members in the header would break this.
TTagEditorWiring::TTagEditorWiring(TFormMain& window)
    : QObject(&window), m_window(window),
      m_dataFolder(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)),
      m_languages(editors::LanguageList::load(m_dataFolder)),
      m_host(std::make_unique<TAppEditorHost>(window.context())) {
    // The load result and a copy of the entries are kept so the destructor can tell whether to
    // save.
    m_autoCorrectLoaded =
        m_autoCorrect.load(operations::TAutoCorrectList::defaultPath(m_dataFolder)).ok();
    m_loadedEntries = m_autoCorrect.entries();
    m_hook = new editors::TAutoCorrectHook(
        m_autoCorrect, [this] { return m_window.options().autoCorrect(); }, this);
    m_hook->HookAutoCorrect(&window);
    const auto edit = [this] { editors::runCommonTagEditor(commonTagForm(), *this); };
    window.commands().setHandler(QStringLiteral("EditTag"), edit);
    window.commands().setHandler(QStringLiteral("EditCommon"), edit);
    // Made last, because it takes the host, languages, hook and edit handler built above.
    m_formatEditors = new TFormatEditorWiring(window, *m_host, m_languages, *m_hook, edit);
}

TTagEditorWiring::~TTagEditorWiring() {
    // The options page saves what it changes; this keeps any other change.
    if (m_autoCorrectLoaded && m_autoCorrect.entries() != m_loadedEntries)
        m_autoCorrect.save(operations::TAutoCorrectList::defaultPath(m_dataFolder));
}

void TTagEditorWiring::attachTo(settings::TSettings& options) {
    options.attachAutoCorrect(&m_autoCorrect,
                              operations::TAutoCorrectList::defaultPath(m_dataFolder));
    m_hook->HookAutoCorrect(&options);
}

editors::TFormCommonTag& TTagEditorWiring::commonTagForm() {
    // Made on first use, parented to the window and hooked once; later calls return the same form.
    if (!m_form) {
        m_form = new editors::TFormCommonTag(*m_host, m_languages, &m_window);
        m_form->setBpmCounter([this](QWidget* parent, const QString& path) {
            return m_formatEditors->countBpm(parent, path);
        });
        m_hook->HookAutoCorrect(m_form);
    }
    return *m_form;
}

QList<library::FileHandle> TTagEditorWiring::selectedFiles() {
    return m_window.selectedFiles();
}

library::FileHandle TTagEditorWiring::neighbour(const library::FileHandle& file, int direction) {
    const TFileListModel& model = m_window.currentFiles();
    QList<library::FileHandle> rows;
    // All rows of the current list in display order; editableNeighbour picks the one in the given
    // direction.
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.fileAt(row);
    return editors::editableNeighbour(rows, file, direction);
}

void TTagEditorWiring::select(const library::FileHandle& file) {
    m_window.selectInCurrentList(file);
}

bool TTagEditorWiring::versionValues() {
    return m_window.commonMode();
}

void TTagEditorWiring::apply(const QList<library::FileHandle>& files,
                             const editors::CommonEditSet& edits) {
    m_window.session().runOnSelection(
        QLatin1String(editors::kMassCommonSet), files,
        [&edits](tags::TMP3& file) { return editors::applyCommonEdits(file, edits); });
}

} // namespace app
