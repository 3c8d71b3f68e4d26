/*
 * Tests the folder list model and the free functions it draws with: cell text per column, row icon
 * indices, stable sorting, the information row, per-file redraw hooks and renaming in place. Most
 * tests build TMP3 objects in memory through memoryFile and sizedFile, so no audio is read. The
 * last test points a file at real test data and checks that showing and sorting a row keep to the
 * values the object already holds. Column numbers are those the data rows name, such as 0 for the
 * file name, 3 for the title, 5 for the track and 11 for the size.
 */
#include "app/filelistmodel.h"
#include "tags/audiofile.h"

#include <QSignalSpy>
#include <QTest>

using tags::Field;

namespace {

/// A file object that exists only in memory.
library::FileHandle memoryFile(const QString& name, const QMap<Field, QString>& fields = {}) {
    auto file = std::make_shared<tags::TMP3>();
    file->setFilePath(QStringLiteral("/music/Album One/") + name);
    file->setNewFileDir(QStringLiteral("/music/Album One/"));
    // Drops the text from the last dot on, so "song.mp3" becomes "song"; with no dot, lastIndexOf
    // gives -1 and QString::left returns the whole name.
    file->setFileName(name.left(name.lastIndexOf('.')));
    for (auto it = fields.begin(); it != fields.end(); ++it)
        file->set(it.key(), it.value());
    // Cleared after the fields are set so each file starts unchanged; editingInPlace relies on
    // this to tell a refused rename from an accepted one.
    file->setChanged(false);
    return file;
}

library::FileHandle sizedFile(const QString& name, qint64 size) {
    auto file = memoryFile(name);
    file->streamForUpdate().Size = size;
    return file;
}

// A cache link whose updateEntry does nothing, used by drawingNeverReadsTheFile.
class NoCache : public tags::CacheLink {
public:
    void updateEntry(tags::TMP3&) override {}
};

// Collects the display text of one column from top to bottom, for comparing a whole column with a
// list.
QStringList column(const app::TFileListModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString();
    return texts;
}

} // namespace

class TestFileListModel : public QObject {
    Q_OBJECT
private slots:
    void cellTexts_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("leadingZero");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file name") << 0 << true << "song";
        QTest::newRow("directory") << 1 << true << "Album One";
        QTest::newRow("artist") << 2 << true << "Ann";
        QTest::newRow("track with zero") << 5 << true << "05";
        QTest::newRow("track plain") << 5 << false << "5";
        QTest::newRow("length") << 10 << true << "02:05";
        QTest::newRow("size rounded up") << 11 << true << "2";
        QTest::newRow("extension") << 15 << true << "MP3";
        QTest::newRow("composer") << 16 << true << "Bach";
    }
    void cellTexts() {
        QFETCH(int, column);
        QFETCH(bool, leadingZero);
        QFETCH(QString, expected);
        auto file = memoryFile("song.mp3", {{Field::Artist, "Ann"}, {Field::Composer, "Bach"}});
        file->setTrack(5);
        file->streamForUpdate().TimeLength = 125;
        file->streamForUpdate().Size = 1025;
        // The first option is false in every row; only the leading-zero flag varies, turning track
        // 5 into "05" or "5", while a length of 125 seconds reads "02:05".
        QCOMPARE(app::columnText(*file, column, {false, leadingZero}), expected);
    }

    void emptyTrackShowsNothing() {
        auto file = memoryFile("song.mp3");
        QCOMPARE(app::columnText(*file, 5, {}), QString());
    }

    void lineBreakInNameShowsAsMark() {
        app::TFileListModel model;
        model.appendFiles({memoryFile("line\nbreak\tone.mp3")});
        // The display role swaps the line break and tab for visible marks, while the edit role
        // keeps the raw characters; the extension is left out of both.
        QCOMPARE(model.index(0, 0).data(Qt::DisplayRole).toString(),
                 QStringLiteral("line\u21b5break\u21e5one"));
        QCOMPARE(model.index(0, 0).data(Qt::EditRole).toString(),
                 QStringLiteral("line\nbreak\tone"));
    }

    void icons_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("displayedVersion");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("expected");
        QTest::newRow("wma") << "wma" << 3 << false << 0;
        QTest::newRow("ogg changed") << "ogg" << 3 << true << 3;
        QTest::newRow("wav never marked") << "wav" << 3 << true << 10;
        QTest::newRow("v1 shown as v1") << "v1" << 1 << false << 4;
        QTest::newRow("v1 shown as v2") << "v1" << 2 << false << 14;
        QTest::newRow("both mixed") << "both" << 3 << false << 8;
        QTest::newRow("v2 mixed changed") << "v2" << 3 << true << 7;
        QTest::newRow("no tag") << "none" << 3 << false << 14;
    }
    void icons() {
        QFETCH(QString, kind);
        QFETCH(int, displayedVersion);
        QFETCH(bool, changed);
        QFETCH(int, expected);
        auto file = memoryFile("x.mp3");
        file->setFormat(kind == "wma", kind == "ogg", kind == "wav");
        // Only the v2 and both rows get a Composer value, and setTag sets the v1 flag for the v1
        // and both rows, so "none" gets neither.
        if (kind == "v2" || kind == "both")
            file->set(Field::Composer, "Bach");
        file->setTag(kind == "v1" || kind == "both");
        file->setChanged(changed);
        // The same v1 file gives 4 or 14 depending on displayedVersion, so the index depends on
        // more than the file.
        QCOMPARE(app::rowIconIndex(file.get(), displayedVersion), expected);
        QCOMPARE(app::rowIconIndex(nullptr, 3), app::kInfoRowIcon);
    }

    void sortsNumbersByValueAndKeepsTies() {
        app::TFileListModel model;
        // Sizes 1025, 1000, 1025 and 3000 show as 2, 1, 2 and 3, so b and c tie.
        model.appendFiles({sizedFile("b.mp3", 1025), sizedFile("a.mp3", 1000),
                           sizedFile("c.mp3", 1025), sizedFile("d.mp3", 3000)});
        model.sortRows(11, false);
        QCOMPARE(column(model, 0), QStringList({"a", "b", "c", "d"}));
        QCOMPARE(column(model, 11), QStringList({"1", "2", "2", "3"}));
        // Descending puts d first and a last, but the tie still reads b before c: equal keys keep
        // their order rather than being reversed.
        model.sortRows(11, true);
        QCOMPARE(column(model, 0), QStringList({"d", "b", "c", "a"}));
        // By name there are no ties, so c now comes before b.
        model.sortRows(0, true);
        QCOMPARE(column(model, 0), QStringList({"d", "c", "b", "a"}));
    }

    void sortingKeepsTheSelection() {
        app::TFileListModel model;
        model.appendFiles({memoryFile("b.mp3"), memoryFile("a.mp3")});
        // A persistent index on "b" in row 0 must follow its file to row 1 after the sort.
        QPersistentModelIndex selected = model.index(0, 0);
        model.sortRows(0, false);
        QCOMPARE(selected.row(), 1);
        QCOMPARE(model.rowOf(model.fileAt(1).get()), 1);
    }

    void informationRowMakesWayForFiles() {
        app::TFileListModel model;
        // The message takes a row of its own that counts in rowCount but not in fileCount and
        // cannot be selected.
        model.showInformation("Scanning...");
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.fileCount(), 0);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable));
        // Adding files removes the message row, so the single row is now the file.
        model.appendFiles({memoryFile("a.mp3")});
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("a"));
    }

    void rowsRedrawWhenTheirFileChanges() {
        app::TFileListModel model;
        auto file = memoryFile("a.mp3");
        model.appendFiles({memoryFile("z.mp3"), file});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // appendFiles installs this callback on each file; the signal must name row 1, where the
        // watched file sits.
        file->doUpdateListItem(*file);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().first().toModelIndex().row(), 1);
        model.clear();
        // clear removes the callback, so a file that outlives the model no longer reaches it.
        QVERIFY(!file->doUpdateListItem);
    }

    void editingInPlace_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "new name" << true << "new name";
        QTest::newRow("slash filtered") << "a/b" << true << "ab";
        QTest::newRow("dot") << "." << false << "old";
        QTest::newRow("dot dot") << ".." << false << "old";
        QTest::newRow("empty") << "" << false << "old";
        QTest::newRow("only forbidden") << "//" << false << "old";
    }
    void editingInPlace() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, name);
        app::TFileListModel model;
        auto file = memoryFile("old.mp3");
        model.appendFiles({file});
        QSignalSpy snapshot(&model, &app::TFileListModel::aboutToRename);
        // Slashes are filtered out; ".", "..", an empty name, or one empty after filtering, are
        // refused, leaving the file "old" and unchanged.
        QCOMPARE(model.setData(model.index(0, 0), typed), accepted);
        QCOMPARE(file->FileName(), name);
        QCOMPARE(file->Changed(), accepted);
        // aboutToRename fires only for accepted names.
        QCOMPARE(snapshot.count(), accepted ? 1 : 0);
    }

    void drawingNeverReadsTheFile() {
        const QString path = QStringLiteral(VARLO_TEST_DATA "/mpeg/tagged-v1.mp3");
        NoCache cache;
        // The file gets the empty cache link and a path to real test data, but its title is set
        // only in memory.
        auto file = std::make_shared<tags::TMP3>(QString(), tags::TagOptions{}, &cache);
        file->setFilePath(path);
        file->set(Field::Title, "From the cache");
        file->setChanged(false);
        file->setIsSyn(false);
        app::TFileListModel model;
        model.appendFiles({file});
        // The cell shows the in-memory title; after reading and sorting, IsSyn is still false and
        // ShouldSyn still true.
        QCOMPARE(model.index(0, 3).data().toString(), QStringLiteral("From the cache"));
        model.sortRows(3, false);
        QVERIFY(!file->IsSyn());
        QVERIFY(file->ShouldSyn());
    }
};

QTEST_MAIN(TestFileListModel)
#include "tst_filelistmodel.moc"
