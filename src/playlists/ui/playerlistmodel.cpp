#include "playerlistmodel.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QMimeData>
#include <QPalette>
#include <QUrl>

namespace playlists {

TPlayerListModel::TPlayerListModel(TIPlayerControler& controler, QObject* parent)
    : QAbstractListModel(parent), m_controler(controler) {
    connect(&controler, &TIPlayerControler::listChanged, this, [this] {
        beginResetModel();
        endResetModel();
    });
    const auto repaint = [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {Qt::FontRole});
    };
    connect(&controler, &TIPlayerControler::playStarted, this, repaint);
    connect(&controler, &TIPlayerControler::stopped, this, repaint);
}

QString TPlayerListModel::playTime(qint64 seconds) {
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int TPlayerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_controler.List().Count();
}

QVariant TPlayerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PlayListItemPtr& item = m_controler.List().item(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QString title =
            item->Title.isEmpty() ? QFileInfo(item->FileName).completeBaseName() : item->Title;
        const QString name =
            item->Artist.isEmpty() ? title : item->Artist + QStringLiteral(" - ") + title;
        return QStringLiteral("%1. %2  (%3)")
            .arg(index.row() + 1)
            .arg(name, playTime(item->Length));
    }
    case Qt::ToolTipRole:
        return item->FileName.toHtmlEscaped();
    case Qt::FontRole: {
        QFont font;
        font.setBold(item == m_controler.CurrentItem());
        return font;
    }
    case Qt::ForegroundRole:
        if (!item->Exists)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TPlayerListModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags flags = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    return index.isValid() ? flags | Qt::ItemIsSelectable | Qt::ItemIsEnabled : flags;
}

QStringList TPlayerListModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

bool TPlayerListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                       const QModelIndex&) const {
    return data && data->hasUrls();
}

bool TPlayerListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                    const QModelIndex& parent) {
    if (!data || !data->hasUrls())
        return false;
    QStringList paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    emit filesDropped(paths, parent.isValid() ? parent.row() : row);
    return !paths.isEmpty();
}

} // namespace playlists
