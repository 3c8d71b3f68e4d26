#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QFileSystemModel;
class QTreeView;
class QWidget;

namespace app {

/// A place the folder tree offers above the whole file system.
struct FolderPlace {
    QString label;
    QString path;
    bool operator==(const FolderPlace&) const = default;
};

/// Home, the Music folder, the mounted removable and network drives (the folders below
/// "/media/USER", "/run/media/USER" and "/mnt", dot folders left out), then the file system's
/// root. Places that do not exist are left out; `mountRoots` replace the three roots in tests.
QList<FolderPlace> folderPlaces(const QString& home, const QString& music, const QString& user,
                                const QStringList& mountRoots = {QStringLiteral("/media/%1"),
                                                                 QStringLiteral("/run/media/%1"),
                                                                 QStringLiteral("/mnt")});

/// A short list of the places of the current user; choosing one selects it in `tree` (which
/// opens it as choosing it in the tree does) and scrolls it into view. The folder selected in
/// the tree is also scrolled into view once the tree has read it.
QWidget* createPlacesList(QTreeView* tree, QFileSystemModel* model);

} // namespace app
