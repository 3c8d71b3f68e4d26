// Copy and paste of tags, tag conversion and removal, and selecting files that lack a field.
#include "quickcommands.h"

#include "commandset.h"
#include "filelistmodel.h"
#include "mainwindow.h"
#include "operations/findsession.h"
#include "operations/tagclipboard.h"
#include "pastespecialform.h"
#include "rowselection.h"
#include "tags/audiofile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QTreeView>

namespace app {

namespace {

// The MIME format that a copied tag travels under; both copying and the clipboard-state check test
// for it.
const QString kTagMime = QLatin1String(operations::kTagMimeType);

// Returns nullopt when the clipboard has no data or none in the tag format; otherwise returns
// whatever parseTagJson makes of those bytes.
std::optional<operations::CopiedTag> tagOnClipboard() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kTagMime))
        return std::nullopt;
    return operations::parseTagJson(data->data(kTagMime));
}

/// ID3v1 and ID3v2 tags belong to MPEG files only; Ogg and WMA keep theirs elsewhere.
bool holdsId3(const tags::TMP3& file) {
    return !file.OGG() && !file.WMA();
}

/// Drops every frame and marks the tag for writing, so saving removes it from the file.
void removeId3v2(tags::TMP3& file) {
    // Files that cannot hold ID3 or have no version 2 tag are left untouched, so nothing gets
    // marked for writing.
    if (!holdsId3(file) || !file.Ver2())
        return;
    file.ID3v2().clear();
    file.ID3v2().modified = true;
}

} // namespace

// Registers each quick command's handler under its action name in the window's command set and
// starts following the clipboard; parented to the window, it lives as long as the window.
TQuickCommands::TQuickCommands(TFormMain& window) : QObject(&window), m_window(window) {
    TCommandSet& commands = window.commands();
    commands.setHandler(QStringLiteral("ActionCopyTag"), [this] { copyTag(); });
    commands.setHandler(QStringLiteral("ActionPasteTag"), [this] { pasteTag(); });
    commands.setHandler(QStringLiteral("ActionPasteSpecial"), [this] { pasteSpecial(); });
    commands.setHandler(QStringLiteral("ID3_1_to_2"), [this] {
        // Both conversions run over the selection through the window and report success for each
        // file; WMA and Ogg files pass through unchanged.
        m_window.runOnSelection(QStringLiteral("ID3_1_to_2"), [](tags::TMP3& file) {
            if (holdsId3(file))
                file.CopyID3v1ToID3v2();
            return tags::Status::success();
        });
    });
    commands.setHandler(QStringLiteral("ID3_2_to_1"), [this] {
        m_window.runOnSelection(QStringLiteral("ID3_2_to_1"), [](tags::TMP3& file) {
            if (holdsId3(file))
                file.CopyID3v2ToID3v1();
            return tags::Status::success();
        });
    });
    commands.setHandler(QStringLiteral("ID32Remove"), [this] {
        m_window.runOnSelection(QStringLiteral("ID32Remove"), [](tags::TMP3& file) {
            removeId3v2(file);
            return tags::Status::success();
        });
    });
    // Both remove commands share one handler.
    for (const char* name : {"TagRemove", "CommonRemove"})
        commands.setHandler(QLatin1String(name), [this] { removeTags(); });
    // Pairs each selection command with the field it tests; the init-capture below gives each
    // handler its own copy of that field.
    const std::pair<const char*, operations::MissingField> selections[] = {
        {"SelectWoID31", operations::MissingField::ID3v1},
        {"SelectWoID32", operations::MissingField::ID3v2},
        {"SelectWoArtist", operations::MissingField::Artist},
        {"SelectWoTitle", operations::MissingField::Title},
        {"SelectWoAlbum", operations::MissingField::Album}};
    for (const auto& [name, field] : selections)
        commands.setHandler(QLatin1String(name),
                            [this, field = field] { selectFilesWithout(field); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &TQuickCommands::clipboardChanged);
    // Run once at start so the flag matches a tag already on the clipboard; the signal alone only
    // reports later changes.
    clipboardChanged();
}

void TQuickCommands::copyTag() {
    const QList<library::FileHandle> files = m_window.selectedFiles();
    // Copying needs exactly one selected file; with none or several, the command does nothing.
    if (files.size() != 1)
        return;
    const operations::CopiedTag tag = operations::copyTag(*files.first());
    // setMimeData hands ownership of the data to the clipboard; the plain-text copy lets other
    // programs paste the tag as text.
    auto* data = new QMimeData;
    data->setData(kTagMime, operations::tagJson(tag));
    data->setText(operations::tagText(tag));
    QGuiApplication::clipboard()->setMimeData(data);
}

void TQuickCommands::pasteTag() {
    const std::optional<operations::CopiedTag> tag = tagOnClipboard();
    if (!tag)
        return;
    // Read once before the run, so every selected file pastes under the same rule.
    const bool onlyEmpty = m_window.options().pasteOnlyToEmptyFields();
    m_window.runOnSelection(QStringLiteral("ActionPasteTag"), [&](tags::TMP3& file) {
        operations::pasteTag(file, *tag, onlyEmpty);
        return tags::Status::success();
    });
}

void TQuickCommands::pasteSpecial() {
    const std::optional<operations::CopiedTag> tag = tagOnClipboard();
    const QList<library::FileHandle> files = m_window.selectedFiles();
    if (!tag || files.isEmpty())
        return;
    // With one file, the form shows that file's current tag beside the copied one and reuses the
    // last ticked fields; with several files, it shows no current tag and proposes fields afresh.
    const bool single = files.size() == 1;
    // The proposal follows the focused row's file; when no file lies at that row, it falls back to
    // the first selected file.
    const library::FileHandle focused =
        m_window.currentFiles().fileAt(m_window.currentListView().currentIndex().row());
    const QStringList ticked =
        m_pasteChoice.isEmpty() || !single
            ? operations::proposedPasteFields(focused ? *focused : *files.first(), *tag,
                                              m_window.options().pasteOnlyToEmptyFields())
            : m_pasteChoice;
    TFormPasteSpecial form(
        *tag, single ? std::optional(operations::copyTag(*files.first())) : std::nullopt, ticked,
        &m_window);
    if (form.exec() != QDialog::Accepted)
        return;
    // Stored before the run, so the next single-file Paste special proposes these ticks again.
    m_pasteChoice = form.tickedCodes();
    const QStringList codes = m_pasteChoice;
    m_window.runOnSelection(QStringLiteral("ActionSinglePasteSepcial"), [&](tags::TMP3& file) {
        operations::pasteFields(file, *tag, codes);
        file.setChanged(true); // a paste the user asked for is saved even when nothing differed
        return tags::Status::success();
    });
}

void TQuickCommands::removeTags() {
    // Each file loses the tag it holds: WMA and Ogg files lose their own tag, and any other file
    // loses both ID3v1 and ID3v2.
    m_window.runOnSelection(QStringLiteral("MassCommonRemove"), [](tags::TMP3& file) {
        if (file.WMA()) {
            file.RemoveWmaTag();
        } else if (file.OGG()) {
            file.RemoveOggTag();
        } else {
            file.ClearID3v1();
            removeId3v2(file);
        }
        return tags::Status::success();
    });
}

void TQuickCommands::selectFilesWithout(operations::MissingField field) {
    QTreeView& view = m_window.currentListView();
    TFileListModel& files = m_window.currentFiles();
    // Read once, so the field test uses the same mode for every row.
    const bool commonMode = m_window.commonMode();
    // Rows listed from the tag cache read their files here: with progress and Stop.
    bool stopped = false;
    const QList<int> lacking = operations::rowsWhere(
        TListRows(files, *view.selectionModel()),
        [&](tags::TMP3& file) { return operations::lacksField(file, field, commonMode); },
        m_window.prompter(), QStringLiteral("Select"), stopped);
    // A stopped walk leaves the selection as it was; otherwise the lacking rows replace it in one
    // ClearAndSelect, so an empty result clears the selection.
    if (!stopped)
        view.selectionModel()->select(selectionOfRows(files, lacking),
                                      QItemSelectionModel::ClearAndSelect);
}

void TQuickCommands::clipboardChanged() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const bool hasTag = data && data->hasFormat(kTagMime);
    // Emits only when tag presence really flips, so a clipboard change that leaves it the same
    // tells no one.
    if (hasTag != m_clipboardHasTag) {
        m_clipboardHasTag = hasTag;
        emit clipboardTagChanged();
    }
}

} // namespace app
