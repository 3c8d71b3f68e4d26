/*
 * Connects the main window's per-format tag editor commands to the editors module, and serves as
 * the host those editors call back into. The constructor registers one handler per kCommands
 * entry, plus one that picks the Ogg or Wma editor by the first selected file.
 * editors::runFormatEditor receives this object and reaches the lists, the edit settings and the
 * session through its methods. Editor windows and the BPM counter are built on first request and
 * kept, parented to the main window. Edits run through the list session's runOnSelection, under a
 * group name taken from the editor kind.
 */
#include "formateditorwiring.h"

#include "commandset.h"
#include "filelistmodel.h"
#include "mainwindow.h"

#include "editors/ui/autocorrecthook.h"
#include "editors/ui/formbpmcounter.h"
#include "editors/ui/formid3v2.h"
#include "operations/listsession.h"
#include "settings/appcontext.h"


namespace app {

namespace {

// Maps a command name to an editor kind; the constructor registers one handler for each pair.
const std::pair<const char*, editors::TagEditor> kCommands[] = {
    {"EditID3v1", editors::TagEditor::Id3v1},
    {"EditID3v2", editors::TagEditor::Id3v2},
    {"EditOgg", editors::TagEditor::Ogg},
    {"EditWma", editors::TagEditor::Wma},
};

} // namespace

TFormatEditorWiring::TFormatEditorWiring(TFormMain& window, editors::TEditorHost& host,
                                         const editors::LanguageList& languages,
                                         editors::TAutoCorrectHook& hook,
                                         std::function<void()> editCommon)
    : QObject(&window), m_window(window), m_host(host), m_languages(languages), m_hook(hook),
      m_editCommon(std::move(editCommon)) {
    for (const auto& [name, editor] : kCommands)
        window.commands().setHandler(QLatin1String(name), [this, editor = editor] {
            // The format editors belong to the advanced mode.
            if (!m_window.session().commonMode())
                editors::runFormatEditor(editor, *this);
        });
    window.commands().setHandler(QStringLiteral("ActTagCaseEdit"), [this] { editOggOrWma(); });
}

TFormatEditorWiring::~TFormatEditorWiring() = default;

editors::TFormBPMCounter& TFormatEditorWiring::bpmCounter() {
    // One counter is shared by all editor windows and is made on first use.
    if (!m_bpm)
        m_bpm = new editors::TFormBPMCounter(m_host, {}, &m_window);
    return *m_bpm;
}

std::optional<QString> TFormatEditorWiring::countBpm(QWidget* parent, const QString& path) {
    editors::TFormBPMCounter& counter = bpmCounter();
    // The counter is moved under the editor window that asks, keeping its window flags, so it
    // shows over that window.
    counter.setParent(parent, counter.windowFlags());
    return counter.CountBPM(path);
}

void TFormatEditorWiring::editOggOrWma() {
    const QList<library::FileHandle> files = selectedFiles();
    // Nothing happens with no selection or a null first handle. Only the first selected file picks
    // the editor, and a file that is neither Ogg nor Wma opens none.
    if (files.isEmpty() || !files.first())
        return;
    if (files.first()->OGG())
        editors::runFormatEditor(editors::TagEditor::Ogg, *this);
    else if (files.first()->WMA())
        editors::runFormatEditor(editors::TagEditor::Wma, *this);
}

QList<library::FileHandle> TFormatEditorWiring::selectedFiles() {
    return m_window.selectedFiles();
}

QList<library::FileHandle> TFormatEditorWiring::listedFiles() {
    const TFileListModel& model = m_window.currentFiles();
    QList<library::FileHandle> rows;
    // Every row of the current page, in shown order.
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.fileAt(row);
    return rows;
}

void TFormatEditorWiring::select(const library::FileHandle& file) {
    m_window.selectInCurrentList(file);
}

bool TFormatEditorWiring::combinedEditing() {
    return m_window.options().combinedEdit();
}

int TFormatEditorWiring::displayedVersion() {
    return m_window.displayedVersion();
}

editors::TFormFormatTag& TFormatEditorWiring::form(editors::TagEditor editor) {
    // The map slot is taken by reference, so assigning the new form stores it for the next call.
    editors::TFormFormatTag*& form = m_forms[editor];
    if (form)
        return *form;
    switch (editor) {
    case editors::TagEditor::Id3v1:
        form = new editors::TFormID3v1(m_host, m_languages, &m_window);
        break;
    case editors::TagEditor::Id3v2:
        form = new editors::TFormID3v2(m_host, m_languages, &m_window);
        break;
    case editors::TagEditor::Ogg:
        form = new editors::TFormEditOGG(m_host, m_languages, &m_window);
        break;
    case editors::TagEditor::Wma:
        form = new editors::TFormEditWMA(m_host, m_languages, &m_window);
        break;
    }
    // Each form counts BPM through countBpm, so all forms share the one counter.
    form->setBpmCounter(
        [this](QWidget* parent, const QString& path) { return countBpm(parent, path); });
    return *form;
}

void TFormatEditorWiring::applyToAll(editors::TagEditor editor,
                                     const QList<library::FileHandle>& files,
                                     const editors::EditorEditSet& edits) {
    // All the files go through one run under the editor's mass group name, and each gets the same
    // edits through applyEditorEdits.
    m_window.session().runOnSelection(editors::massGroupName(editor), files, [&](tags::TMP3& file) {
        return editors::applyEditorEdits(editor, file, edits);
    });
}

void TFormatEditorWiring::applyToOne(editors::TagEditor editor, const library::FileHandle& file,
                                     const editors::EditorEditSet& edits) {
    // A single file takes the same session path, under the single group name and with
    // applySingleEdit.
    m_window.session().runOnSelection(
        editors::singleGroupName(editor), {file},
        [&](tags::TMP3& one) { return editors::applySingleEdit(editor, one, edits); });
}

void TFormatEditorWiring::editCommon() {
    m_editCommon();
}

void TFormatEditorWiring::tellNoFile(const QString& key) {
    // The title is always the application name; key picks the message text from the application
    // context.
    m_window.prompter().inform(m_window.context().text(QStringLiteral("AppName")),
                               m_window.context().text(key));
}

} // namespace app
