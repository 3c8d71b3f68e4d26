#include "tempfolder.h"

#include <QDir>
#include <QLockFile>

#include <unistd.h>

namespace app {

namespace {

const TTempFolder* s_current = nullptr;

const QString kPrefix = QStringLiteral("VarloTemp-");
const QString kLockName = QStringLiteral(".lock");

/// The template of a new folder, after the folders of killed runs are gone.
QString freshFolderTemplate() {
    const QString root = QDir::tempPath();
    removeStaleTempFolders(root);
    return root + QLatin1Char('/') + kPrefix + QStringLiteral("XXXXXX");
}

bool isStale(const QString& folder) {
    QLockFile lock(QDir(folder).filePath(kLockName));
    // A folder lives as long as its program: only a lock whose process is gone is stale,
    // never an old one.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return false;
    lock.unlock();
    return true;
}

} // namespace

const QStringList& TTempFolder::subfolders() {
    static const QStringList names = {QStringLiteral("ExportPreview"),
                                      QStringLiteral("PrintPreview"), QStringLiteral("Play"),
                                      QStringLiteral("BPMPlay")};
    return names;
}

// A fresh, uniquely named folder each run: nothing of another run or another user can be in
// it, so there is nothing to empty first.
TTempFolder::TTempFolder() : m_dir(freshFolderTemplate()) {
    if (!m_dir.isValid()) {
        qWarning("Varlo: cannot create a temporary folder: %s", qPrintable(m_dir.errorString()));
        return;
    }
    const QDir root(m_dir.path());
    m_lock = std::make_unique<QLockFile>(root.filePath(kLockName));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0))
        qWarning("Varlo: cannot mark %s as in use", qPrintable(root.path()));
    for (const QString& name : subfolders())
        if (!root.mkdir(name))
            qWarning("Varlo: cannot create %s", qPrintable(root.filePath(name)));
    s_current = this;
}

TTempFolder::~TTempFolder() {
    if (s_current == this)
        s_current = nullptr;
}

QString tempFolder() {
    return s_current ? s_current->path() : QString();
}

int removeStaleTempFolders(const QString& root) {
    int removed = 0;
    const QFileInfoList folders = QDir(root).entryInfoList(
        {kPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        if (folder.isSymLink() || folder.ownerId() != ::getuid() ||
            !QFileInfo::exists(QDir(folder.filePath()).filePath(kLockName)))
            continue;
        if (isStale(folder.filePath()) && QDir(folder.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace app
