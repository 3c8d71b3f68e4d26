#include "rawfolder.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace library {

namespace {

RawEntry::Kind kindOfMode(mode_t mode) {
    if (S_ISREG(mode))
        return RawEntry::Kind::File;
    if (S_ISDIR(mode))
        return RawEntry::Kind::Folder;
    return RawEntry::Kind::Other;
}

/// Fills kind and isLink from the directory entry, asking the file system only when the
/// entry does not say (some file systems never do) or when it is a link.
void classify(RawEntry& entry, unsigned char type, const QByteArray& path) {
    if (type == DT_REG) {
        entry.kind = RawEntry::Kind::File;
        return;
    }
    if (type == DT_DIR) {
        entry.kind = RawEntry::Kind::Folder;
        return;
    }
    struct stat info {};
    if (type == DT_UNKNOWN) {
        if (::lstat(path.constData(), &info) != 0)
            return;
        if (!S_ISLNK(info.st_mode)) {
            entry.kind = kindOfMode(info.st_mode);
            return;
        }
    } else if (type != DT_LNK) {
        return; // fifos, sockets and devices are never listed
    }
    entry.isLink = true;
    if (::stat(path.constData(), &info) == 0) // a broken link stays Other
        entry.kind = kindOfMode(info.st_mode);
}

/// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 0;
}

/// The character the valid UTF-8 sequence at `at` encodes, with its length in `length`;
/// empty (length 0) when the bytes there are not one. Decoding a single sequence and
/// encoding it back rejects overlong forms and surrogates exactly as the path decoding does.
QString characterAt(const QByteArray& bytes, qsizetype at, int& length) {
    length = sequenceLength(static_cast<unsigned char>(bytes[at]));
    if (length == 0 || at + length > bytes.size()) {
        length = 0;
        return {};
    }
    const QByteArray sequence = bytes.mid(at, length);
    const QString character = QString::fromUtf8(sequence);
    if (character.toUtf8() != sequence) {
        length = 0;
        return {};
    }
    return character;
}

/// The escape of a character that would break a one-line listing or hide a byte; null for
/// every other character.
QLatin1String escapeOf(QChar c) {
    switch (c.unicode()) {
    case '\n':
        return QLatin1String("\\n");
    case '\r':
        return QLatin1String("\\r");
    case '\t':
        return QLatin1String("\\t");
    case '\\':
        return QLatin1String("\\\\");
    default:
        return QLatin1String();
    }
}

} // namespace

QList<RawEntry> rawEntries(const QByteArray& folder) {
    QList<RawEntry> entries;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), ::closedir);
    if (!dir)
        return entries;
    while (const dirent* item = ::readdir(dir.get())) {
        const QByteArray name(item->d_name);
        if (name == "." || name == "..")
            continue;
        RawEntry entry{name};
        classify(entry, item->d_type, rawChildPath(folder, name));
        entries << entry;
    }
    return entries;
}

QByteArray rawChildPath(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

bool isUsableName(const QByteArray& name) {
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QString escapedPath(const QByteArray& path) {
    if (isUsableName(path))
        return escapedPath(QFile::decodeName(path));
    QString text;
    text.reserve(path.size());
    for (qsizetype at = 0; at < path.size();) {
        int length = 0;
        const QString character = characterAt(path, at, length);
        if (length == 0) {
            text += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(path[at]), 2, 16,
                                                QLatin1Char('0'));
            ++at;
        } else {
            text += escapedPath(character);
            at += length;
        }
    }
    return text;
}

QString escapedPath(const QString& path) {
    // Most paths hold nothing to escape; they are returned without a copy.
    const auto needsEscape = [](QChar c) { return !escapeOf(c).isNull(); };
    if (std::none_of(path.begin(), path.end(), needsEscape))
        return path;
    QString text;
    text.reserve(path.size() + 8);
    for (QChar c : path) {
        const QLatin1String escape = escapeOf(c);
        if (escape.isNull())
            text += c;
        else
            text += escape;
    }
    return text;
}

QString unusableNameMessage(const QByteArray& folder, const QByteArray& name) {
    return QStringLiteral("File name is not valid UTF-8: ") +
           escapedPath(rawChildPath(folder, name));
}

} // namespace library
