#pragma once

#include "testsupport.h"

#include <QFile>

#include <cstdio>
#include <ftw.h>
#include <sys/stat.h>

/// Writes `bytes` to the file named by the raw bytes `path`, which QFile cannot name when
/// they are not valid UTF-8; false when that fails.
inline bool writeRawFile(const QByteArray& path, const QByteArray& bytes) {
    std::FILE* file = std::fopen(path.constData(), "wb");
    if (!file)
        return false;
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file) == size_t(bytes.size());
    return std::fclose(file) == 0 && written;
}

/// A temporary folder as a library copied from an older system leaves it: "Caf\xe9.mp3"
/// (Latin-1), a folder "Alb\xfcm" holding "song.mp3", a name with a line break and an
/// ordinary "plain.mp3", each a copy of a small MP3 fixture.
class OddNamesFolder {
public:
    OddNamesFolder() {
        const QByteArray mp3 = fileBytes(QStringLiteral(VARLO_TEST_DATA "/mpeg/tagged-v1.mp3"));
        m_ok = !mp3.isEmpty() && writeRawFile(raw("Caf\xe9.mp3"), mp3) &&
               ::mkdir(raw("Alb\xfcm").constData(), 0700) == 0 &&
               writeRawFile(raw("Alb\xfcm/song.mp3"), mp3) &&
               writeRawFile(raw("line\nbreak.mp3"), mp3) && writeRawFile(raw("plain.mp3"), mp3);
    }

    /// QTemporaryDir removes through decoded names and so cannot delete these entries; they
    /// are removed here by their bytes first.
    ~OddNamesFolder() {
        const auto removeBelowRoot = [](const char* path, const struct stat*, int, FTW* at) {
            return at->level > 0 ? std::remove(path) : 0;
        };
        ::nftw(QFile::encodeName(path()).constData(), removeBelowRoot, 16, FTW_DEPTH | FTW_PHYS);
    }
    OddNamesFolder(const OddNamesFolder&) = delete;
    OddNamesFolder& operator=(const OddNamesFolder&) = delete;

    bool isValid() const { return m_ok; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    /// The full path of `name` (raw bytes) below the folder.
    QByteArray raw(const QByteArray& name) const { return QFile::encodeName(path()) + '/' + name; }
    /// Whether an entry named by the raw bytes `name` exists.
    bool has(const QByteArray& name) const {
        struct stat info {};
        return ::lstat(raw(name).constData(), &info) == 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};
