/*
 * Describes every option once, with its name, page, kind, default, range, items and caption, in a
 * table built on first use. clampValue turns any QVariant, whether read from the store or given by
 * a caller, into the canonical form for its kind: a bool, an int within range and step, a string,
 * a QStringList or one bool per item. loadOptions starts from the defaults and overrides them with
 * whatever the store holds under kOptionsWindow. saveOptions clamps each value and converts it to
 * its stored form before writing. Options marked not stored are skipped in both directions.
 */
#include "optionsmodel.h"

#include "optionnames.h"
#include "registrysave.h"

namespace settings {

namespace {

// Extensions uses this list as it is, and FileTypeAssociations appends three types after it, so
// the first seven positions name the same types in both.
const QStringList kFileTypes = {QStringLiteral("MPA"), QStringLiteral("MP1"), QStringLiteral("MP2"),
                                QStringLiteral("MP3"), QStringLiteral("OGG"), QStringLiteral("WAV"),
                                QStringLiteral("WMA")};

const QString kLineBreak = QStringLiteral("\r\n");

// minimum, maximum and step matter only to clampNumber (Spin, Track, Choice); items sets a
// Choice's range and a CheckList's length.
OptionSpec option(const char* name, Page page, Kind kind, QVariant value, int minimum = 0,
                  int maximum = 0, int step = 1, QStringList items = {}) {
    OptionSpec spec;
    spec.name = name;
    spec.page = page;
    spec.kind = kind;
    spec.defaultValue = std::move(value);
    spec.minimum = minimum;
    spec.maximum = maximum;
    spec.step = step;
    spec.items = std::move(items);
    return spec;
}

OptionSpec check(const char* name, Page page, bool value) {
    return option(name, page, Kind::Check, value);
}

OptionSpec edit(const char* name, Page page, const char* value) {
    return option(name, page, Kind::Edit, QString::fromUtf8(value));
}

OptionSpec spin(const char* name, Page page, int value, int minimum, int maximum, int step = 1) {
    return option(name, page, Kind::Spin, value, minimum, maximum, step);
}

// The range 0 to items − 1 keeps a clamped choice a valid item index, e.g. 0 to 3 for four items.
OptionSpec choice(const char* name, Page page, int value, QStringList items) {
    const int last = int(items.size()) - 1;
    return option(name, page, Kind::Choice, value, 0, last, 1, std::move(items));
}

// The single bool is the state of every item; defaultValue expands it to one bool per item.
OptionSpec checkList(const char* name, Page page, bool value, QStringList items) {
    return option(name, page, Kind::CheckList, value, 0, 0, 1, std::move(items));
}

QList<OptionSpec> buildSpecs() {
    using namespace names;
    QList<OptionSpec> specs = {
        check(AutoOpenMRU, Page::General, true),
        check(ScanRecursively, Page::General, true),
        check(DisplayHints, Page::General, true),
        check(HotTracking, Page::General, false),
        check(AlwaysSorting, Page::General, true),
        check(ShowSplashScreenCheckBox, Page::General, true),
        check(chkNetworkVBR, Page::General, false),
        check(RenameBarCheckBox, Page::General, false),
        check(AutoLoadSelectedCheckBox, Page::General, true),
        check(AspectRatioCheckBox, Page::General, true),
        check(ExtendedContextCheckBox, Page::General, true),
        check(CheckBoxShowStartAssistant, Page::General, true),
        check(chkCheckUpdates, Page::General, true),
        option(Language, Page::General, Kind::Key, QString()),
        choice(DoubleClick, Page::General, 0,
               {QStringLiteral("Play"), QStringLiteral("Edit ID3v1"), QStringLiteral("Edit ID3v2"),
                QStringLiteral("Edit displayed ID3")}),
        choice(PlayAction, Page::General, 0,
               {QStringLiteral("Enqueue & Play"), QStringLiteral("Play"), QStringLiteral("Enqueue"),
                QStringLiteral("External")}),
        option(PlayerStartPerc, Page::General, Kind::Track, 0, 0, 100),
        checkList(Extensions, Page::General, true, kFileTypes),

        check(FilenameSpaceToUnderscore, Page::Rename, false),
        check(FilenameLowercase, Page::Rename, false),
        edit(FilenameSeparator, Page::Rename, " - "),
        check(EncodePercent, Page::Rename, false),
        spin(DigitsCount, Page::Rename, 4, 1, 6),
        spin(NumbersStart, Page::Rename, 0, 0, 999999),
        check(UnknownIfEmpty, Page::Rename, false),
        option(lstSeparators, Page::Rename, Kind::ItemList,
               QStringList{QStringLiteral(" - "), QStringLiteral("{"), QStringLiteral("}"),
                           QStringLiteral("["), QStringLiteral("]"), QStringLiteral("("),
                           QStringLiteral(")")}),

        check(UppercaseFirstOnly, Page::TagOptions, false),
        edit(Lowercase, Page::TagOptions, "a in of the on it aka to at vs feat"),
        edit(Uppercase, Page::TagOptions,
             "I ATB UB40 U2 NRG ZZ OMD A1 U96 2XLC JJ BB II ABC AFI USM DJ FC KD MC PM POD REM "
             "DMC TLC XTC"),
        check(CapitalizeTag, Page::TagOptions, true),
        check(CompatibilityModeCheckBox, Page::TagOptions, true),
        check(CombinedEditCheckBox, Page::TagOptions, true),
        check(LeadingZeroCheckBox, Page::TagOptions, true),
        check(PasteOnlyToEmptyFields, Page::TagOptions, true),

        checkList(Troubleshooting, Page::AutoTag, false,
                  {QStringLiteral("Disable underscore conversion"),
                   QStringLiteral("Disable (Comment) extraction"),
                   QStringLiteral("Disable AI force uppercase"),
                   QStringLiteral("Disable !!s removal from the end"),
                   QStringLiteral("Do not remove double spaces")}),

        check(Unsynchronize, Page::Save, false),
        check(ZeroPadding, Page::Save, true),
        spin(PaddingPerc, Page::Save, 50, 10, 100, 10),
        spin(MinPadding, Page::Save, 2, 0, 1024),
        check(AlwaysSave, Page::Save, false),
        check(UndoAfterSave, Page::Save, true),
        check(RetainFileDate, Page::Save, true),
        check(ClearReadOnly, Page::Save, true),
        choice(DupFilesComboBox, Page::Save, 3,
               {QStringLiteral("Skip"), QStringLiteral("Rename"), QStringLiteral("Replace"),
                QStringLiteral("Ask")}),

        check(BrowseWith, Page::Shell, true),
        check(CheckBoxAutoCorrect, Page::AutoCorrect, true),
        check(chkCache, Page::Cache, true),
        check(chkBackgroundSynching, Page::Cache, true),
        checkList(FileTypeAssociations, Page::FileAssociation, false,
                  kFileTypes + QStringList{QStringLiteral("PLS"), QStringLiteral("M3U"),
                                           QStringLiteral("FLS")}),

        edit(TagDBServer, Page::Online, ""),
        edit(FreeDBProxy, Page::Online, ""),
        edit(ProxyServerPort, Page::Online, ""),
        spin(FreeDBTimeout, Page::Online, 10, 0, 1024),
    };
    // Captions are matched to specs by name text; "&" marks the mnemonic letter.
    const std::pair<const char*, const char*> captions[] = {
        {AutoOpenMRU, "&Auto open last used folder"},
        {ScanRecursively, "Scan directories recursively"},
        {DisplayHints, "Display Hints"},
        {HotTracking, "Hot tracking"},
        {AlwaysSorting, "Always remember sorting"},
        {ShowSplashScreenCheckBox, "&Show splash screen"},
        {chkNetworkVBR, "Advanced &VBR calc on network drives"},
        {RenameBarCheckBox, "&Use rename bar for file renaming"},
        {AutoLoadSelectedCheckBox, "Auto load selected folder"},
        {AspectRatioCheckBox, "Keep picture aspect-ratio"},
        {ExtendedContextCheckBox, "Extended Context menu"},
        {CheckBoxShowStartAssistant, "Show start assistant"},
        {chkCheckUpdates, "Check for updates on the web"},
        {Language, "&Language:"},
        {DoubleClick, "On double click:"},
        {PlayAction, "Play:"},
        {PlayerStartPerc, "Internal player starts at:"},
        {Extensions, "Extensions:"},
        {FilenameSpaceToUnderscore, "Space to &underscore"},
        {FilenameLowercase, "&Lowercase"},
        {FilenameSeparator, "Se&parator:"},
        {EncodePercent, "Encode with %"},
        {DigitsCount, "Digits:"},
        {NumbersStart, "Start numbering with:"},
        {UnknownIfEmpty, "Unknown if field is empty"},
        {lstSeparators, "Separators:"},
        {UppercaseFirstOnly, "Capitalize &first word only"},
        {Lowercase, "&lowercase:"},
        {Uppercase, "&UPPERCASE"},
        {CapitalizeTag, "Capitalize tag"},
        {CompatibilityModeCheckBox, "Tag reading compatibility mode"},
        {CombinedEditCheckBox, "Combined format editing"},
        {LeadingZeroCheckBox, "Leading zero in Track #"},
        {PasteOnlyToEmptyFields, "Paste only to empty tag fields"},
        {Troubleshooting, "Troubleshooting:"},
        {Unsynchronize, "Unsynchronize when needed"},
        {ZeroPadding, "Use zero padding"},
        {PaddingPerc, "Tag size grows by:"},
        {MinPadding, "Minimum Tag size:"},
        {AlwaysSave, "Always write ID3 Tag"},
        {UndoAfterSave, "Undo beyond Save"},
        {RetainFileDate, "Retain file date stamp"},
        {ClearReadOnly, "Clear Read-Only flag"},
        {DupFilesComboBox, "Duplicate files:"},
        {BrowseWith, "Browse with Varlo"},
        {CheckBoxAutoCorrect, "Auto correct while you type"},
        {chkCache, "&Use internal Tornel Cache"},
        {chkBackgroundSynching, "&Enable background synchronizing"},
        {FileTypeAssociations, "Associated file types"},
        {TagDBServer, "Tag database server:"},
        {FreeDBProxy, "Proxy server:"},
        {ProxyServerPort, "Proxy port:"},
        {FreeDBTimeout, "Timeout:"}};
    for (OptionSpec& spec : specs) {
        // The string_view comparison compares text, not pointers, so any copy of a name matches.
        for (const auto& [name, caption] : captions)
            if (spec.name == std::string_view(name))
                spec.caption = caption;
        // Every start begins with the standard growth of tags.
        if (spec.name == std::string_view(PaddingPerc))
            spec.stored = false;
        // Only Extensions gets this flag; clampCheckList then turns an all-false list into
        // all-true.
        if (spec.name == std::string_view(Extensions))
            spec.noneCheckedMeansAll = true;
    }
    return specs;
}

QVariant clampNumber(const OptionSpec& spec, const QVariant& value) {
    bool ok = false;
    // Numeric strings such as "42" convert too; anything else falls back to the default.
    const qlonglong number = value.toLongLong(&ok);
    if (!ok)
        return defaultValue(spec);
    const qlonglong bounded = std::clamp<qlonglong>(number, spec.minimum, spec.maximum);
    // The value is rounded to the nearest step counted from minimum, with ties going up. For
    // PaddingPerc (10–100, step 10), 44 gives (34 + 5) / 10 = 3, i.e. 40; 45 gives 50; and 200 is
    // clamped to 100 first, giving 100.
    const qlonglong steps = (bounded - spec.minimum + spec.step / 2) / spec.step;
    // With step 1, step / 2 is 0, so a clamped value passes through unchanged.
    return int(std::min<qlonglong>(spec.minimum + steps * spec.step, spec.maximum));
}

QVariant clampCheckList(const OptionSpec& spec, const QVariant& value) {
    const int count = int(spec.items.size());
    QList<bool> states;
    if (value.typeId() == QMetaType::QString) {
        // A list read from text takes its length from the item count, and a QList<bool> is padded
        // with false or cut to that count.
        states = decodeCheckStates(value.toString(), count);
    } else if (value.canConvert<QList<bool>>()) {
        states = value.value<QList<bool>>();
        states.resize(count, false);
    } else {
        return defaultValue(spec);
    }
    if (spec.noneCheckedMeansAll && !states.contains(true))
        states.fill(true);
    return QVariant::fromValue(states);
}

QVariant clampItemList(const QVariant& value) {
    if (value.typeId() == QMetaType::QString)
        return value.toString().isEmpty() ? QStringList() : value.toString().split(kLineBreak);
    return value.toStringList();
}

bool toBool(const QVariant& value, bool& ok) {
    ok = true;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString();
    // Only exact lowercase "true" and "false" are words. Other text must be an integer: "0" is
    // false and "2" is true, while "True" fails toInt and sets ok to false, so clampValue uses the
    // default.
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    const int number = text.toInt(&ok);
    return number != 0;
}

QVariant storedForm(const OptionSpec& spec, const QVariant& value) {
    switch (spec.kind) {
    case Kind::Check:
        // Stored as 1 or 0; toBool reads both back.
        return value.toBool() ? 1 : 0;
    case Kind::ItemList:
        return value.toStringList().join(kLineBreak);
    case Kind::CheckList:
        return encodeCheckStates(value.value<QList<bool>>());
    default:
        return value;
    }
}

} // namespace

// No option in the table belongs to the "Genre" page.
QStringList pageCaptions() {
    return {QStringLiteral("General"),  QStringLiteral("Rename"),
            QStringLiteral("Genre"),    QStringLiteral("TAG options"),
            QStringLiteral("Auto TAG"), QStringLiteral("Save"),
            QStringLiteral("Shell"),    QStringLiteral("Auto correct"),
            QStringLiteral("Cache"),    QStringLiteral("File Association"),
            QStringLiteral("Online")};
}

const QList<OptionSpec>& optionSpecs() {
    // Built once, on the first call, and never changed afterwards, so pointers returned by
    // findOption stay valid.
    static const QList<OptionSpec> specs = buildSpecs();
    return specs;
}

const OptionSpec* findOption(const QString& name) {
    // Linear and case-sensitive; a miss gives nullptr.
    for (const OptionSpec& spec : optionSpecs())
        if (name == QLatin1String(spec.name))
            return &spec;
    return nullptr;
}

QVariant defaultValue(const OptionSpec& spec) {
    if (spec.kind == Kind::CheckList)
        return QVariant::fromValue(QList<bool>(spec.items.size(), spec.defaultValue.toBool()));
    return spec.defaultValue;
}

OptionValues defaultValues() {
    OptionValues values;
    for (const OptionSpec& spec : optionSpecs())
        values.insert(QLatin1String(spec.name), defaultValue(spec));
    return values;
}

QVariant clampValue(const OptionSpec& spec, const QVariant& value) {
    // A missing value (invalid QVariant) gives the default.
    if (!value.isValid())
        return defaultValue(spec);
    switch (spec.kind) {
    case Kind::Check: {
        bool ok = true;
        const bool flag = toBool(value, ok);
        return ok ? QVariant(flag) : defaultValue(spec);
    }
    case Kind::Edit:
    case Kind::Key:
        // Any value converts to its string form; there is no range to check.
        return value.toString();
    case Kind::Spin:
    case Kind::Track:
    case Kind::Choice:
        return clampNumber(spec, value);
    case Kind::ItemList:
        return clampItemList(value);
    case Kind::CheckList:
        return clampCheckList(spec, value);
    }
    // Reached only for a Kind outside the listed enumerators.
    return defaultValue(spec);
}

QStringList withSeparatorAdded(QStringList separators, const QString& text) {
    // Empty text and exact duplicates are ignored, and a new separator goes at the end.
    if (!text.isEmpty() && !separators.contains(text))
        separators.append(text);
    return separators;
}

QStringList withSeparatorRemoved(QStringList separators, const QString& text) {
    // Removes every equal entry, compared with case.
    separators.removeAll(text);
    return separators;
}

OptionValues loadOptions(const TRegistrySave& store) {
    // Starting from the defaults lets unstored options, and options absent from the store, keep
    // their default values.
    OptionValues values = defaultValues();
    for (const OptionSpec& spec : optionSpecs()) {
        if (!spec.stored)
            continue;
        const auto stored =
            store.readControl(QLatin1String(kOptionsWindow), QLatin1String(spec.name));
        if (stored)
            values.insert(QLatin1String(spec.name), clampValue(spec, *stored));
    }
    return values;
}

void saveOptions(TRegistrySave& store, const OptionValues& values) {
    for (const OptionSpec& spec : optionSpecs()) {
        if (!spec.stored)
            continue;
        // A name missing from values gives an invalid QVariant and therefore the default, so each
        // stored option is written. Clamping first hands storedForm the type it converts: a bool,
        // a QStringList or a QList<bool>.
        const QVariant value = clampValue(spec, values.value(QLatin1String(spec.name)));
        store.writeControl(QLatin1String(kOptionsWindow), QLatin1String(spec.name),
                           storedForm(spec, value));
    }
}

} // namespace settings
