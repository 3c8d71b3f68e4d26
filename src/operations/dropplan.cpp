/*
 * Sorts dropped URLs in one pass, in drop order, into one folder or playlist to open, a list of
 * files to append and a count of skipped names.
 */
#include "dropplan.h"

#include <QFileInfo>

namespace operations {

namespace {

bool isPlaylist(const QFileInfo& info) {
    const QString suffix = info.suffix().toLower();
    return suffix == QLatin1String("m3u") || suffix == QLatin1String("pls") ||
           suffix == QLatin1String("fls");
}

} // namespace

DropPlan planDrop(const QList<QUrl>& urls, const QStringList& checkedTypes) {
    DropPlan plan;
    QStringList files;
    int unsupported = 0;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            ++unsupported;
            continue;
        }
        const QFileInfo info(url.toLocalFile());
        // isDir is tested before the extension, so a folder named like a playlist or audio file
        // opens as a folder.
        const bool opens = info.isDir() || (info.isFile() && isPlaylist(info));
        if (opens && plan.open.isEmpty())
            plan.open = info.absoluteFilePath();
        else if (opens)
            ++unsupported;
        else if (info.isFile() && checkedTypes.contains(info.suffix(), Qt::CaseInsensitive))
            files.append(info.absoluteFilePath());
        else
            ++unsupported;
    }
    // Files are appended only when nothing opens; otherwise every collected file joins the skipped
    // count.
    if (plan.open.isEmpty())
        plan.append = files;
    plan.skipped = unsupported + (plan.open.isEmpty() ? 0 : int(files.size()));
    return plan;
}

} // namespace operations
