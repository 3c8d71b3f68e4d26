/*
 * Holds the static table of every main-window command and the rules that decide when each command
 * is usable. Each row of `kCommands` carries the command's caption, shortcut, dispatcher kind
 * bits, list scope, enable rule, menu path, toolbar and context-menu slot, and its order sets the
 * menu order. `kSteps` adds per-file steps that have no action of their own. The caller fills a
 * `CommandState` snapshot and passes it, together with a row's `EnableRule`, to `availability()`.
 * The routing functions read the same snapshot to choose which editor or remove command a toolbar
 * button or a row double click runs. They build on `formatEditorsFor()` and on `s.commonMode`,
 * `s.selectionOneKind` and `s.displayedVersion`.
 */
#include "commandtable.h"

#include <algorithm>

namespace app {

namespace {

using R = EnableRule;
using T = ToolBarId;

// PerFile (1) | Undoable (2): the dispatcher calls the handler for each selected row that has a
// file, records the file first, and marks it changed only if a field differs afterwards.
constexpr int kPerFileWork = PerFile | Undoable;             // kind 3
// Adding OwnRule (4) gives 7. The format-specific remove rows use it, so they follow the rule in
// their own table row instead of the generic per-file one.
constexpr int kOwnRuleWork = PerFile | Undoable | OwnRule;   // kind 7
// Adding KeepsUnchanged (8) gives 11. Only ActRevert uses it, so the comparison after the handler
// never marks the reverted file changed.
constexpr int kRevert = PerFile | Undoable | KeepsUnchanged; // kind 11
// Scope 0: the command works on no file list at all.
constexpr int kAll = NoList;
// FolderList | SearchList = 3, so the command applies to whichever page is shown.
constexpr int kList = CurrentList;
constexpr int kChanges = ChangesFiles;
// Checkable rows. Radio rows also carry BuiltIn, because the command set switches the mode or tag
// version itself and needs no outside handler.
constexpr int kToggle = Checkable;
constexpr int kToggleOn = Checkable | StartsChecked;
constexpr int kRadio = Checkable | BuiltIn;

// Menu paths use "&" for the accelerator and "/" to nest a submenu, as in kNumbers, kPlayer and
// kUpdates.
const char kFile[] = "&File";
const char kEdit[] = "&Edit";
const char kSelect[] = "Se&lect";
const char kTag[] = "&Tag";
const char kName[] = "File&name";
const char kNumbers[] = "File&name/&Track numbers";
const char kView[] = "&View";
const char kTools[] = "T&ools";
const char kPlayer[] = "T&ools/&Player";
const char kFavourites[] = "Fa&vourites";
const char kHelp[] = "&Help";
const char kUpdates[] = "&Help/&Updates";

// Burning, ripping, encoding, conversion, normalisation, the volume control and the
// external tools (stream recorder, audio cutter, audio recorder) are not part of this
// program, so they have no rows. Rows in menu order; toolbar and context-menu order follow.
const QList<CommandSpec> kCommands = {
    // name, caption, language key, shortcut, kind, scope, rule, menu, toolbar, context, flags
    {"FileOpen", "&Open...", "", "Ctrl+O", PlainCommand, kAll, R::Always, kFile, T::Basic, 0, 0},
    {"FileClose", "&Close", "", "", PlainCommand, FolderList, R::FolderShown, kFile, T::None, 90,
     0},
    {"SaveChanges", "Save ...", "", "Ctrl+S", PlainCommand, kAll, R::CanSave, kFile, T::Basic, 0,
     SeparatorBefore | kChanges},
    {"ActExport", "Export...", "", "", PlainCommand, kList, R::RowSelected, kFile, T::Tools, 0,
     SeparatorBefore},
    {"ActPrintTemplates", "Print", "", "", PlainCommand, kList, R::RowSelected, kFile, T::Tools, 0,
     0},
    {"ActTransferListFiles", "Transfer", "", "", PlainCommand, kList, R::RowSelected, kFile,
     T::None, 0, 0},
    {"ActionImportData", "Import data", "", "", PlainCommand, kAll, R::Always, kFile, T::None, 0,
     0},
    {"FileExit", "E&xit", "", "Ctrl+Q", PlainCommand, kAll, R::Always, kFile, T::None, 0,
     SeparatorBefore},

    {"Undo", "Undo", "", "Ctrl+Z", PlainCommand, kAll, R::CanUndo, kEdit, T::Basic, 0, kChanges},
    // Toolbar buttons that route to the command that fits the selection; first on their
    // toolbar, so a narrow window keeps the way into the editors.
    {"EditTagButton", "Edit tag", "", "", PlainCommand, kList, R::NotWav, "", T::EditTag, 0,
     BuiltIn | kChanges},
    {"RemoveTagButton", "Remove tag", "", "", PlainCommand, kList, R::NotWav, "", T::EditTag, 0,
     BuiltIn | kChanges},
    {"ActionCopyTag", "Copy Tag", "", "", PlainCommand, kList, R::OneSelected, kEdit, T::EditTag, 0,
     SeparatorBefore},
    {"ActionPasteTag", "Paste Tag", "", "", kPerFileWork, kList, R::TagOnClipboard, kEdit,
     T::EditTag, 0, kChanges},
    {"ActionPasteSpecial", "Paste special...", "", "", PlainCommand, kList, R::TagOnClipboard,
     kEdit, T::None, 0, kChanges},
    {"ActFind", "Find...", "", "Ctrl+F", PlainCommand, kList, R::ListHasFiles, kEdit, T::Basic, 0,
     SeparatorBefore},
    {"ActFindNext", "Find next", "", "F3", PlainCommand, kList, R::ListHasFiles, kEdit, T::None, 0,
     0},
    {"ActReplace", "Replace...", "", "Ctrl+H", PlainCommand, kList, R::ListHasFiles, kEdit, T::None,
     0, kChanges},
    {"ActRevert", "Revert", "", "Ctrl+Alt+R", kRevert, kList, R::RowSelected, kEdit, T::None, 80,
     SeparatorBefore | kChanges},
    {"ActRecycle", "Delete", "", "Ctrl+Del", PlainCommand, kList, R::RowSelected, kEdit, T::None,
     81, kChanges},
    {"aMoveUp", "Move Up", "", "Ctrl+Up", PlainCommand, kList, R::RowSelected, kEdit, T::None, 0,
     SeparatorBefore},
    {"aMoveDown", "Move Down", "", "Ctrl+Down", PlainCommand, kList, R::RowSelected, kEdit, T::None,
     0, 0},

    {"SelectAll", "Select All", "", "Ctrl+A", PlainCommand, kList, R::ListHasFiles, kSelect,
     T::None, 0, 0},
    {"SelectionInvert", "Invert selection", "", "Ctrl+Shift+A", PlainCommand, kList,
     R::ListHasFiles, kSelect, T::None, 0, 0},
    {"SelectionClearAct", "Clear selection", "", "", PlainCommand, kList, R::RowSelected, kSelect,
     T::None, 0, 0},
    {"ActSelect", "Special...", "", "Ctrl+Shift+S", PlainCommand, kList, R::ListHasFiles, kSelect,
     T::None, 0, SeparatorBefore},
    {"SelectWoID31", "Select files without ID3v1", "", "", PlainCommand, kList, R::AdvancedTagWork,
     kSelect, T::None, 0, SeparatorBefore},
    {"SelectWoID32", "Select files without ID3v2", "", "", PlainCommand, kList, R::AdvancedTagWork,
     kSelect, T::None, 0, 0},
    {"SelectWoArtist", "Select files without Artist", "", "", PlainCommand, kList, R::ListHasFiles,
     kSelect, T::None, 0, 0},
    {"SelectWoTitle", "Select files without Title", "", "", PlainCommand, kList, R::ListHasFiles,
     kSelect, T::None, 0, 0},
    {"SelectWoAlbum", "Select files without Album", "", "", PlainCommand, kList, R::ListHasFiles,
     kSelect, T::None, 0, 0},

    {"EditTag", "Edit Tag", "", "", PlainCommand, kList, R::EditCommon, kTag, T::None, 20,
     kChanges},
    {"EditCommon", "Edit Tags", "", "", PlainCommand, kList, R::EditTags, kTag, T::None, 21,
     kChanges},
    {"EditID3v1", "Edit ID3v1 Tag", "", "Ctrl+1", PlainCommand, kList, R::EditId3, kTag, T::None,
     22, kChanges},
    {"EditID3v2", "Edit ID3v2 Tag", "", "Ctrl+2", PlainCommand, kList, R::EditId3, kTag, T::None,
     23, kChanges},
    {"EditOgg", "Edit OGG Vorbis Tag", "EditOGGTag", "", PlainCommand, kList, R::EditOgg, kTag,
     T::None, 24, kChanges},
    {"EditWma", "Edit WMA Tag", "EditWMATag", "", PlainCommand, kList, R::EditWma, kTag, T::None,
     25, kChanges},
    {"ActTagCaseEdit", "Edit OGG/WMA Tag", "", "", PlainCommand, kList, R::EditOggOrWma, kTag,
     T::None, 0, kChanges},
    {"TagRemove", "Remove Tag", "", "", PlainCommand, kList, R::EditCommon, kTag, T::None, 50,
     SeparatorBefore | kChanges},
    {"CommonRemove", "Remove Tags", "", "", PlainCommand, kList, R::EditMixed, kTag, T::None, 51,
     kChanges},
    {"ID31Remove", "Remove ID3v1", "", "Ctrl+Shift+1", kOwnRuleWork, kList, R::EditId3, kTag,
     T::None, 52, kChanges},
    {"ID32Remove", "Remove ID3v2", "", "Ctrl+Shift+2", kOwnRuleWork, kList, R::EditId3, kTag,
     T::None, 53, kChanges},
    {"APERemove", "Remove APE", "", "", kOwnRuleWork, kList, R::RemoveApe, kTag, T::None, 54,
     kChanges},
    {"OGGRemove", "Remove OGG", "", "", kOwnRuleWork, kList, R::EditOgg, kTag, T::None, 55,
     kChanges},
    {"WMARemove", "Remove WMA", "", "", kOwnRuleWork, kList, R::EditWma, kTag, T::None, 56,
     kChanges},
    {"ID3_1_to_2", "ID3v1 -> ID3v&2", "", "", kPerFileWork, kList, R::AdvancedTagWork, kTag,
     T::None, 40, SeparatorBefore | kChanges},
    {"ID3_2_to_1", "ID3v2 -> ID3v&1", "", "", kPerFileWork, kList, R::AdvancedTagWork, kTag,
     T::None, 41, kChanges},
    {"ActGenerateTag", "Generate &tag", "", "Ctrl+T", PlainCommand, kList, R::NotWav, kTag,
     T::EditTag, 30, SeparatorBefore | TemplateMenu | kChanges},
    {"ActAutogenerateTag", "&Automatic", "", "", kPerFileWork, kList, R::NotWav, "", T::None, 0,
     InTemplateMenu | kChanges},
    {"ActAutomatic", "Automatic", "", "Ctrl+W", kPerFileWork, kList, R::RowSelected, kTag,
     T::EditTag, 0, kChanges},
    {"SetGenre", "Set Genre", "", "", kPerFileWork, kList, R::RowSelected, kTag, T::EditTag, 0,
     kChanges},
    {"CapitalizeFnFirst", "Capitalize ID3 tag", "", "", kPerFileWork, kList, R::RowSelected, kTag,
     T::None, 0, kChanges},
    {"ActGetTagDBData", "Get TagDB Data", "", "", PlainCommand, kList, R::TagDBLookup, kTag,
     T::Tools, 0, SeparatorBefore | kChanges},

    {"ActRename", "&Rename", "", "Ctrl+R", PlainCommand, kList, R::RowSelected, kName,
     T::EditFilename, 31, TemplateMenu | kChanges},
    {"ActRestructure", "Re&structure", "", "Ctrl+E", PlainCommand, kList, R::RowSelected, kName,
     T::EditFilename, 0, TemplateMenu | kChanges},
    {"ActSwap", "&Swap", "", "Ctrl+J", PlainCommand, kList, R::RowSelected, kName, T::EditFilename,
     32, TemplateMenu | kChanges},
    {"ActExtract", "&Extract", "", "Ctrl+D", PlainCommand, kList, R::RowSelected, kName,
     T::EditFilename, 33, TemplateMenu | kChanges},
    {"QuickRename", "Rename file from ID3 Tag according to settings", "", "", kPerFileWork, kList,
     R::RowSelected, kName, T::None, 0, kChanges},
    {"ActionEditFileName", "Edit Filename", "", "F2", PlainCommand, kList, R::RowSelected, kName,
     T::None, 0, SeparatorBefore | kChanges},
    {"CapitalizeFnEvery", "Capitalize filename", "", "", kPerFileWork, kList, R::RowSelected, kName,
     T::None, 0, kChanges},
    {"UnderscoreToSpace", "Underscore to space", "", "Ctrl+U", kPerFileWork, kList, R::RowSelected,
     kName, T::EditFilename, 0, kChanges},
    {"CorrectMinusDelimiter", "Correct ' - ' separator", "", "", kPerFileWork, kList,
     R::RowSelected, kName, T::None, 0, kChanges},
    {"ActPrepareFilename", "Prepare", "", "", PlainCommand, kList, R::RowSelected, kName, T::None,
     0, kChanges},
    {"ActImportFilename", "Import Filenames", "", "", PlainCommand, kList, R::RowSelected, kName,
     T::None, 0, kChanges},
    {"ActAddNumbers", "Add", "", "", kPerFileWork, kList, R::RowSelected, kNumbers, T::None, 0,
     kChanges},
    {"ActDelNumbers", "Remove", "", "", kPerFileWork, kList, R::RowSelected, kNumbers, T::None, 0,
     kChanges},
    {"ActRepairNameEncoding", "Repair file-name encoding", "RepairNamesTitle", "", PlainCommand,
     FolderList, R::NotScanning, kName, T::None, 0, SeparatorBefore | kChanges},

    {"ModeCommon", "Common mode", "", "", PlainCommand, kAll, R::Always, kView, T::None, 0, kRadio},
    {"ModeAdvanced", "Advanced mode", "", "", PlainCommand, kAll, R::Always, kView, T::None, 0,
     kRadio | StartsChecked},
    {"VersionID3v1", "ID3v&1 only", "", "", PlainCommand, kAll, R::AdvancedView, kView, T::None, 0,
     kRadio | SeparatorBefore},
    {"VersionID3v2", "ID3v&2 only", "", "", PlainCommand, kAll, R::AdvancedView, kView, T::None, 0,
     kRadio},
    {"VersionMixed", "&Mixed mode", "", "", PlainCommand, kAll, R::AdvancedView, kView, T::None, 0,
     kRadio | StartsChecked},
    {"ActShowTreeView", "Folder list", "", "", PlainCommand, kAll, R::Always, kView, T::View, 0,
     kToggleOn | SeparatorBefore},
    {"ActFileSummary", "File summary", "", "", PlainCommand, kAll, R::Always, kView, T::View, 0,
     kToggleOn},
    {"ActFavourites", "Favourites", "", "", PlainCommand, kAll, R::Always, kView, T::View, 0,
     kToggle},
    {"RenameToolbarAct", "Rename bar", "", "", PlainCommand, kAll, R::Always, kView, T::None, 0,
     kToggle | BuiltIn},
    {"ActStatusBar", "Status bar", "", "", PlainCommand, kAll, R::Always, kView, T::None, 0,
     kToggleOn},
    {"ActColumns", "Columns...", "", "", PlainCommand, kList, R::Always, kView, T::View, 0,
     SeparatorBefore},
    {"ActLookAndFeel", "Look and Feel", "", "", PlainCommand, kAll, R::Always, kView, T::None, 0,
     0},
    {"ActRefresh", "Refresh", "", "F5", PlainCommand, FolderList, R::NotScanning, kView, T::Basic,
     0, SeparatorBefore},
    {"ActStopBrowse", "Stop", "", "Esc", PlainCommand, kAll, R::WhileScanning, kView, T::Basic, 0,
     0},

    {"Play", "Play", "", "Ctrl+P", PlainCommand, kList, R::RowSelected, kTools, T::Tools, 1, 0},
    {"ActAddSelectionToPlayList", "Add to playlist", "", "", PlainCommand, kList, R::RowSelected,
     kTools, T::Tools, 2, 0},
    {"InternalPlayerPlay", "Play", "", "", PlainCommand, kAll, R::Always, kPlayer, T::Player, 0, 0},
    {"InternalPlayerPause", "Pause", "", "", PlainCommand, kAll, R::Always, kPlayer, T::Player, 0,
     0},
    {"InternalPlayerStop", "Stop", "", "", PlainCommand, kAll, R::Always, kPlayer, T::Player, 0, 0},
    {"InternalPlayerPreviouse", "Previous", "", "", PlainCommand, kAll, R::Always, kPlayer,
     T::Player, 0, 0},
    {"InternalPlayerNext", "Next", "", "", PlainCommand, kAll, R::Always, kPlayer, T::Player, 0, 0},
    {"InternalPlayerSwichShuffling", "Shuffling", "", "", PlainCommand, kAll, R::Always, kPlayer,
     T::Player, 0, kToggle | SeparatorBefore},
    {"InternalPlayerSwichRepeating", "Repeating", "", "", PlainCommand, kAll, R::Always, kPlayer,
     T::Player, 0, kToggle},
    {"InternalPlayerSwichPreview", "Preview", "", "", PlainCommand, kAll, R::Always, kPlayer,
     T::None, 0, kToggle},
    {"InternalPlayerIntegratedInToolBar", "Integrated in toolbar", "", "", PlainCommand, kAll,
     R::Always, kPlayer, T::None, 0, kToggle | SeparatorBefore},
    {"InternalPLayerIntegratedInFileSummary", "Integrated in User interface", "", "", PlainCommand,
     kAll, R::Always, kPlayer, T::None, 0, kToggle},
    {"ActFindDuplicates", "Find Duplicates", "", "", PlainCommand, kAll, R::Always, kTools,
     T::Tools, 0, SeparatorBefore},
    {"SettingsAct", "Settings", "", "Alt+S", PlainCommand, kAll, R::Always, kTools, T::Tools, 0,
     SeparatorBefore},

    {"ActNewFavourite", "New", "", "", PlainCommand, kAll, R::Always, kFavourites, T::None, 0, 0},
    {"ActTransferFavourite", "Transfer", "", "", PlainCommand, kAll, R::FavouriteSelected,
     kFavourites, T::None, 0, 0},
    {"ActImportFavourite", "Import", "", "", PlainCommand, kAll, R::Always, kFavourites, T::None, 0,
     0},
    {"ActExportFavourite", "Export", "", "", PlainCommand, kAll, R::FavouriteSelected, kFavourites,
     T::None, 0, 0},
    {"ActDeleteFavourite", "Delete", "", "", PlainCommand, kAll, R::FavouriteSelected, kFavourites,
     T::None, 0, kChanges},
    {"ActionFavShowHideIcons", "Show/Hide Icons", "", "", PlainCommand, kAll, R::Always,
     kFavourites, T::None, 0, SeparatorBefore},

    {"HelpContents", "Help", "", "F1", PlainCommand, kAll, R::Always, kHelp, T::None, 0, 0},
    {"ActStartAssistant", "Start assistant", "", "", PlainCommand, kAll, R::Always, kHelp, T::None,
     0, 0},
    {"ActCheckForUpdates", "Check", "", "", PlainCommand, kAll, R::Always, kUpdates, T::None, 0, 0},
    {"ActAbout", "About Varlo", "", "", PlainCommand, kAll, R::Always, kHelp, T::None, 0,
     SeparatorBefore},

    // The view toolbar's button that steps through the tag versions.
    {"ViewModeButton", "Tag version", "", "", PlainCommand, kAll, R::AdvancedView, "", T::View, 0,
     BuiltIn},
};

// Every step uses kind 3. commandKind() searches kCommands first, so a name listed in both lists
// would report the table's kind.
const QList<PerFileStep> kSteps = {
    {"MassSet1", kPerFileWork},
    {"MassSet2", kPerFileWork},
    {"MassSetOgg", kPerFileWork},
    {"MassSetWma", kPerFileWork},
    {"MassCommonSet", kPerFileWork},
    {"MassCommonRemove", kPerFileWork},
    {"ActionSinglePasteSepcial", kPerFileWork},
    {"ActGenerateSingleTag", kPerFileWork},
    {"RenameAct", kPerFileWork},
    {"ActRenameSingleFile", kPerFileWork},
    {"ActSwapSingleFile", kPerFileWork},
    {"ActExtractSingleFile", kPerFileWork},
    {"ActRestructureSingleFile", kPerFileWork},
    {"ActImportFilenameStep", kPerFileWork},
    {"ActGetTagDBSingleData", kPerFileWork},
};

/// The focused file is a WMA, Ogg or other file and not a WAV file.
bool hasTags(FileKind kind) {
    // FileKind::None means there is no focused row or the row has no file, so it counts as
    // untagged along with WAV.
    return kind != FileKind::None && kind != FileKind::Wav;
}

// Ties enabled to visible, so a command under such a rule is never shown disabled and never
// enabled while hidden.
Availability shownWhen(bool visible) {
    return {visible, visible};
}

} // namespace

// The list lives in static storage and is const, so references to it and pointers from
// findCommand() remain valid for the program's lifetime.
const QList<CommandSpec>& commandTable() {
    return kCommands;
}

// Linear, case-sensitive scan that compares the QString with each Latin-1 name and returns the
// first row that matches.
const CommandSpec* findCommand(const QString& name) {
    for (const CommandSpec& spec : kCommands)
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

const QList<PerFileStep>& perFileSteps() {
    return kSteps;
}

// Looks in the command table first, then in the per-file steps. For example, "ActRevert" gives 11,
// "MassSet1" gives 3 and "FileOpen" gives 0. The -1 result keeps an unknown name apart from a
// PlainCommand.
int commandKind(const QString& name) {
    if (const CommandSpec* spec = findCommand(name))
        return spec->kind;
    for (const PerFileStep& step : kSteps)
        if (name == QLatin1String(step.name))
            return step.kind;
    return -1;
}

// Derives shared predicates once, then maps the rule to an {enabled, visible} pair. EditTags is
// the only case that falls back to another rule.
Availability availability(EnableRule rule, const CommandState& s) {
    // A selection only counts when the focused row has a file. For example, 3 selected rows with
    // focused == None gives false.
    const bool selected = s.selectedRows > 0 && s.focused != FileKind::None;
    // An information row such as "No files found" makes rows 1 with firstRowHasFile false, so the
    // list counts as empty.
    const bool listHasFiles = s.rows > 0 && s.firstRowHasFile;
    const bool advanced = !s.commonMode;
    const bool tagged = selected && hasTags(s.focused);
    // The Ogg editor applies only to a focused Ogg file, with Ogg support on, a selection of one
    // kind, and advanced mode. wmaEditor below mirrors this for WMA.
    const bool oggEditor =
        tagged && s.oggEnabled && s.focused == FileKind::Ogg && s.selectionOneKind && advanced;
    const bool wmaEditor =
        tagged && s.wmaEnabled && s.focused == FileKind::Wma && s.selectionOneKind && advanced;
    // Only MPEG itself qualifies here, although oneKind() groups WAV files with MPEG when it sets
    // selectionOneKind.
    const bool mpegOneKind = selected && s.focused == FileKind::Mpeg && s.selectionOneKind;

    switch (rule) {
    case R::Always:
        return {true, true};
    case R::RowSelected:
        return {selected, true};
    case R::TagDBLookup:
        // Visibility depends only on the server setting; the enabled half still follows the
        // selection even while the command is hidden.
        return {selected, s.tagDBServerSet};
    case R::ListHasFiles:
        return {listHasFiles, true};
    case R::OneSelected:
        // Requires exactly one selected row and a focused row with a file; two selected rows give
        // disabled.
        return {s.selectedRows == 1 && selected, true};
    case R::TagOnClipboard:
        return {s.clipboardHasTag && selected, true};
    case R::CanUndo:
        return {s.canUndo, true};
    case R::CanSave:
        // A modified playlist enables saving only while playlist mode is on; otherwise pending
        // changes or the always-save setting decide.
        return {s.hasChanges || s.alwaysSave || (s.playlistMode && s.playlistModified), true};
    case R::WhileScanning:
        return {s.scanning, true};
    case R::NotScanning:
        return {s.folderOpen && !s.scanning, true};
    case R::FolderShown:
        return {s.folderOpen, true};
    case R::FavouriteSelected:
        return {s.favouriteSelected, true};
    case R::EditId3:
        // The command is shown for any tagged focused file in advanced mode, but enabled only for
        // a one-kind MPEG selection. For example, a focused Ogg file in advanced mode leaves it
        // shown but disabled.
        return {mpegOneKind && advanced, tagged && advanced};
    case R::EditOgg:
        return shownWhen(oggEditor);
    case R::EditWma:
        return shownWhen(wmaEditor);
    case R::EditOggOrWma:
        return {oggEditor || wmaEditor, true};
    // Visible for tagged advanced-mode selections where neither the Ogg nor the WMA editor
    // applies. For example, one MP3 and one Ogg, focused on the MP3, give selectionOneKind false,
    // so both editors are false, and with 2 rows it is enabled. Two MP3s show it disabled.
    case R::EditMixed: {
        const bool visible = tagged && !oggEditor && !wmaEditor && advanced;
        return {visible && s.selectedRows >= 2 && !s.selectionOneKind, visible};
    }
    case R::EditTags:
        // Until a format editor exists, the common editor edits what it would.
        if (!s.formatEditorReady && tagged && advanced)
            return {true, true};
        return availability(R::EditMixed, s);
    // Shown and enabled only in common mode with a tagged focused file; advanced mode hides it.
    case R::EditCommon:
        return shownWhen(tagged && s.commonMode);
    // Needs the focused file to carry APE. The command is shown for any tagged kind but enabled
    // only for a one-kind MPEG selection.
    case R::RemoveApe:
        return {mpegOneKind && s.focusedHasApe, tagged && s.focusedHasApe};
    case R::AdvancedTagWork:
        return shownWhen(tagged && advanced);
    // Never disabled; common mode only hides it.
    case R::AdvancedView:
        return {true, advanced};
    // Always shown, enabled when the focused file is tagged. A WAV or missing file leaves it
    // disabled.
    case R::NotWav:
        return {tagged, true};
    // Same result as ListHasFiles.
    case R::TrackButton:
        return {listHasFiles, true};
    }
    // Reached only for a value outside the enumerators, and yields the default: disabled but
    // shown.
    return {};
}

// Returns nothing in common mode or for a selection of several kinds. Every kind other than WMA
// and Ogg, including WAV and None, gets both ID3 editors.
QStringList formatEditorsFor(const CommandState& s) {
    if (s.commonMode || !s.selectionOneKind)
        return {};
    switch (s.focused) {
    case FileKind::Wma:
        return {QStringLiteral("EditWma")};
    case FileKind::Ogg:
        return {QStringLiteral("EditOgg")};
    default:
        return {QStringLiteral("EditID3v1"), QStringLiteral("EditID3v2")};
    }
}

// Common mode always gives EditTag. In advanced mode, EditCommon stands in when no format editor
// applies or formatEditorReady is false. For MPEG, displayedVersion 1 picks EditID3v1, while 2 or
// mixed (3) picks EditID3v2, the last entry.
QString editTagCommandFor(const CommandState& s) {
    if (s.commonMode)
        return QStringLiteral("EditTag");
    const QStringList own = formatEditorsFor(s);
    if (own.isEmpty() || !s.formatEditorReady)
        return QStringLiteral("EditCommon");
    if (own.size() > 1) // MPEG files: the ID3 editor of the displayed version
        return s.displayedVersion == 1 ? own.first() : own.last();
    return own.first();
}

// Unlike editTagCommandFor(), the choice follows the clicked row's own kind and ignores
// selectionOneKind and the focused file. Common mode and a missing format editor are checked
// first, in that order.
QString rowEditCommandFor(const CommandState& s, RowEditChoice choice, FileKind kind,
                          int workVersion) {
    if (s.commonMode)
        return QStringLiteral("EditTag");
    if (!s.formatEditorReady)
        return QStringLiteral("EditCommon");
    switch (kind) {
    case FileKind::Wma:
        return QStringLiteral("EditWma");
    case FileKind::Ogg:
        return QStringLiteral("EditOgg");
    default:
        break;
    }
    // Only an explicit ID3v1 choice, or Displayed with workVersion 1, gives the v1 editor. ID3v2,
    // or Displayed with any other workVersion, falls through to EditID3v2.
    const bool id3v1 =
        choice == RowEditChoice::ID3v1 || (choice == RowEditChoice::Displayed && workVersion == 1);
    return id3v1 ? QStringLiteral("EditID3v1") : QStringLiteral("EditID3v2");
}

// Common mode gives TagRemove and a mixed selection gives CommonRemove. WAV or no focused file
// returns an empty list, so the button runs nothing.
QStringList removeTagCommandsFor(const CommandState& s) {
    if (s.commonMode)
        return {QStringLiteral("TagRemove")};
    if (!s.selectionOneKind)
        return {QStringLiteral("CommonRemove")};
    switch (s.focused) {
    case FileKind::Wma:
        return {QStringLiteral("WMARemove")};
    case FileKind::Ogg:
        return {QStringLiteral("OGGRemove")};
    case FileKind::Wav:
    case FileKind::None:
        return {};
    case FileKind::Mpeg:
        break;
    }
    // For MPEG the displayed version picks the tag. Mixed view (3) returns both removals, ID3v1
    // first.
    if (s.displayedVersion == 1)
        return {QStringLiteral("ID31Remove")};
    if (s.displayedVersion == 2)
        return {QStringLiteral("ID32Remove")};
    return {QStringLiteral("ID31Remove"), QStringLiteral("ID32Remove")};
}

// Maps WAV onto MPEG so the two compare equal, then checks every entry against the first. For
// example, {Mpeg, Wav} is true and {Mpeg, Ogg} is false. An empty list never calls the lambda, so
// first() is not reached and the result is true.
bool oneKind(const QList<FileKind>& kinds) {
    const auto group = [](FileKind kind) { return kind == FileKind::Wav ? FileKind::Mpeg : kind; };
    return std::all_of(kinds.cbegin(), kinds.cend(),
                       [&](FileKind kind) { return group(kind) == group(kinds.first()); });
}

// Maps each toolbar to a fixed object name; ToolBarId::None breaks out and gets an empty QString.
QString toolBarObjectName(ToolBarId id) {
    switch (id) {
    case T::Basic:
        return QStringLiteral("BasicToolBar");
    case T::EditTag:
        return QStringLiteral("EditTagToolBar");
    case T::EditFilename:
        return QStringLiteral("EditFilenameToolBar");
    case T::View:
        return QStringLiteral("ViewToolBar");
    case T::Player:
        return QStringLiteral("PlayerToolBar");
    case T::Tools:
        return QStringLiteral("ToolsToolBar");
    case T::None:
        break;
    }
    return {};
}

// Display titles follow the same mapping, with an empty QString for ToolBarId::None.
QString toolBarTitle(ToolBarId id) {
    switch (id) {
    case T::Basic:
        return QStringLiteral("Basic");
    case T::EditTag:
        return QStringLiteral("Edit tag");
    case T::EditFilename:
        return QStringLiteral("Edit filename");
    case T::View:
        return QStringLiteral("View");
    case T::Player:
        return QStringLiteral("Player");
    case T::Tools:
        return QStringLiteral("Tools");
    case T::None:
        break;
    }
    return {};
}

} // namespace app
