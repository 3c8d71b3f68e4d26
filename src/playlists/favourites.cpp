/*
 * Keeps the user's favourite playlists, one .fls file each in a folder. loadFavourites reads the
 * folder into a FavouritesLoad, which TFavourites::adopt merges without repeating paths. A
 * favourite with an empty Path has never been written, and its first save picks a free file name
 * made from the list's name. Modified marks lists still to write, and saveModified writes them.
 * remove trashes files and keeps any entry whose file could not be moved.
 */
#include "favourites.h"

#include "operations/trash.h"
#include "playlistlines.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace playlists {

namespace {

const QString kExtension = QStringLiteral(".fls");
constexpr int kMaxNameLength = 100;

bool refusedInName(QChar c) {
    // Control characters and these path and wildcard characters are replaced in names.
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    return c.category() == QChar::Other_Control || kRefused.contains(c);
}

QString withoutLeadingDotsAndSpaces(const QString& name) {
    qsizetype start = 0;
    // Leading dots and whitespace are skipped, so "..  x" becomes "x".
    while (start < name.size() && (name.at(start) == QLatin1Char('.') || name.at(start).isSpace()))
        ++start;
    return name.mid(start);
}

bool isTaken(const QString& path, const QStringList& reserved) {
    // A dangling symlink counts too: writing through it would create a file elsewhere.
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink() || reserved.contains(path);
}

} // namespace

FavouritesLoad loadFavourites(const QString& folder, const std::function<bool()>& stopRequested) {
    FavouritesLoad load;
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*")}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (stopRequested && stopRequested())
            break;
        if (playlistFormatOf(file.fileName()) != PlaylistFormat::Fls)
            continue;
        TFavourite favourite;
        favourite.Path = file.absoluteFilePath();
        const PlaylistReadResult read = favourite.List->LoadFromFile(favourite.Path);
        // Skipped lines are reported as problems while the list is still kept. A failed load
        // reports its status and the list is left out.
        for (const QString& line : read.skippedLines)
            load.problems << favourite.Path + QLatin1Char(':') + line;
        if (!read.status.ok()) {
            load.problems << favourite.Path + QStringLiteral(": ") + read.status.message();
            continue;
        }
        // Type is the first three characters of ListType, e.g. "Fav".
        favourite.Type = favourite.List->ListType.left(3);
        load.favourites << favourite;
    }
    return load;
}

QString safeFavouriteName(const QString& name) {
    QString safe = name;
    for (QChar& c : safe)
        if (refusedInName(c))
            c = QLatin1Char('_');
    // The steps run in order: replace, strip the lead, cut to 100, trim. " .a*b " becomes "a_b".
    // An empty result falls back to "Favourite".
    safe = withoutLeadingDotsAndSpaces(safe).left(kMaxNameLength).trimmed();
    return safe.isEmpty() ? QStringLiteral("Favourite") : safe;
}

QString newFavouritePath(const QString& folder, const QString& name, const QStringList& reserved) {
    const QString base = QDir(folder).filePath(safeFavouriteName(name));
    QString path = base + kExtension;
    // "Mix.fls" taken gives "Mix 1.fls", then "Mix 2.fls". `reserved` also counts paths not yet on
    // disk as taken.
    for (int n = 1; isTaken(path, reserved); ++n)
        path = base + QLatin1Char(' ') + QString::number(n) + kExtension;
    return path;
}

LimitGauge limitGauge(const TPlayList& list) {
    LimitGauge gauge;
    // With limits off, the gauge is returned as default-constructed.
    if (!list.CalcLimitsEnabled)
        return gauge;
    gauge.maximum = limitInBaseUnits(list.limitType, list.Limit);
    for (const PlayListItemPtr& item : list.items()) {
        switch (list.limitType) {
        case LimitType::Files:
            // Files counts only existing entries, while Minutes and MegaBytes add Length and Size
            // of every entry.
            gauge.position += item->Exists ? 1 : 0;
            break;
        case LimitType::Minutes:
            gauge.position += item->Length;
            break;
        case LimitType::MegaBytes:
            gauge.position += item->Size;
            break;
        }
    }
    return gauge;
}

TFavourites::TFavourites(QString folder) : m_folder(std::move(folder)) {}

int TFavourites::indexOf(const TPlayList* list) const {
    for (int i = 0; i < count(); ++i)
        if (m_items.at(i).List.get() == list)
            return i;
    return -1;
}

void TFavourites::adopt(const FavouritesLoad& load) {
    for (const TFavourite& favourite : load.favourites) {
        // Empty paths never match, so favourites not yet written never block a loaded one.
        const bool shown = std::any_of(m_items.cbegin(), m_items.cend(), [&](const TFavourite& f) {
            return !f.Path.isEmpty() && f.Path == favourite.Path;
        });
        if (!shown)
            m_items << favourite;
    }
}

int TFavourites::addNew(const QString& name, const QDateTime& created) {
    auto list = std::make_shared<TPlayList>();
    list->Name = name;
    list->Created = created;
    list->ListType = QStringLiteral("Fav");
    return addList(std::move(list));
}

int TFavourites::addList(std::shared_ptr<TPlayList> list) {
    TFavourite favourite;
    favourite.List = std::move(list);
    // Clearing FileName and setting Modified makes the next saveModified write the list under a
    // new favourites path.
    favourite.List->FileName.clear();
    if (favourite.List->ListType.isEmpty())
        favourite.List->ListType = QStringLiteral("Fav");
    favourite.Type = favourite.List->ListType.left(3);
    favourite.Modified = true;
    m_items << favourite;
    return count() - 1;
}

void TFavourites::move(int from, int to) {
    // Out-of-range indexes are ignored.
    if (from < 0 || from >= count() || to < 0 || to >= count())
        return;
    m_items.move(from, to);
}

QStringList TFavourites::remove(QList<int> indexes) {
    // Indexes are sorted and deduplicated, then removed from the highest down, so each removal
    // leaves the lower indexes valid.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    QStringList failed;
    for (auto it = indexes.crbegin(); it != indexes.crend(); ++it) {
        if (*it < 0 || *it >= count())
            continue;
        if (!trashFile(*it)) {
            failed << m_items.at(*it).Path;
            continue;
        }
        m_items.removeAt(*it);
    }
    return failed;
}

bool TFavourites::trashFile(int index) {
    const QString path = m_items.at(index).Path;
    // Success when there is nothing to trash (no path or no file), or when moveToTrash returns an
    // empty list.
    return path.isEmpty() || !QFileInfo::exists(path) || operations::moveToTrash({path}).isEmpty();
}

void TFavourites::sort(const std::function<bool(const TFavourite&, const TFavourite&)>& less) {
    // The stable sort keeps the current order among favourites that compare equal.
    std::stable_sort(m_items.begin(), m_items.end(), less);
}

PlaylistWriteResult TFavourites::changed(int index) {
    // A change is written at once, not left for saveModified.
    m_items[index].Modified = true;
    return save(index);
}

PlaylistWriteResult TFavourites::save(int index) {
    TFavourite& favourite = m_items[index];
    const bool firstWrite = favourite.Path.isEmpty();
    if (firstWrite) {
        // The folder is made on a list's first write.
        if (!QDir().mkpath(m_folder))
            return {tags::Status::error(tags::ErrorCode::WriteFailed,
                                        QStringLiteral("the folder cannot be made")),
                    {}};
        favourite.Path = newFavouritePath(m_folder, favourite.List->Name);
    }
    PlaylistWriteResult result = favourite.List->SaveToFile(favourite.Path);
    // Modified stays true on failure, so saveModified tries again.
    favourite.Modified = !result.status.ok();
    // A name chosen for a write that failed is not kept: the next try picks a free one again.
    if (favourite.Modified && firstWrite)
        favourite.Path.clear();
    return result;
}

QStringList TFavourites::saveModified() {
    QStringList problems;
    for (int i = 0; i < count(); ++i) {
        // Lists not marked Modified are skipped, and each failure adds one problem line without
        // stopping the rest.
        if (!m_items.at(i).Modified)
            continue;
        const PlaylistWriteResult result = save(i);
        if (!result.status.ok())
            problems << m_items.at(i).Path + QStringLiteral(": ") + result.status.message();
    }
    return problems;
}

} // namespace playlists
