/*
 * Finds, vets, loads and orders the plug-in libraries of one folder. load() lists the folder's
 * "*.so" files in name order, skips paths tried in an earlier call, and passes each new one to
 * tryLibrary(). That method refuses a file others may write before loading it, then loads it with
 * all symbols resolved and checks the interface number, both entry points and the identifier in
 * the information block. Only a library passing every check is recorded, with its category and
 * names, and each refusal is logged and kept with its reason. After each load() or setLanguage()
 * the list is sorted by category, then by name.
 */
#include "plugins.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <algorithm>

// The library fills a block laid out by this program's struct, so a change to that layout stops
// the build here instead of going unnoticed.
static_assert(sizeof(VarloPlugInInfo) == 5640, "the information block has a fixed layout");

namespace settings {

Q_LOGGING_CATEGORY(lcPlugIns, "settings.plugins")

namespace {

/// Why a library may not be loaded at all; empty when it may.
QString refusalBeforeLoading(const QFileInfo& file) {
    if (!file.isFile())
        return QStringLiteral("not a regular file");
    constexpr auto othersWrite = QFile::WriteGroup | QFile::WriteOther;
    if (file.permissions() & othersWrite)
        return QStringLiteral("writable by others");
    if (QFileInfo(file.absolutePath()).permissions() & othersWrite)
        return QStringLiteral("its folder is writable by others");
    return {};
}

} // namespace

// The first byte is the length and the text follows, so at most 255 bytes are read after it. Zero
// bytes inside that length stay in the text. Example: {3, 'a', 'b', 'c'} gives "abc".
QString plugInString(const unsigned char* bytes) {
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
}

QString TPlugIn::displayName(int language) const {
    if (names.isEmpty())
        return {};
    // Any index outside the list, including the default -1, falls back to the first name.
    return language >= 0 && language < names.size() ? names[language] : names.first();
}

TPlugInList::TPlugInList() = default;

// QLibrary's destructor leaves its library loaded, as the list promises.
TPlugInList::~TPlugInList() = default;

QString TPlugInList::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/PlugIns");
}

void TPlugInList::load(const QString& folder, int language) {
    m_language = language;
    const QDir dir(folder);
    // QDir::System also lists special entries, so they get a "not a regular file" refusal instead
    // of being passed over silently.
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*.so")}, QDir::Files | QDir::System, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (m_tried.contains(path))
            continue;
        // The path is recorded before it is tried, so a refused library is not tried again by a
        // later load().
        m_tried.append(path);
        tryLibrary(path);
    }
    sort();
}

void TPlugInList::tryLibrary(const QString& path) {
    const QFileInfo info(path);
    const auto refuse = [&](const QString& reason) {
        qCWarning(lcPlugIns) << "plug-in refused:" << path << reason;
        m_refused.append({info.fileName(), reason});
    };
    if (const QString reason = refusalBeforeLoading(info); !reason.isEmpty())
        return refuse(reason);
    auto library = std::make_unique<QLibrary>(path);
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load())
        return refuse(library->errorString());
    QLibrary& loaded = *library;
    // The library is kept as soon as it is loaded, before any check, because its code has already
    // run. The reference stays valid because the unique_ptr owns the object on the heap.
    m_libraries.push_back(std::move(library));
    // The interface number is a variable, not a function, so it is read through the resolved
    // address.
    const auto* abi = reinterpret_cast<const uint32_t*>(loaded.resolve("VarloPlugInAbi"));
    if (!abi)
        return refuse(QStringLiteral("no VarloPlugInAbi"));
    if (*abi != VARLO_PLUGIN_ABI)
        return refuse(
            QStringLiteral("plug-in interface %1, Varlo has %2").arg(*abi).arg(VARLO_PLUGIN_ABI));
    const auto getInfo =
        reinterpret_cast<VarloGetPlugInInfoFunction>(loaded.resolve("GetPlugInInfo"));
    const auto start = reinterpret_cast<VarloStartPlugInFunction>(loaded.resolve("StartPlugIn"));
    if (!getInfo || !start)
        return refuse(QStringLiteral("no GetPlugInInfo or StartPlugIn"));
    // Zero-initialised, so fields the library leaves unset read as zero; a count of 0 gives no
    // names.
    VarloPlugInInfo block{};
    getInfo(&block);
    if (plugInString(block.identifier) != QLatin1String(VARLO_PLUGIN_IDENTIFIER))
        return refuse(QStringLiteral("not a Varlo plug-in (identifier %1)")
                          .arg(plugInString(block.identifier)));
    TPlugIn plugIn;
    plugIn.path = path;
    plugIn.fileName = info.fileName();
    plugIn.category = block.category;
    // A count past the block's 21 names would read beyond it.
    const int count = std::clamp(block.nameCount, 0, VARLO_PLUGIN_MAX_NAMES);
    for (int i = 0; i < count; ++i)
        plugIn.names.append(plugInString(block.names[i]));
    plugIn.start = start;
    m_plugIns.push_back(std::move(plugIn));
}

void TPlugInList::setLanguage(int language) {
    m_language = language;
    sort();
}

// A stable sort keeps equal entries in load order, which is file-name order within one load().
void TPlugInList::sort() {
    std::stable_sort(m_plugIns.begin(), m_plugIns.end(),
                     [this](const TPlugIn& a, const TPlugIn& b) {
                         if (a.category != b.category)
                             return a.category < b.category;
                         return a.displayName(m_language)
                                    .compare(b.displayName(m_language), Qt::CaseInsensitive) < 0;
                     });
}

// Matches the file name exactly and case-sensitively, and returns the first match.
const TPlugIn* TPlugInList::find(const QString& fileName) const {
    for (const TPlugIn& plugIn : m_plugIns) {
        if (plugIn.fileName == fileName)
            return &plugIn;
    }
    return nullptr;
}

} // namespace settings
