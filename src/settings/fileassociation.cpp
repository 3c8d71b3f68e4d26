/*
 * Makes this program the desktop's default handler for chosen audio and playlist types by editing
 * the user's mimeapps.list through TMimeAppsList, and installs or removes the desktop entry and
 * MIME package that those lines depend on. A static table maps each offered file type to the MIME
 * types it is known by. apply() turns the checked types into MIME types, rewrites each one's
 * default line, then records or drops the replaced line in the QSettings store. The support files
 * are written before any line names the entry and removed only after no line does, while state()
 * reads the list back without changing anything.
 */
#include "fileassociation.h"

#include "browsewith.h"
#include "mimeappslist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace settings {

namespace {

// One row of the table: an offered file type and every MIME type whose default must name this
// program for that type's files to open here.
struct FileTypeMimes {
    const char* fileType;
    QStringList mimes;
};

/// The MIME types by which the desktop knows each type's files. MPA and MP1 files are MPEG
/// audio like MP3; the MIME package below teaches the database their extensions and ".fls".
const QList<FileTypeMimes>& typeTable() {
    // Built once on first use; fileTypes() and state() follow this order, and several rows share
    // audio/mpeg, so associating any of them claims the others too.
    static const QList<FileTypeMimes> table = {
        {"MPA", {QStringLiteral("audio/mpeg")}},
        {"MP1", {QStringLiteral("audio/mpeg")}},
        {"MP2", {QStringLiteral("audio/mp2")}},
        {"MP3", {QStringLiteral("audio/mpeg")}},
        {"OGG", {QStringLiteral("audio/x-vorbis+ogg"), QStringLiteral("audio/ogg")}},
        {"WAV", {QStringLiteral("audio/x-wav")}},
        {"WMA", {QStringLiteral("audio/x-ms-wma")}},
        {"PLS", {QStringLiteral("audio/x-scpls")}},
        {"M3U",
         {QStringLiteral("audio/x-mpegurl"), QStringLiteral("application/vnd.apple.mpegurl")}},
        {"FLS", {QStringLiteral("audio/x-varlo-fls")}},
    };
    return table;
}

const char kMimePackage[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
    "  <mime-type type=\"audio/mpeg\">\n"
    "    <glob pattern=\"*.mpa\"/>\n"
    "    <glob pattern=\"*.mp1\"/>\n"
    "  </mime-type>\n"
    "  <mime-type type=\"audio/x-varlo-fls\">\n"
    "    <comment>Varlo playlist</comment>\n"
    "    <glob pattern=\"*.fls\"/>\n"
    "  </mime-type>\n"
    "</mime-info>\n";

// QSettings reads "/" as a group separator, so the key for "audio/mpeg" is the entry "mpeg" in the
// group "FileAssociationBackups/audio".
const QString kBackupGroup = QStringLiteral("FileAssociationBackups/");
// Stored when the type had no default line; it holds no "=", so isLineFor() rejects it and
// releasing simply removes our line.
const QString kNoBackup = QStringLiteral("none");

// Every MIME type in table order with repeats dropped: "audio/mpeg" from MPA, MP1 and MP3 appears
// once, giving the desktop entry's MimeType list and the set apply() walks.
QStringList allMimeTypes() {
    QStringList mimes;
    for (const FileTypeMimes& row : typeTable())
        for (const QString& mime : row.mimes)
            if (!mimes.contains(mime))
                mimes.append(mime);
    return mimes;
}

bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

// A file that is missing or cannot be opened counts as differing, so the caller goes on to write
// it.
bool fileBytesDiffer(const QString& path, const QByteArray& bytes) {
    QFile existing(path);
    return !existing.open(QIODevice::ReadOnly) || existing.readAll() != bytes;
}

/// Writes `bytes` to `path` through a temporary file, leaving a file already holding them
/// untouched.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* error) {
    if (!fileBytesDiffer(path, bytes))
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(error, QStringLiteral("Cannot create the folder of %1").arg(path));
    // QSaveFile writes beside the target and renames on commit(), so a failed write leaves the old
    // file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

// A file already gone counts as success, so removing twice is harmless.
bool removeIfPresent(const QString& path, QString* error) {
    if (!QFileInfo::exists(path) || QFile::remove(path))
        return true;
    return fail(error, QStringLiteral("Cannot remove %1").arg(path));
}

/// The desktop reads a changed MIME package only after its database is rebuilt; without
/// the tool the known types still work.
void rebuildMimeDatabase() {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (tool.isEmpty())
        return;
    QProcess process;
    // Passes the user's own MIME folder, the one holding the package at mimePackagePath(); the
    // exit status is not checked and the wait is capped at 30 seconds.
    process.start(tool, {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/mime")});
    process.waitForFinished(30000);
}

/// A stored line is put back only when it is still a line for `mime`.
bool isLineFor(const QByteArray& line, const QString& mime) {
    // The key before "=" must equal the MIME type: "audio/mpeg=x.desktop;" passes for
    // "audio/mpeg", while "none", an empty value or a line for another type fails.
    const qsizetype equals = line.indexOf('=');
    return equals > 0 && line.left(equals).trimmed() == mime.toUtf8();
}

} // namespace

QStringList TFileAssociation::fileTypes() {
    QStringList types;
    for (const FileTypeMimes& row : typeTable())
        types.append(QLatin1String(row.fileType));
    return types;
}

QStringList TFileAssociation::mimeTypes(const QString& fileType) {
    for (const FileTypeMimes& row : typeTable())
        if (fileType == QLatin1String(row.fileType))
            return row.mimes;
    return {};
}

// "%f" is the desktop entry field code for one file path; MimeType lists every table type whatever
// is checked, since mimeapps.list decides which are defaults.
QByteArray TFileAssociation::desktopEntryText(const QString& execProgram) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Varlo\n"
                          "GenericName=Music Tag Editor\n"
                          "Comment=Edit the tags and names of music files\n"
                          "Exec=%1 %f\n"
                          "Icon=audio-x-generic\n"
                          "Terminal=false\n"
                          "Categories=AudioVideo;Audio;\n"
                          "MimeType=%2;\n")
        .arg(execProgram, allMimeTypes().join(QLatin1Char(';')))
        .toUtf8();
}

QString TFileAssociation::mimeAppsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/mimeapps.list");
}

QString TFileAssociation::desktopEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
           QLatin1Char('/') + QLatin1String(kDesktopFileName);
}

QString TFileAssociation::mimePackagePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/mime/packages/varlo.xml");
}

TFileAssociation::TFileAssociation(QSettings& backups, QString programPath)
    : m_backups(backups), m_programPath(std::move(programPath)) {}

QString TFileAssociation::backupKey(const QString& mime) const {
    return kBackupGroup + mime;
}

bool TFileAssociation::installSupportFiles(bool wanted, QString* error) {
    if (!wanted) {
        // Checked before removal, because afterwards the file is gone and the rebuild would be
        // skipped.
        const bool hadPackage = QFileInfo::exists(mimePackagePath());
        // The && stops at the first failure, so the package stays when the entry cannot be
        // removed, and `error` holds that first failure.
        const bool removed =
            removeIfPresent(desktopEntryPath(), error) && removeIfPresent(mimePackagePath(), error);
        if (hadPackage)
            rebuildMimeDatabase();
        return removed;
    }
    const QByteArray package(kMimePackage);
    // Compared before writing, since after writeWhole() the bytes always match and the rebuild
    // would never run.
    const bool packageChanged = fileBytesDiffer(mimePackagePath(), package);
    if (!writeWhole(desktopEntryPath(),
                    desktopEntryText(TBrowseWithEntry::execValue(m_programPath)), error) ||
        !writeWhole(mimePackagePath(), package, error))
        return false;
    if (packageChanged)
        rebuildMimeDatabase();
    return true;
}

bool TFileAssociation::apply(const QStringList& checkedTypes, QString* error) {
    QStringList wanted;
    // Unknown type names add nothing; a MIME type shared by two checked types appears twice, which
    // only contains() reads.
    for (const QString& type : checkedTypes)
        wanted += mimeTypes(type);
    // The entry must exist before mimeapps.list names it.
    if (!wanted.isEmpty() && !installSupportFiles(true, error))
        return false;

    const QString path = mimeAppsPath();
    QFile file(path);
    // A missing file is read as empty text; only an existing file that cannot be opened is an
    // error.
    if (file.exists() && !file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray before = file.isOpen() ? file.readAll() : QByteArray();
    file.close();

    TMimeAppsList list(before);
    QList<std::pair<QString, QString>> newBackups;
    QStringList releasedBackups;
    const QByteArray ours(kDesktopFileName);
    // Walks every table MIME type, not just the wanted ones, so that unchecked types that are ours
    // get released.
    for (const QString& mime : allMimeTypes()) {
        const QByteArray key = mime.toUtf8();
        const bool isOurs = list.defaultApplication(key) == ours;
        // A wanted type already ours is left alone, keeping the backup taken when it was first
        // claimed.
        if (wanted.contains(mime) && !isOurs) {
            const QByteArray line = list.defaultLine(key);
            // Example: "audio/ogg=other.desktop;" is stored as is and replaced by
            // "audio/ogg=varlo.desktop;".
            newBackups.append({mime, line.isEmpty() ? kNoBackup : QString::fromUtf8(line)});
            list.setDefaultLine(key, key + '=' + ours + ';');
        } else if (!wanted.contains(mime) && isOurs) {
            // A missing backup reads as empty text and fails isLineFor(), so the line is removed.
            const QByteArray backup = m_backups.value(backupKey(mime)).toString().toUtf8();
            if (isLineFor(backup, mime))
                list.setDefaultLine(key, backup);
            else
                list.removeDefaultLine(key);
            // A removed line releases its backup as well; types naming another program never reach
            // this branch and keep theirs.
            releasedBackups.append(mime);
        }
    }
    // A list left empty goes: it held nothing but ours, most likely created by us.
    if (list.text() != before && !(list.text().isEmpty() ? removeIfPresent(path, error)
                                                         : writeWhole(path, list.text(), error)))
        return false;

    // Backups change only after the list was written, so a failed write leaves them matching the
    // file on disk.
    for (const auto& [mime, line] : newBackups)
        m_backups.setValue(backupKey(mime), line);
    for (const QString& mime : releasedBackups)
        m_backups.remove(backupKey(mime));
    m_backups.sync();
    // Support files go only once nothing is wanted and the list written above no longer names the
    // entry.
    return wanted.isEmpty() ? installSupportFiles(false, error) : true;
}

// A missing or unreadable mimeapps.list reads as empty, so every MIME type shows as
// MimeOwner::None.
QList<MimeAssociation> TFileAssociation::state() const {
    QFile file(mimeAppsPath());
    const TMimeAppsList list(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    QList<MimeAssociation> rows;
    for (const FileTypeMimes& row : typeTable()) {
        for (const QString& mime : row.mimes) {
            const QByteArray application = list.defaultApplication(mime.toUtf8());
            // Only the first application of a line counts:
            // "audio/mpeg=other.desktop;varlo.desktop;" is Other.
            const MimeOwner owner = application.isEmpty()             ? MimeOwner::None
                                    : application == kDesktopFileName ? MimeOwner::Ours
                                                                      : MimeOwner::Other;
            rows.append({QLatin1String(row.fileType), mime, owner,
                         m_backups.value(backupKey(mime)).toString()});
        }
    }
    return rows;
}

} // namespace settings
