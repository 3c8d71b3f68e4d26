/*
 * Builds the short list of starting folders shown above the folder tree, and keeps the tree's open
 * folder in view. folderPlaces gathers candidate paths in a fixed order and drops missing and
 * repeated ones. createPlacesList turns each place into a list item that carries its path; a click
 * moves the tree's current index to that path. A second connection waits for the file system model
 * to read the folder holding the tree's current item, and only then scrolls to that item.
 */
#include "folderplaces.h"

#include <QDir>
#include <QFileSystemModel>
#include <QListWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

namespace app {

QList<FolderPlace> folderPlaces(const QString& home, const QString& music, const QString& user,
                                const QStringList& mountRoots) {
    QList<FolderPlace> places;
    const auto add = [&places](const QString& label, const QString& path) {
        // Paths are compared after cleaning, so "/home/u/" and "/home/u" count once and the first
        // label wins. An empty path is dropped before any check.
        const QString clean = QDir::cleanPath(path);
        if (!path.isEmpty() && QFileInfo(clean).isDir() &&
            std::none_of(places.begin(), places.end(),
                         [&](const FolderPlace& place) { return place.path == clean; }))
            places.append({label, clean});
    };
    add(QObject::tr("Home"), home);
    add(QObject::tr("Music"), music);
    for (const QString& root : mountRoots) {
        // A root holding %1 gets the user name, so "/media/%1" with user "u1" reads "/media/u1". A
        // folder that does not exist lists no entries.
        const QDir mounts(root.contains(QLatin1String("%1")) ? root.arg(user) : root);
        for (const QString& name : mounts.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
            add(name, mounts.filePath(name));
    }
    add(QObject::tr("File system"), QDir::rootPath());
    return places;
}

QWidget* createPlacesList(QTreeView* tree, QFileSystemModel* model) {
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("FolderPlaces"));
    const QString user = qEnvironmentVariable("USER");
    for (const FolderPlace& place :
         folderPlaces(QDir::homePath(),
                      QStandardPaths::writableLocation(QStandardPaths::MusicLocation), user)) {
        auto* item = new QListWidgetItem(place.label, list);
        item->setData(Qt::UserRole, place.path);
        item->setToolTip(place.path);
    }
    // The height fits exactly the rows present, so the list never scrolls.
    list->setMaximumHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
    // The tree lists folders as they are read, so the open folder can only be scrolled into
    // view once its parent has been read.
    QObject::connect(
        model, &QFileSystemModel::directoryLoaded, tree, [tree, model](const QString& folder) {
            const QModelIndex current = tree->currentIndex();
            // Only a load of the current item's parent folder matters; other folders loading leave
            // the view alone.
            if (current.isValid() && model->filePath(current.parent()) == folder)
                // The rows arrive after the signal.
                QTimer::singleShot(100, tree, [tree] {
                    tree->scrollTo(tree->currentIndex(), QAbstractItemView::PositionAtCenter);
                });
        });
    QObject::connect(list, &QListWidget::itemClicked, tree, [tree, model](QListWidgetItem* item) {
        // The path kept in the item's user role is looked up in the model, and that node is
        // scrolled to the top.
        const QModelIndex node = model->index(item->data(Qt::UserRole).toString());
        tree->setCurrentIndex(node);
        tree->scrollTo(node, QAbstractItemView::PositionAtTop);
    });
    return list;
}

} // namespace app
