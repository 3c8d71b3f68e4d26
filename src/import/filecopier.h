#pragma once

#include "tags/status.h"

#include <QString>

#include <atomic>
#include <functional>

class QFile;

namespace importing {

/// The reads and writes of a copy, replaceable so tests can make one file fail.
class TCopyIo {
public:
    virtual ~TCopyIo() = default;
    virtual qint64 read(QFile& source, char* data, qint64 size);
    virtual qint64 write(QFile& target, const char* data, qint64 size);
};

/// How a copy ended.
enum class CopyResult { Copied, Failed, Stopped, TargetExists };

/// Copies one regular file without ever leaving a half file under the final name: the
/// bytes go to a hidden temporary name in the target folder, are synced to disk and their
/// size checked, and only then is the file renamed to its name, which never replaces
/// anything. With `replace`, an existing target goes to the trash after the verified copy.
/// A stop request or a failure removes the temporary file.
class TFileCopy {
public:
    explicit TFileCopy(TCopyIo* io = nullptr);

    /// Percent done of the current file (0-100), after each block.
    std::function<void(int)> OnCopyProgress;

    CopyResult Execute(const QString& source, const QString& target, bool replace,
                       const std::atomic_bool& stop, QString& error);

private:
    CopyResult copyToTemporary(QFile& source, QFile& temp, qint64 size,
                               const std::atomic_bool& stop, QString& error);

    TCopyIo m_defaultIo;
    TCopyIo* m_io;
};

} // namespace importing
