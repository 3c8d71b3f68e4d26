/*
 * Renames entries whose byte names are not valid UTF-8: the bytes are decoded in a chosen encoding
 * and written again as UTF-8. A report lists each rename, each refusal and each playlist that
 * still holds an old name. NameRepair gathers the report, the targets a dry run has promised, the
 * old names and the playlists it finds. repairNames runs walk once from the cleaned absolute root
 * and then finish, which must come last because it searches the gathered playlists for the
 * gathered old names. walk carries two paths, so a dry run can show where entries would end up
 * without renaming anything.
 */
#include "namerepair.h"

#include "playlists/playlistreader.h"
#include "rawfolder.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace library {

namespace {

// lstat looks at the entry itself, so a link, even a broken one, counts as a taken name.
bool exists(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

/// C1 control characters: what windows-1252's unassigned bytes and latin1's 0x80-0x9F
/// decode to. No one wrote them on purpose, so such a name is left for the user to check.
bool isC1Control(QChar c) {
    return c.unicode() >= 0x80 && c.unicode() <= 0x9F;
}

class NameRepair {
public:
    explicit NameRepair(const NameRepairOptions& options) : m_options(options) {}

    /// `actual` is where the folder is now; `repaired` is its path once every rename is done
    /// (they differ below a folder a dry run would rename).
    void walk(const QByteArray& actual, const QByteArray& repaired);
    NameRepairReport finish();

private:
    std::optional<QByteArray> repairedName(const QByteArray& name) const;
    /// Renames (or in a dry run checks) one entry; true when it has its new name.
    bool rename(const QByteArray& from, const QByteArray& to, const QByteArray& shownTo);
    void fail(const QByteArray& path, const QString& message) {
        m_report.failed << escapedPath(path) + QStringLiteral(": ") + message;
    }

    NameRepairOptions m_options;
    NameRepairReport m_report;
    QSet<QByteArray> m_planned; ///< targets a dry run has already given out
    // The old byte names of renamed entries, searched for in every playlist by finish.
    QList<QByteArray> m_oldNames;
    // Playlists are recorded by their current byte path, so finish can still open them when their
    // own name is not valid UTF-8.
    QList<QByteArray> m_playlists;
};

std::optional<QByteArray> NameRepair::repairedName(const QByteArray& name) const {
    // The bytes are rejected on a decode error, an empty result, a replacement character, a '/'
    // (which would turn the name into a path) or a C1 control character. For example, the byte
    // 0xE9 in windows-1252 decodes to "é" and is returned as the two bytes C3 A9.
    QStringDecoder decoder(m_options.encoding.toLatin1().constData());
    const QString text = decoder.decode(name);
    if (decoder.hasError() || text.isEmpty() || text.contains(QChar::ReplacementCharacter) ||
        text.contains(QLatin1Char('/')) || std::any_of(text.begin(), text.end(), isC1Control))
        return std::nullopt;
    return text.toUtf8();
}

bool NameRepair::rename(const QByteArray& from, const QByteArray& to, const QByteArray& shownTo) {
    if (m_options.dryRun) {
        // m_planned catches two bad names in one folder that decode to the same text: the first is
        // promised the target, and the second is reported as taken.
        if (exists(to) || m_planned.contains(to)) {
            fail(from, QStringLiteral("%1 is taken; not renamed").arg(escapedPath(shownTo)));
            return false;
        }
        m_planned.insert(to);
        return true;
    }
    // RENAME_NOREPLACE makes the check and the rename a single step, so an entry that appears in
    // between is never overwritten.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        fail(from, QStringLiteral("%1 is taken; not renamed").arg(escapedPath(shownTo)));
    else if (errno == EINVAL) // the file system cannot promise not to replace
        fail(from, QStringLiteral("this file system cannot rename without the risk of "
                                  "replacing a file; not renamed"));
    else
        fail(from, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

void NameRepair::walk(const QByteArray& actual, const QByteArray& repaired) {
    QList<RawEntry> entries = rawEntries(actual);
    // Sorting by bytes makes the walk and report order independent of the file system's listing
    // order.
    std::sort(entries.begin(), entries.end(),
              [](const RawEntry& a, const RawEntry& b) { return a.name < b.name; });
    for (const RawEntry& entry : std::as_const(entries)) {
        if (entry.name.startsWith('.'))
            continue;
        QByteArray actualChild = rawChildPath(actual, entry.name);
        QByteArray repairedChild = rawChildPath(repaired, entry.name);
        if (!isUsableName(entry.name)) {
            if (const auto name = repairedName(entry.name)) {
                // The rename uses the real parent path, while the report shows the parent's
                // repaired path. Example: in a dry run, folder "A\xE9" would become "Aé", and a
                // file "b\xE9" inside it is checked on disk as "A\xE9/bé" but shown as "Aé/bé".
                const QByteArray target = rawChildPath(actual, *name);
                const QByteArray shownTarget = rawChildPath(repaired, *name);
                if (rename(actualChild, target, shownTarget)) {
                    m_report.renamed << escapedPath(actualChild) + QStringLiteral(" -> ") +
                                            escapedPath(shownTarget);
                    m_oldNames << entry.name;
                    repairedChild = shownTarget;
                    // After a real rename the entry is reached by its new name; in a dry run it
                    // still lives under its old bytes.
                    if (!m_options.dryRun)
                        actualChild = target;
                }
            } else {
                fail(actualChild, QStringLiteral("name cannot be read as %1; not renamed")
                                      .arg(m_options.encoding));
            }
        }
        // A folder whose rename was refused is still walked under its old name. Linked folders are
        // not followed.
        if (entry.kind == RawEntry::Kind::Folder && !entry.isLink)
            walk(actualChild, repairedChild);
        else if (playlists::isPlaylistFile(QFile::decodeName(entry.name)))
            m_playlists << actualChild;
    }
}

NameRepairReport NameRepair::finish() {
    // With no renames, no playlist needs to be read.
    if (m_oldNames.isEmpty())
        return m_report;
    for (const QByteArray& playlist : std::as_const(m_playlists)) {
        // Opened by its bytes: a dry run leaves a playlist's own bad name as it is.
        QFile file;
        const int handle = ::open(playlist.constData(), O_RDONLY | O_CLOEXEC);
        // When QFile does not take the handle, it is closed here so it is not leaked.
        if (handle < 0 || !file.open(handle, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
            if (handle >= 0)
                ::close(handle);
            continue;
        }
        const QByteArray text = file.readAll();
        // This is a plain byte search, so the old bytes count wherever they appear in the
        // playlist.
        const auto namesOld = [&text](const QByteArray& name) { return text.contains(name); };
        if (std::any_of(m_oldNames.cbegin(), m_oldNames.cend(), namesOld))
            m_report.notes << escapedPath(playlist) +
                                  QStringLiteral(": names a renamed file by its old name; "
                                                 "playlists are not rewritten");
    }
    return m_report;
}

} // namespace

bool isKnownEncoding(const QString& encoding) {
    // An empty name is refused before a decoder is built from it.
    return !encoding.isEmpty() && QStringDecoder(encoding.toLatin1().constData()).isValid();
}

NameRepairReport repairNames(const QString& folder, const NameRepairOptions& options) {
    NameRepair repair(options);
    // The root itself is never renamed, so its actual and repaired paths start out equal.
    const QByteArray root = QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()));
    repair.walk(root, root);
    return repair.finish();
}

} // namespace library
