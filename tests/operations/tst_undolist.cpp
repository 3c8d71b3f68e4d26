// The undo list: groups per command, restoring, entries of files that are gone, saving.
#include "operations/undolist.h"
#include "sampletrack.h"

#include <QTest>

using operations::TUndoList;
using tags::Field;

namespace {

// Wraps a sample track with only the title set into a handle. The default path gives tests that do
// not care about paths a file named "a" in the /music/in/ folder.
library::FileHandle track(const QString& title, const QString& path = "/music/in/a.mp3") {
    return library::FileHandle(sampleTrack({{Field::Title, title}}, path));
}

/// A command that gives `file` a new title, as the dispatcher would record it.
void retitle(TUndoList& undo, const QString& group, const library::FileHandle& file,
             const QString& title) {
    // The guard keeps the group open for this scope. The snapshot is pushed before any field
    // changes, so undo brings back the title as it was before this command.
    const operations::TUndoGroupGuard guard(undo, group);
    undo.push(file);
    file->set(Field::Title, title);
    // Sets the flag as an edit leaves it. The snapshot taken by a later command therefore records
    // Changed() as true, which undo later restores (checked at 71).
    file->setChanged(true);
}

/// What a successful save leaves in memory.
void markSaved(tags::TMP3& file) {
    // Clears both flags a save leaves cleared, so later tests can check that undoing past a save
    // sets them again.
    file.setChanged(false);
    file.ID3v2().modified = false;
}

} // namespace

// Each slot builds its own TUndoList and file handles, so no state carries over from one test to
// the next.
class TestUndoList : public QObject {
    Q_OBJECT
private slots:
    void undoRestoresTagStateAndRedrawsTheRow() {
        TUndoList undo;
        const auto file = track("Old", "/music/in/old name.mp3");
        int redraws = 0;
        // Counts redraw callbacks. The check at 59 expects exactly one call for the one file
        // undone.
        file->doUpdateListItem = [&](tags::TMP3&) { ++redraws; };
        {
            const operations::TUndoGroupGuard guard(undo, "Edit");
            undo.push(file);
            file->set(Field::Title, "New");
            file->set(Field::Composer, "Someone");
            // The file name and target folder change as well, so the snapshot must cover more than
            // the tag fields.
            file->setFileName("new name");
            file->setNewFileDir("/music/out/");
            file->setChanged(true);
        }
        QVERIFY(undo.canUndo());
        // UndoLast returns 1 here for a group holding one file. At 124 it also returns 1 for a
        // two-file group where one file is gone, and at 75 it returns 0 when nothing is left.
        QCOMPARE(undo.UndoLast(), 1);
        QCOMPARE(file->get(Field::Title), QString("Old"));
        QCOMPARE(file->id3v1().read(tags::ID3v1Block::Title), QString("Old"));
        // The composer frame added after the snapshot must be removed, not just emptied.
        QVERIFY(file->ID3v2().FindFrame("TCOM") == nullptr);
        QCOMPARE(file->FileName(), QString("old name"));
        // "/music/in/" is the folder part of the path given at 39, kept with its trailing slash.
        QCOMPARE(file->NewFileDir(), QString("/music/in/"));
        QVERIFY(!file->Changed());
        QCOMPARE(redraws, 1);
        QVERIFY(!undo.canUndo());
        // Once the only group is undone, no memory is counted for snapshots.
        QCOMPARE(undo.memoryUsed(), 0);
    }

    // Each retitle opens its own group, so each UndoLast reverts one title. Changed() follows the
    // snapshot: "Second" was recorded while the file was already changed, so it stays true after
    // one undo; "First" was recorded unchanged, so it is false after two.
    void undoRevertsOnlyTheLastCommand() {
        TUndoList undo;
        const auto file = track("One");
        retitle(undo, "First", file, "Two");
        retitle(undo, "Second", file, "Three");
        undo.UndoLast();
        QCOMPARE(file->get(Field::Title), QString("Two"));
        QVERIFY(file->Changed());
        undo.UndoLast();
        QCOMPARE(file->get(Field::Title), QString("One"));
        QVERIFY(!file->Changed());
        QCOMPARE(undo.UndoLast(), 0);
    }

    // A group closed with nothing pushed is dropped, so the count stays 1. The repeated beginGroup
    // with the same name leaves 2 groups: "First" and one open "Rename".
    void emptyGroupsLeaveNothingToUndo() {
        TUndoList undo;
        const auto file = track("One");
        retitle(undo, "First", file, "Two");
        { const operations::TUndoGroupGuard unchanged(undo, "Nothing"); }
        QCOMPARE(undo.groupCount(), 1);
        undo.beginGroup("Rename"); // a file selected ...
        undo.beginGroup("Rename"); // ... and selected again
        QCOMPARE(undo.groupCount(), 2);
        QCOMPARE(undo.openGroupName(), QString("Rename"));
        // The open, empty "Rename" is not an undo step of its own, so this call reverts "First".
        undo.UndoLast();
        QCOMPARE(file->get(Field::Title), QString("One"));
        QVERIFY(!undo.canUndo());
    }

    // Only the first pushIfNew for a file within one group stores a snapshot. After renames to
    // "a1" and "a2", undo therefore goes back to "a".
    void renameKeepsTheFirstSnapshotOfAFile() {
        TUndoList undo;
        const auto a = track("A", "/music/in/a.mp3");
        const auto b = track("B", "/music/in/b.mp3");
        undo.beginGroup("Rename");
        for (const QString name : {"a1", "a2"}) {
            undo.pushIfNew(a);
            a->setFileName(name);
        }
        // It returns true for a file that is new to the group. The entry count of 2 is one entry
        // for a and one for b.
        QVERIFY(undo.pushIfNew(b));
        QCOMPARE(undo.entryCount(), 2);
        undo.UndoLast();
        QCOMPARE(a->FileName(), QString("a"));
    }

    // After the test drops its handles to a file, that file's entries are skipped on undo. A group
    // left with no files is passed over as a whole.
    void entriesOfFilesThatAreGoneAreSkipped() {
        TUndoList undo;
        auto gone = track("Gone", "/music/in/gone.mp3");
        const auto kept = track("Kept", "/music/in/kept.mp3");
        retitle(undo, "First", kept, "Kept 2");
        {
            const operations::TUndoGroupGuard guard(undo, "Second");
            for (const auto& file : {gone, kept}) {
                undo.push(file);
                file->set(Field::Title, "Changed");
            }
        }
        auto alsoGone = track("Also gone", "/music/in/also.mp3");
        retitle(undo, "Third", alsoGone, "x");
        gone.reset(); // their rows were removed
        alsoGone.reset();
        // "Third" holds only alsoGone, so this call undoes "Second". Only kept is restored, which
        // is why the result is 1 and the title becomes "Kept 2".
        QCOMPARE(undo.UndoLast(), 1); // "Third" has no file left and is passed over
        QCOMPARE(kept->get(Field::Title), QString("Kept 2"));
        QCOMPARE(undo.UndoLast(), 1);
        QCOMPARE(kept->get(Field::Title), QString("Kept"));
        QVERIFY(!undo.canUndo());
    }

    // Up to 1024 bytes the number is shown bare. Above that it is divided by 1024 and truncated,
    // and stays in a unit while the count is at most 1024. Worked: 1025 gives "1K", 1048576 gives
    // "1024K", 5 MiB + 7 gives "5M". G is the largest unit, so 2048 GiB gives "2048G".
    void sizeText_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("1024 has no unit") << qint64(1024) << "1024";
        QTest::newRow("above 1024") << qint64(1025) << "1K";
        QTest::newRow("1024 K") << qint64(1024 * 1024) << "1024K";
        QTest::newRow("megabytes") << qint64(5) * 1024 * 1024 + 7 << "5M";
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 << "3G";
        QTest::newRow("no unit beyond G") << qint64(2048) * 1024 * 1024 * 1024 << "2048G";
    }
    void sizeText() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(TUndoList::sizeText(bytes), text);
    }

    void statusTextCountsEntriesAndTheirBytes() {
        TUndoList undo;
        const auto file = track("Title");
        // A 3 MiB picture (3 << 20 = 3145728 bytes) makes the snapshot's size dominate the memory
        // count.
        file->ID3v2().AddFrame("APIC").setBody(QByteArray(3 << 20, 'p'));
        retitle(undo, "First", file, "Other");
        QVERIFY(undo.memoryUsed() > 3 << 20);
        // The text is "Undo: " followed by the count (1 here) and the truncated size: just over 3
        // MiB shows as "3M".
        QCOMPARE(undo.statusText(), QString("Undo: 1, 3M"));
    }

    // The snapshot's picture body must point at the same bytes as the live frame's body, so
    // storing a snapshot does not copy a large picture.
    void snapshotSharesTheBytesOfAPicture() {
        TUndoList undo;
        const auto file = track("Title");
        file->ID3v2().AddFrame("APIC").setBody(QByteArray(1 << 20, 'p'));
        // push returns a reference to the stored snapshot, so the test can inspect it directly.
        tags::TMP3& snapshot = undo.push(file);
        file->set(Field::Title, "Other");
        const auto* picture = file->ID3v2().FindFrame("APIC");
        const auto* stored = snapshot.ID3v2().FindFrame("APIC");
        QVERIFY(picture && stored);
        QCOMPARE(stored->body().constData(), picture->body().constData());
    }

    void clearAfterSave_data() {
        QTest::addColumn<bool>("undoAfterSave");
        QTest::newRow("undo beyond save") << true;
        QTest::newRow("undo until save") << false;
    }
    // With true, one group survives the save; undoing it brings the title back but not the APE tag
    // that the save removed. With false, nothing is left to undo.
    void clearAfterSave() {
        QFETCH(bool, undoAfterSave);
        TUndoList undo;
        const auto file = track("One");
        file->setAPE(true);
        file->setApeSize(100);
        retitle(undo, "First", file, "Two");
        {
            const operations::TUndoGroupGuard guard(undo, "APERemove");
            undo.push(file);
            file->RemoveAPETag();
        }
        markSaved(*file);
        // An APE size of 0 stands for the tag being gone from disk after the save. Compare 200,
        // where a size of 100 remains and the tag is kept.
        file->setApeSize(0); // the save cut the APE tag
        undo.clearAfterSave(undoAfterSave);
        QCOMPARE(undo.canUndo(), undoAfterSave);
        if (!undoAfterSave)
            return;
        QCOMPARE(undo.groupCount(), 1);
        undo.UndoLast();
        QCOMPARE(file->get(Field::Title), QString("One"));
        // After the undo, memory and disk differ, so both the changed flag and the ID3v2 modified
        // flag must be set for the next save to write the restored state.
        QVERIFY(file->Changed());        // the disk holds "Two"
        QVERIFY(file->ID3v2().modified); // so the restored frames are written
        QVERIFY(!file->APE());           // the removed tag is not brought back
    }

    // Here the saved file still has its APE tag (size 100), so undoing a title change must leave
    // APE() true.
    void undoAfterSaveKeepsAnApeTagThatIsStillThere() {
        TUndoList undo;
        const auto file = track("One");
        file->setAPE(true);
        file->setApeSize(100);
        retitle(undo, "First", file, "Two");
        markSaved(*file);
        undo.clearAfterSave(true);
        undo.UndoLast();
        QVERIFY(file->APE()); // clearing it would cut the tag at the next save
    }

    void undoToBeforeASaveMarksTheFileChanged() {
        // Two commands, a save, then both undone: the disk holds the second command's state.
        TUndoList undo;
        const auto file = track("One");
        retitle(undo, "First", file, "Two");
        retitle(undo, "Second", file, "Three");
        markSaved(*file);
        undo.clearAfterSave(true);
        undo.UndoLast();
        undo.UndoLast();
        QCOMPARE(file->get(Field::Title), QString("One"));
        // The "First" snapshot recorded the file as unchanged, yet Changed() must be true, because
        // the disk holds "Three" and not "One".
        QVERIFY(file->Changed());
    }
};

QTEST_GUILESS_MAIN(TestUndoList)
#include "tst_undolist.moc"
