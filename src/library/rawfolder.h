#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace library {

/// One entry of a folder as the file system names it: the name is the stored bytes, which
/// need not be valid text (a Latin-1 name copied from an older system).
struct RawEntry {
    enum class Kind { File, Folder, Other };
    QByteArray name;
    Kind kind = Kind::Other; ///< what the entry is, or what it links to
    bool isLink = false;     ///< a symbolic link (its kind is that of its target)
};

/// The entries of `folder` (a path in file-system bytes), without "." and "..", in the file
/// system's order; empty when the folder cannot be read. QDir decodes every name and hands
/// out a path that no longer opens the file when the name is not valid UTF-8, so walks that
/// must see such names read the folder here.
QList<RawEntry> rawEntries(const QByteArray& folder);

/// `folder` + "/" + `name`, in bytes.
QByteArray rawChildPath(const QByteArray& folder, const QByteArray& name);

/// True when a path built from the decoded name opens the same entry: decoding the bytes
/// and encoding them again gives the same bytes.
bool isUsableName(const QByteArray& name);

/// A path shown on one line: bytes that are not valid UTF-8 as \xNN, and line breaks, tabs
/// and backslashes as \n, \r, \t and \\, so a reader can tell every byte of the name.
QString escapedPath(const QByteArray& path);
QString escapedPath(const QString& path);

/// "File name is not valid UTF-8: FOLDER/NAME" for an entry that isUsableName() refuses.
QString unusableNameMessage(const QByteArray& folder, const QByteArray& name);

} // namespace library
