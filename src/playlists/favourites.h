#pragma once

#include "playlist.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace playlists {

/// One named list of the favourites panel and the fls file it is kept in.
struct TFavourite {
    QString Type = QStringLiteral("Fav");
    /// The fls file in the favourites folder; empty until the list is first written (imported
    /// and dropped lists too, so their source playlist is never written over).
    QString Path;
    std::shared_ptr<TPlayList> List = std::make_shared<TPlayList>();
    bool Modified = false; ///< changed since it was last written
};

/// What reading the favourites folder found.
struct FavouritesLoad {
    QList<TFavourite> favourites;
    QStringList problems; ///< "PATH: message" per list left out and per skipped line
};

/// Reads every fls file (extension in any case) of `folder` in name order, with the entries'
/// missing tags read. Any other file is left alone. A list that cannot be read is left out and
/// named in `problems`, so it is never written over. Safe on any thread; `stopRequested` is
/// polled between files.
FavouritesLoad loadFavourites(const QString& folder,
                              const std::function<bool()>& stopRequested = {});

/// The name a favourite called `name` may take as a file: characters that separate folders or
/// that other systems refuse become "_", leading dots and spaces go, at most 100 characters;
/// "Favourite" when nothing is left.
QString safeFavouriteName(const QString& name);

/// A free fls path inside `folder` for a favourite called `name`: the safe name, followed by
/// " 1", " 2" ... when a file of that name exists or is in `reserved`.
QString newFavouritePath(const QString& folder, const QString& name,
                         const QStringList& reserved = {});

/// The position and maximum of a favourite's limit gauge, in files, seconds or bytes: the
/// maximum is the limit, the position the sum over all entries (existing files, play times or
/// sizes). Both 0 while the limit is off.
struct LimitGauge {
    qint64 maximum = 0;
    qint64 position = 0;
    bool reached() const { return maximum > 0 && position >= maximum; }
};
LimitGauge limitGauge(const TPlayList& list);

/// The favourites: named playlists kept one per fls file in one folder. A list is written
/// back when it changes; a list that was not read from the folder gets a new file there.
class TFavourites {
public:
    explicit TFavourites(QString folder);

    const QString& folder() const { return m_folder; }
    int count() const { return int(m_items.size()); }
    TFavourite& at(int index) { return m_items[index]; }
    const TFavourite& at(int index) const { return m_items.at(index); }
    int indexOf(const TPlayList* list) const;

    /// Appends what a load found, leaving out files already shown.
    void adopt(const FavouritesLoad& load);
    /// A new empty favourite of type "Fav" dated `created`; returns its index.
    int addNew(const QString& name, const QDateTime& created);
    /// Takes `list` as a new favourite (imported or dropped); returns its index. It is marked
    /// changed and gets a file of its own on the next save.
    int addList(std::shared_ptr<TPlayList> list);
    /// Moves the favourite at `from` so that it stands at `to`.
    void move(int from, int to);
    /// Orders the favourites by `less`, keeping equal ones in their order.
    void sort(const std::function<bool(const TFavourite&, const TFavourite&)>& less);
    /// Moves the fls files of the favourites at `indexes` to the trash and drops those
    /// favourites; a file that could not be moved keeps its favourite and is returned.
    QStringList remove(QList<int> indexes);
    /// Moves a favourite's file to the trash (true when it has none); see remove().
    bool trashFile(int index);
    void removeAt(int index) { m_items.removeAt(index); }

    /// Marks a favourite changed and writes it; see save().
    PlaylistWriteResult changed(int index);
    /// Writes one favourite to its file, giving a new one a free file in the folder first.
    PlaylistWriteResult save(int index);
    /// Writes every favourite still marked changed; returns "PATH: message" per failure.
    QStringList saveModified();

private:
    QString m_folder;
    QList<TFavourite> m_items;
};

} // namespace playlists
