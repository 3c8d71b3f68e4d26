/*
 * Checks how settings::TPlugInList loads shared libraries from a folder and how
 * operations::runPlugIn applies a loaded plug-in to tag files. Each test copies prebuilt test
 * libraries into a fresh temporary folder through PlugInFolder and calls load on that folder. It
 * then inspects either refused(), which is keyed by file name, or plugIns() and find(). The run
 * tests build in-memory MP3 files with memoryFile, run a plug-in through a TUndoList, and check
 * the report, the files' Changed flags and the undo group.
 */
#include "operations/pluginrun.h"
#include "operations/undolist.h"
#include "settings/plugins.h"
#include "tags/audiofile.h"

#include <QTemporaryDir>
#include <QTest>

#include "testsupport.h"

using tags::Field;

namespace {

/// A plug-in folder holding copies of the named test libraries.
struct PlugInFolder {
    // The folder is removed along with the object, so every test starts from an empty plug-in
    // folder.
    QTemporaryDir dir;
    explicit PlugInFolder(const QStringList& libraries) {
        for (const QString& name : libraries)
            add(name, name + QStringLiteral(".so"));
    }
    // Copies library.so from the test plug-in build folder under the name as. It gives the owner
    // read, write and execute and gives others read only, so the copy is not writable by others.
    // Returns false if either the copy or the permission change fails.
    bool add(const QString& library, const QString& as) {
        const QString target = dir.filePath(as);
        return QFile::copy(QStringLiteral(VARLO_TEST_PLUGIN_DIR "/") + library + ".so", target) &&
               QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner |
                                                 QFile::ExeOwner | QFile::ReadOther);
    }
    QString path() const { return dir.path(); }
};

// Returns the reason of the first refusal recorded for fileName, or an empty string when that file
// was not refused.
QString reasonFor(const settings::TPlugInList& list, const QString& fileName) {
    for (const settings::PlugInRefusal& refusal : list.refused()) {
        if (refusal.fileName == fileName)
            return refusal.reason;
    }
    return {};
}

// Builds an MP3 file object with only a path and a title. Clearing Changed afterwards means any
// Changed flag seen later comes from the plug-in run, not from setting the title here.
tags::FileHandle memoryFile(const QString& path, const QString& title) {
    auto file = std::make_shared<tags::TMP3>();
    file->setFilePath(path);
    file->set(Field::Title, title);
    file->setChanged(false);
    file->setIsSyn(true);
    return file;
}

} // namespace

class TestPlugIns : public QObject {
    Q_OBJECT
private slots:
    // Each row names a test library built to fail one load check, together with a fragment
    // expected in its refusal reason.
    void librariesAreRefused_data() {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("reason");
        QTest::newRow("wrong identifier") << "plugin_wrong_identifier"
                                          << "not a Varlo plug-in";
        QTest::newRow("wrong ABI") << "plugin_wrong_abi"
                                   << "plug-in interface 99";
        QTest::newRow("no StartPlugIn") << "plugin_no_start"
                                        << "no GetPlugInInfo or StartPlugIn";
        QTest::newRow("unresolved symbol") << "plugin_missing_symbol"
                                           << "varloTestSymbolNobodyDefines";
    }

    void librariesAreRefused() {
        QFETCH(QString, library);
        QFETCH(QString, reason);
        PlugInFolder folder({library});
        settings::TPlugInList list;
        list.load(folder.path());
        QVERIFY(list.plugIns().empty());
        // The reason is matched as a substring, and on failure the message shows the full reason
        // that was recorded.
        QVERIFY2(reasonFor(list, library + ".so").contains(reason),
                 qPrintable(reasonFor(list, library + ".so")));
    }

    void textAndWorldWritableFilesAreNeverLoaded() {
        PlugInFolder folder({});
        // A text file given the .so suffix and owner-only permissions, so only its content can
        // cause its refusal.
        QVERIFY(writeBytes(folder.dir.filePath("notes.so"), "just text"));
        QVERIFY(QFile::setPermissions(folder.dir.filePath("notes.so"),
                                      QFile::ReadOwner | QFile::WriteOwner));
        // A valid plug-in copied as open.so; the next call makes it writable by others, which
        // alone must get it refused.
        QVERIFY(folder.add("plugin_good", "open.so"));
        QVERIFY(QFile::setPermissions(folder.dir.filePath("open.so"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther |
                                          QFile::WriteOther));
        settings::TPlugInList list;
        list.load(folder.path());
        QVERIFY(list.plugIns().empty());
        QVERIFY(!reasonFor(list, "notes.so").isEmpty());
        QCOMPARE(reasonFor(list, "open.so"), QStringLiteral("writable by others"));
    }

    void goodPlugInsAreSortedAndNamed() {
        PlugInFolder folder({"plugin_good", "plugin_first", "plugin_many_names"});
        QVERIFY(folder.add("plugin_good", "tagger.txt")); // not a *.so: never looked at
        settings::TPlugInList list;
        // With three valid libraries nothing is refused, and the list puts plugin_first.so ahead
        // of plugin_good.so.
        list.load(folder.path(), 1);
        QCOMPARE(list.refused().size(), 0);
        QCOMPARE(list.plugIns().size(), size_t(3));
        QCOMPARE(list.plugIns()[0].fileName, QStringLiteral("plugin_first.so"));
        const settings::TPlugIn* many = list.find("plugin_many_names.so");
        QVERIFY(many);
        QCOMPARE(many->names.size(), VARLO_PLUGIN_MAX_NAMES); // 1000 clamped to the block
        // displayName takes a number and returns one of the plug-in's names: for plugin_good.so, 1
        // gives the French title and 7 the English one.
        QCOMPARE(list.find("plugin_good.so")->displayName(1), QStringLiteral("Titres en public"));
        QCOMPARE(list.find("plugin_good.so")->displayName(7), QStringLiteral("Live titles"));
        // Loading the same folder again must not add duplicates, so the count stays at 3.
        list.load(folder.path(), 1); // loaded once per run
        QCOMPARE(list.plugIns().size(), size_t(3));
    }

    void aRunIsOneUndoableCommand() {
        PlugInFolder folder({"plugin_good"});
        settings::TPlugInList list;
        list.load(folder.path());
        const auto a = memoryFile("/m/a.mp3", "Song");
        const auto b = memoryFile("/m/leave.mp3", "Other");
        operations::TUndoList undo;
        // a is the file the plug-in rewrites; b, with path leave.mp3, is expected to be left alone
        // by it.
        const auto report = operations::runPlugIn(*list.find("plugin_good.so"), undo, {a, b}, 0);
        QCOMPARE(report.result, int(VarloPlugInNothing));
        QCOMPARE(a->get(Field::Title), QStringLiteral("Song (live)"));
        QVERIFY(a->Changed()); // marked although the result asks for nothing
        QVERIFY(!b->Changed());
        // The report splits the input into changed and unchanged files, one each here.
        QCOMPARE(report.changed.size(), 1);
        QCOMPARE(report.unchanged.size(), 1);
        // The whole run forms one undo group, and undoing it turns the title "Song (live)" back
        // into "Song".
        QCOMPARE(undo.groupCount(), 1);
        QCOMPARE(undo.UndoLast(), 1);
        QCOMPARE(a->get(Field::Title), QStringLiteral("Song"));
    }

    void failuresAndVanishedFilesAreReported() {
        PlugInFolder folder({"plugin_failing", "plugin_moving"});
        settings::TPlugInList list;
        list.load(folder.path());
        QTemporaryDir music;
        const QString path = music.filePath("a.mp3");
        // The file is written to disk, so this run works on a path that exists there, unlike the
        // in-memory files of the test above.
        QVERIFY(writeBytes(path, "x"));
        operations::TUndoList undo;
        const auto failed = operations::runPlugIn(*list.find("plugin_failing.so"), undo,
                                                  {memoryFile(path, "Song")}, 0);
        QVERIFY(failed.failed());
        // The error text is built from the plug-in's display name for the given number, here "Live
        // titles".
        QCOMPARE(operations::plugInErrorText(*list.find("plugin_failing.so"), 0),
                 QStringLiteral("Error executing PlugIn Live titles"));
        const auto moved = operations::runPlugIn(*list.find("plugin_moving.so"), undo,
                                                 {memoryFile(path, "Song")}, 0);
        // A file that vanished during the run is listed in errors as one pair whose first element
        // is the file's path.
        QCOMPARE(moved.errors.size(), 1);
        QCOMPARE(moved.errors.first().first, path);
    }
};

QTEST_GUILESS_MAIN(TestPlugIns)
#include "tst_plugins.moc"
