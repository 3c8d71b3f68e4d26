/*
 * Runs one plug-in over a selection through a table of callbacks. Null handles are dropped, each
 * file is copied as a snapshot, and each is wrapped in a VarloFile whose pointer the plug-in gets
 * along with kFileApi. After the single call, every file that differs from its snapshot receives
 * an undo entry, all inside one undo group, and is marked changed. Its row is then redrawn.
 */
#include "pluginrun.h"

#include "tags/audiofile.h"
#include "tags/audiofilecompare.h"
#include "undolist.h"

#include <QFileInfo>

#include <cstring>

/// The handle a plug-in holds for a file during one call.
struct VarloFile {
    tags::TMP3* file;
};

namespace operations {

namespace {

// Returns the full UTF-8 length even when the text is cut, so callers can spot truncation.
// "abcdef" into a 4-byte buffer writes "abc" and a NUL and returns 6. A null buffer or size 0
// writes nothing.
int32_t copyOut(const QString& text, char* buffer, int32_t bufferSize) {
    const QByteArray bytes = text.toUtf8();
    if (buffer && bufferSize > 0) {
        const int32_t n = std::min<int32_t>(int32_t(bytes.size()), bufferSize - 1);
        std::memcpy(buffer, bytes.constData(), size_t(n));
        buffer[n] = '\0';
    }
    return int32_t(bytes.size());
}

int32_t pathOf(VarloFile* file, char* buffer, int32_t bufferSize) {
    return file ? copyOut(file->file->FilePath(), buffer, bufferSize) : -1;
}

int32_t getField(VarloFile* file, const char* name, char* buffer, int32_t bufferSize) {
    // An unknown field name, a null name or a null handle gives -1.
    const auto field = name ? tags::fieldFromName(QString::fromUtf8(name)) : std::nullopt;
    if (!file || !field)
        return -1;
    return copyOut(file->file->get(*field), buffer, bufferSize);
}

int32_t setField(VarloFile* file, const char* name, const char* value) {
    const auto field = name ? tags::fieldFromName(QString::fromUtf8(name)) : std::nullopt;
    if (!file || !field || !value)
        return -1;
    file->file->set(*field, QString::fromUtf8(value));
    return 0;
}

// The size comes first, letting a plug-in check which table layout it received.
const VarloFileApi kFileApi{sizeof(VarloFileApi), pathOf, getField, setField};

bool renamedResult(int result) {
    return result == VarloPlugInRenamed || result == VarloPlugInChangedRenamed;
}

/// Keeps the before-state of each file, to compare with after the call.
std::vector<std::unique_ptr<tags::TMP3>> snapshots(const QList<library::FileHandle>& files) {
    std::vector<std::unique_ptr<tags::TMP3>> before;
    for (const library::FileHandle& file : files) {
        auto copy = std::make_unique<tags::TMP3>();
        copy->Assign(*file);
        before.push_back(std::move(copy));
    }
    return before;
}

/// Puts `before` into the undo list as `file`'s entry, `file` keeping its new state.
void recordUndo(TUndoList& undo, const library::FileHandle& file, tags::TMP3& before) {
    // undo.push records the file as it stands. So the before-state is swapped in for the push, and
    // then the after-state is put back.
    tags::TMP3 after;
    after.Assign(*file);
    file->Assign(before);
    undo.push(file);
    file->Assign(after);
}

} // namespace

PlugInRunReport runPlugIn(const settings::TPlugIn& plugIn, TUndoList& undo,
                          const QList<library::FileHandle>& selection, int language) {
    QList<library::FileHandle> files;
    for (const library::FileHandle& file : selection) {
        if (file)
            files.append(file);
    }
    const auto before = snapshots(files);
    std::vector<VarloFile> handles;
    for (const library::FileHandle& file : files)
        handles.push_back({file.get()});
    // Built only after `handles` is complete, so no growth of that vector can move the objects
    // these pointers address.
    std::vector<VarloFile*> pointers;
    for (VarloFile& handle : handles)
        pointers.push_back(&handle);

    PlugInRunReport report;
    report.result =
        plugIn.start(&kFileApi, pointers.data(), int32_t(pointers.size()), int32_t(language));

    // Every push until the function returns falls into one undo step named "PlugIn".
    const TUndoGroupGuard group(undo, QStringLiteral("PlugIn"));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const library::FileHandle& file = files[i];
        // A missing file is reported but still compared and recorded, since no continue follows.
        if (renamedResult(report.result) && !QFileInfo::exists(file->FilePath()))
            report.errors.append({file->FilePath(), QStringLiteral("no longer there")});
        // Unchanged files get no undo entry and are not marked changed.
        if (tags::sameContent(*file, *before[size_t(i)])) {
            report.unchanged.append(file);
            continue;
        }
        recordUndo(undo, file, *before[size_t(i)]);
        file->setChanged(true);
        report.changed.append(file);
        if (file->doUpdateListItem)
            file->doUpdateListItem(*file);
    }
    return report;
}

QString plugInErrorText(const settings::TPlugIn& plugIn, int language) {
    return QStringLiteral("Error executing PlugIn ") + plugIn.displayName(language);
}

} // namespace operations
