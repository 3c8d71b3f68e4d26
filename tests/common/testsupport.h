#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

/// Skips the current test row when a sample file is missing: the peer samples live beside
/// the checkout and may not be there in every environment.
#define VARLO_REQUIRE_FILE(path)                                                                   \
    do {                                                                                           \
        if (!QFileInfo::exists(path))                                                              \
            QSKIP(qPrintable(QStringLiteral("sample not available: %1").arg(path)));               \
    } while (false)

/// The folder of the peer samples; tests that read it skip when it is absent (a fresh clone).
#define VARLO_REQUIRE_PEERS()                                                                      \
    do {                                                                                           \
        if (!QFileInfo::exists(QStringLiteral(VARLO_PEER_DATA)))                                   \
            QSKIP(qPrintable(QStringLiteral("peer samples not available: %1")                      \
                                 .arg(QStringLiteral(VARLO_PEER_DATA))));                          \
    } while (false)

/// The whole content of a file; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Writes `bytes` to `path`, creating its folder; false when that fails.
inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// A private writable copy of fixtures, removed with the object. Fixtures are named
/// relative to tests/data ("mpeg/cbr.mp3") or by an absolute path.
class ScopedFixtureCopy {
public:
    ScopedFixtureCopy() = default;
    explicit ScopedFixtureCopy(const QString& fixture, const QString& as = {}) {
        m_path = add(fixture, as);
    }
    /// Copies one more fixture into the folder (under `as`, which may hold subfolders) and
    /// returns its path; empty when the copy failed.
    QString add(const QString& fixture, const QString& as = {}) {
        const QString source = QFileInfo(fixture).isAbsolute()
                                   ? fixture
                                   : QStringLiteral(VARLO_TEST_DATA "/") + fixture;
        const QString target = m_dir.filePath(as.isEmpty() ? QFileInfo(fixture).fileName() : as);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            return {};
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        return target;
    }
    /// The first fixture's copy.
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

/// Compares `actual` with the golden file `golden` (relative to tests/data). With
/// VARLO_UPDATE_GOLDEN=1 in the environment the golden file is written instead.
#define VARLO_COMPARE_GOLDEN(actual, golden)                                                       \
    do {                                                                                           \
        const QString goldenPath_ = QStringLiteral(VARLO_TEST_DATA "/") + (golden);                \
        if (qEnvironmentVariableIntValue("VARLO_UPDATE_GOLDEN") == 1)                              \
            QVERIFY(writeBytes(goldenPath_, (actual)));                                            \
        QVERIFY2(QFileInfo::exists(goldenPath_), qPrintable(goldenPath_));                         \
        QCOMPARE(QByteArray(actual), fileBytes(goldenPath_));                                      \
    } while (false)

/// What one run of varlo-cli printed.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

/// Runs varlo-cli with `args` as a script would, waiting at most a minute.
inline CliRun runCli(const QStringList& args) {
    QProcess process;
    process.start(QStringLiteral(VARLO_CLI_PATH), args);
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

namespace testing {

/// Points the settings, cache and data folders into `home`, so that no test reads or writes
/// the user's own.
inline void useHome(const QTemporaryDir& home) {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
}

} // namespace testing
