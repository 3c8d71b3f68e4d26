/*
 * Writes or removes a per-user desktop entry that offers the program for opening folders and keeps
 * it out of menus. The program path is quoted for the Exec key, then escaped as a string value, in
 * that order. apply() leaves an unchanged entry alone and replaces a changed one through a save
 * file, so a failed write keeps the old file.
 */
#include "browsewith.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace settings {

namespace {

/// Desktop entry string values escape line breaks, TABs and backslashes.
QString escapedValue(QString text) {
    // The backslash is doubled first; doing it later would double the backslashes added for the
    // other characters.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    text.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return text;
}

bool fail(QString* error, const QString& message) {
    // Fills the message only when the caller passed a place for it; it always returns false, so
    // callers can return its result.
    if (error)
        *error = message;
    return false;
}

} // namespace

QString TBrowseWithEntry::entryPath() {
    // The user's applications folder, where desktop entries are looked up.
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
           QLatin1Char('/') + QLatin1String(kFileName);
}

QString TBrowseWithEntry::execArgument(const QString& path) {
    // Inside quotes the Exec syntax reserves ", `, $ and \ (escaped by a backslash); "%"
    // starts a field code and is doubled.
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString TBrowseWithEntry::execValue(const QString& programPath) {
    // Quoting comes before string escaping, so a backslash added by the quoting is doubled again
    // in the file: a$b becomes a\$b, then a\\$b.
    return escapedValue(execArgument(programPath));
}

QString TBrowseWithEntry::entryText(const QString& programPath, const QString& caption) {
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2 %f\n"
                          "MimeType=inode/directory;\n"
                          "NoDisplay=true\n"
                          "Terminal=false\n")
        .arg(escapedValue(caption.isEmpty() ? QStringLiteral("Browse with Varlo") : caption),
             execValue(programPath));
}

bool TBrowseWithEntry::apply(bool enabled, const QString& programPath, const QString& caption,
                             QString* error) {
    const QString path = entryPath();
    if (!enabled) {
        // Disabling succeeds when there is no entry or when it was removed.
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        return fail(error, QStringLiteral("Cannot remove %1").arg(path));
    }
    const QByteArray wanted = entryText(programPath, caption).toUtf8();
    QFile existing(path);
    // An entry whose bytes already match is left untouched, file and time stamp alike.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == wanted)
        return true;
    existing.close();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(error, QStringLiteral("Cannot create the folder of %1").arg(path));
    QSaveFile file(path);
    // A short write or a failed commit discards the save file and keeps the old entry.
    if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() || !file.commit())
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return true;
}

} // namespace settings
