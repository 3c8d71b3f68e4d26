/*
 * Gives each option's value name a single inline constexpr definition, shared by every translation
 * unit. The option table, and loading and saving, compare these texts, as const char* through
 * std::string_view or QLatin1String, against the case-sensitive store keys. Each name is spelled
 * exactly as the store holds it, including the "chk" and "lst" prefixes and the names ending in
 * CheckBox or ComboBox. The comments group them by the options page that shows them.
 */
#pragma once

/// Value names of the options, one constant each: the store's keys are case-sensitive, so
/// every reader and writer spells a name through these.
namespace settings::names {

// General
inline constexpr char AutoOpenMRU[] = "AutoOpenMRU";
inline constexpr char ScanRecursively[] = "ScanRecursively";
inline constexpr char DisplayHints[] = "DisplayHints";
inline constexpr char HotTracking[] = "HotTracking";
inline constexpr char AlwaysSorting[] = "AlwaysSorting";
inline constexpr char ShowSplashScreenCheckBox[] = "ShowSplashScreenCheckBox";
inline constexpr char chkNetworkVBR[] = "chkNetworkVBR";
inline constexpr char RenameBarCheckBox[] = "RenameBarCheckBox";
inline constexpr char AutoLoadSelectedCheckBox[] = "AutoLoadSelectedCheckBox";
inline constexpr char AspectRatioCheckBox[] = "AspectRatioCheckBox";
inline constexpr char ExtendedContextCheckBox[] = "ExtendedContextCheckBox";
inline constexpr char CheckBoxShowStartAssistant[] = "CheckBoxShowStartAssistant";
inline constexpr char chkCheckUpdates[] = "chkCheckUpdates";
// Held as a Key option whose default is an empty string; it is stored as plain text without range
// checks.
inline constexpr char Language[] = "Language";
inline constexpr char DoubleClick[] = "DoubleClick";
inline constexpr char PlayAction[] = "PlayAction";
inline constexpr char PlayerStartPerc[] = "PlayerStartPerc";
// A check list over the seven audio file types; a list with nothing checked is read back as all
// checked.
inline constexpr char Extensions[] = "Extensions";
// Rename
inline constexpr char FilenameSpaceToUnderscore[] = "FilenameSpaceToUnderscore";
inline constexpr char FilenameLowercase[] = "FilenameLowercase";
inline constexpr char FilenameSeparator[] = "FilenameSeparator";
inline constexpr char EncodePercent[] = "EncodePercent";
inline constexpr char DigitsCount[] = "DigitsCount";
inline constexpr char NumbersStart[] = "NumbersStart";
inline constexpr char UnknownIfEmpty[] = "UnknownIfEmpty";
// An item list; the store holds its items joined with CR LF.
inline constexpr char lstSeparators[] = "lstSeparators";
// TAG options
inline constexpr char UppercaseFirstOnly[] = "UppercaseFirstOnly";
inline constexpr char Lowercase[] = "Lowercase";
inline constexpr char Uppercase[] = "Uppercase";
inline constexpr char CapitalizeTag[] = "CapitalizeTag";
inline constexpr char CompatibilityModeCheckBox[] = "CompatibilityModeCheckBox";
inline constexpr char CombinedEditCheckBox[] = "CombinedEditCheckBox";
inline constexpr char LeadingZeroCheckBox[] = "LeadingZeroCheckBox";
inline constexpr char PasteOnlyToEmptyFields[] = "PasteOnlyToEmptyFields";
// Auto TAG
inline constexpr char Troubleshooting[] = "Troubleshooting";
// Save
inline constexpr char Unsynchronize[] = "Unsynchronize";
inline constexpr char ZeroPadding[] = "ZeroPadding";
// Left out of loading and saving, so it starts each run at its default.
inline constexpr char PaddingPerc[] = "PaddingPerc";
inline constexpr char MinPadding[] = "MinPadding";
inline constexpr char AlwaysSave[] = "AlwaysSave";
inline constexpr char UndoAfterSave[] = "UndoAfterSave";
inline constexpr char RetainFileDate[] = "RetainFileDate";
inline constexpr char ClearReadOnly[] = "ClearReadOnly";
inline constexpr char DupFilesComboBox[] = "DupFilesComboBox";
// Shell, Auto correct, Cache, File Association
inline constexpr char BrowseWith[] = "BrowseWith";
inline constexpr char CheckBoxAutoCorrect[] = "CheckBoxAutoCorrect";
inline constexpr char chkCache[] = "chkCache";
inline constexpr char chkBackgroundSynching[] = "chkBackgroundSynching";
// The seven audio types followed by three more, all unchecked by default.
inline constexpr char FileTypeAssociations[] = "FileTypeAssociations";
// Online
inline constexpr char TagDBServer[] = "TagDBServer";
inline constexpr char FreeDBProxy[] = "FreeDBProxy";
// An edit field rather than a spin box, so any text is accepted.
inline constexpr char ProxyServerPort[] = "ProxyServerPort";
// A spin value from 0 to 1024 with a default of 10.
inline constexpr char FreeDBTimeout[] = "FreeDBTimeout";

} // namespace settings::names
