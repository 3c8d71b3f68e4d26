/*
 * Holds the main window's remembered options, recent-file list and column layouts, and moves them
 * to and from a TRegistrySave store. One table of OptionSpec rows, built once, gives each value's
 * name, kind, default and range; the constructor fills defaults from it, setValue() clamps through
 * it, and load() and save() use it to name stored values. Folder values get defaults computed from
 * the user's folders, refilled whenever they are empty. load() starts from defaults, so values
 * absent from the store never keep earlier contents.
 */
#include "mainwindowstate.h"

#include "registrysave.h"

#include <QDir>
#include <QStandardPaths>

#include <limits>

namespace settings {

namespace {

using namespace windownames;

constexpr int kMaxInt = std::numeric_limits<int>::max();

/// Red 220, green 228, blue 227 with red in the low byte.
constexpr int kDefaultListColour = 220 | 228 << 8 | 227 << 16;

const char* const kFolderNames[] = {
    LastUsedFolderGlobal, LastUsedFolderPicture, LastUsedFolderImport,
    LastUsedFolderExport, LastUsedFolderSound,   LastUsedFolderConvert,
    LastUsedFolderEncode, LastUsedFolderRip,     LastUsedFolderTemplate};

const char* const kColumnLists[] = {LFolder, LSearch, LBurntFiles};

// Builds one table row; minimum and maximum are passed only for Spin rows, the others keep 0.
OptionSpec value(const char* name, Kind kind, QVariant defaultValue, int minimum = 0,
                 int maximum = 0) {
    OptionSpec spec;
    spec.name = name;
    spec.kind = kind;
    spec.defaultValue = std::move(defaultValue);
    spec.minimum = minimum;
    spec.maximum = maximum;
    return spec;
}

OptionSpec flag(const char* name, bool defaultValue) {
    return value(name, Kind::Check, defaultValue);
}

OptionSpec number(const char* name, QVariant defaultValue, int minimum, int maximum) {
    return value(name, Kind::Spin, std::move(defaultValue), minimum, maximum);
}

OptionSpec text(const char* name, const QString& byDefault = {}) {
    return value(name, Kind::Edit, byDefault);
}

// This order is the order save() writes in; an invalid QVariant default means the value stays
// unset until stored.
QList<OptionSpec> buildSpecs() {
    QList<OptionSpec> specs = {
        flag(ShowFolders, true),
        flag(ShowRename, false),
        flag(ShowFileSummary, false),
        flag(ShowFavourites, true),
        // Template selections: unknown until stored, the template menus keep theirs.
        number(Rename, QVariant(), -1, kMaxInt),
        number(Restructure, QVariant(), -1, kMaxInt),
        number(Swap, QVariant(), -1, kMaxInt),
        number(GenerateTag, QVariant(), -1, kMaxInt),
        number(WorkMode, 3, 1, 3),
        // Defaults to the work mode once that is known (see load()).
        number(LatestWorkMode, 3, 1, 3),
        flag(CommonMode, false),
        number(DisplayMode, 1, 0, kMaxInt),
        flag(SplashScreen, true),
        number(SetGenre, 0, 0, 255),
        // The names of the selected templates; empty runs each operation's first template.
        text(DefaultTemplateRestructure),
        text(DefaultTemplateRename),
        text(DefaultTemplateGenerate),
        text(DefaultTemplateSwap),
        text(DefaultTemplateExtract),
        text(QuickRenameScheme),
        flag(ShowChangeWarningDialog, true),
        number(ListViewCustomColor, kDefaultListColour, 0, 0xFFFFFF),
        text(LastUsedTheme),
        number(ShowPlayerImage, 1, 0, 1),
        number(ShowPlayerPlaylist, 1, 0, 1),
        flag(PlayerShuffling, false),
        flag(PlayerRepeating, false),
        flag(PlayerPreview, false),
        flag(PlayerInToolbar, false),
        flag(PlayerInFileSummary, true),
        number(PlayerMode, -1, -1, kMaxInt),
        flag(RegistryDataExist, false),
        text(SearchLastSeletedPath),
        flag(FavouritesTimeColumnVisible, true),
        flag(FavouritesSizeColumnVisible, true),
        number(FavouritesTitleView, 0, 0, kMaxInt),
        flag(StatusBar, true),
        flag(FavouritesByNameAscending, true),
        flag(FavouritesByTimeAscending, true),
        flag(FavouritesShowIcons, false),
        flag(FavouritesShowRippedCD, false),
        number(SortColumn, -1, -1, kMaxInt),
        flag(SortDescending, false),
    };
    // Folder rows get empty defaults here; fillEmptyFolders() supplies the real ones.
    for (const char* folder : kFolderNames)
        specs.append(text(folder));
    return specs;
}

/// The default of a folder value: it depends on the user's folders, so it is not in the table.
QString defaultFolder(const QString& name) {
    if (name == QLatin1String(LastUsedFolderTemplate))
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
               QStringLiteral("/Template");
    if (name == QLatin1String(SearchLastSeletedPath))
        return QDir::homePath();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A documents folder that does not exist falls back to the home folder.
    return QDir(documents).exists() ? documents : QDir::homePath();
}

// Stored names carry the kind as a prefix: the Check row "StatusBar" is stored as "B:StatusBar", a
// Spin row takes "I:", anything else "S:".
QString typedName(const OptionSpec& spec) {
    const char* letter = spec.kind == Kind::Check ? "B:" : spec.kind == Kind::Spin ? "I:" : "S:";
    return QLatin1String(letter) + QLatin1String(spec.name);
}

// Two-digit entry number: entry 3 gives "MRU03".
QString mruName(int entry) {
    return QStringLiteral("MRU%1").arg(entry, 2, 10, QLatin1Char('0'));
}

} // namespace

const QList<OptionSpec>& mainWindowValueSpecs() {
    static const QList<OptionSpec> specs = buildSpecs();
    return specs;
}

// Rows with no valid default, such as the template selections, are left out of m_values.
TMainWindowState::TMainWindowState() {
    for (const OptionSpec& spec : mainWindowValueSpecs())
        if (spec.defaultValue.isValid())
            m_values.insert(QLatin1String(spec.name), spec.defaultValue);
    fillEmptyFolders();
}

bool TMainWindowState::setValue(const QString& name, const QVariant& value) {
    for (const OptionSpec& spec : mainWindowValueSpecs()) {
        if (name != QLatin1String(spec.name))
            continue;
        // When clamping yields no valid value the name is dropped from m_values rather than
        // stored.
        const QVariant clamped = clampValue(spec, value);
        if (clamped.isValid())
            m_values.insert(name, clamped);
        else
            m_values.remove(name);
        // Refilled after every change, so clearing a folder value brings back its default instead
        // of an empty path.
        fillEmptyFolders();
        return true;
    }
    // Names outside the table are refused and leave the state unchanged.
    return false;
}

void TMainWindowState::setColumnLayout(const QString& list, const QString& layout) {
    m_columnLayouts.insert(list, layout);
}

// The search path is handled apart because it is a text row but not in kFolderNames.
void TMainWindowState::fillEmptyFolders() {
    for (const char* name : kFolderNames)
        if (text(name).isEmpty())
            m_values.insert(QLatin1String(name), defaultFolder(QLatin1String(name)));
    if (text(SearchLastSeletedPath).isEmpty())
        m_values.insert(QLatin1String(SearchLastSeletedPath),
                        defaultFolder(QLatin1String(SearchLastSeletedPath)));
}

void TMainWindowState::load(const TRegistrySave& store) {
    *this = TMainWindowState();
    for (const OptionSpec& spec : mainWindowValueSpecs()) {
        QVariant stored;
        // Stored values go through setValue(), so they are clamped like any other.
        if (store.ReadValue(typedName(spec), stored))
            setValue(QLatin1String(spec.name), stored);
    }
    QVariant latest;
    // Checked in the store, not in m_values, because m_values already holds the table default 3 by
    // now.
    if (!store.ReadValue(QStringLiteral("I:") + QLatin1String(LatestWorkMode), latest))
        m_values.insert(QLatin1String(LatestWorkMode), workMode());
    // Oldest first, each at the top, so that entry 0 ends up first.
    for (int entry = kMruSlots - 1; entry >= 0; --entry) {
        QVariant path;
        if (store.ReadValue(QStringLiteral("S:") + mruName(entry), path))
            m_recent.add(path.toString());
    }
    // A list with no stored layout keeps none, and save() writes back only the lists it holds.
    for (const char* list : kColumnLists) {
        const auto layout = store.readControl(QLatin1String(kWindowName), QLatin1String(list));
        if (layout)
            m_columnLayouts.insert(QLatin1String(list), layout->toString());
    }
}

bool TMainWindowState::save(TRegistrySave& store) const {
    // Each write's result is combined with &=, so one failure makes the result false while the
    // rest are still written.
    bool ok = true;
    const QStringList recent = m_recent.paths();
    for (int entry = 0; entry < kMruSlots; ++entry) {
        // Entries beyond the list are removed, or a shortened list would grow back.
        if (entry < recent.size())
            ok &= store.WriteValue(QStringLiteral("S:") + mruName(entry), recent[entry]);
        else
            store.RemoveValue(mruName(entry));
    }
    for (const OptionSpec& spec : mainWindowValueSpecs()) {
        const QVariant current = value(QLatin1String(spec.name));
        if (current.isValid())
            ok &= store.WriteValue(typedName(spec), current);
    }
    // Written as true on every save, whatever the option held.
    ok &= store.WriteValue(QStringLiteral("B:") + QLatin1String(RegistryDataExist), true);
    for (auto it = m_columnLayouts.cbegin(); it != m_columnLayouts.cend(); ++it)
        ok &= store.writeControl(QLatin1String(kWindowName), it.key(), it.value());
    return ok;
}

} // namespace settings
