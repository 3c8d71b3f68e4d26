// The finder's file actions: nothing is ever replaced, names keep their extension.
#include "testsupport.h"

#include "duplicates/duplicatemodel.h"
#include "duplicates/fileactions.h"

class TstFileActions : public QObject {
    Q_OBJECT
private slots:
    // Each row runs the same scenario, once through moveFiles and once through copyFiles, so the
    // two paths share one set of expectations; only whether the source survives differs.
    void moveAndCopyKeepBoth_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("move") << false;
        QTest::newRow("copy") << true;
    }
    void moveAndCopyKeepBoth() {
        QFETCH(bool, copy);
        QTemporaryDir dir;
        // The target folder b already holds song.mp3 and song (1).mp3, so the incoming file has to
        // skip both numbers and land on song (2).mp3.
        QVERIFY(writeBytes(dir.filePath("a/song.mp3"), "new"));
        QVERIFY(writeBytes(dir.filePath("b/song.mp3"), "old"));
        QVERIFY(writeBytes(dir.filePath("b/song (1).mp3"), "older"));
        // The second source does not exist, so the call must still return one outcome per input,
        // in input order, with the missing one reported as a failure.
        const QStringList from{dir.filePath("a/song.mp3"), dir.filePath("a/missing.mp3")};
        const auto outcomes = copy ? duplicates::copyFiles(from, dir.filePath("b"))
                                   : duplicates::moveFiles(from, dir.filePath("b"));
        QCOMPARE(outcomes.size(), 2);
        QCOMPARE(outcomes[0].to, dir.filePath("b/song (2).mp3"));
        // A failed item has an empty destination, and its status is not ok.
        QVERIFY(outcomes[1].to.isEmpty());
        QVERIFY(!outcomes[1].status.ok());
        // These three checks prove that neither existing file was overwritten and that the new
        // bytes went only to the numbered name.
        QCOMPARE(fileBytes(dir.filePath("b/song.mp3")), QByteArray("old"));
        QCOMPARE(fileBytes(dir.filePath("b/song (1).mp3")), QByteArray("older"));
        QCOMPARE(fileBytes(dir.filePath("b/song (2).mp3")), QByteArray("new"));
        // The source in a remains only when copying.
        QCOMPARE(QFileInfo::exists(dir.filePath("a/song.mp3")), copy);
        // Hidden entries are counted too, so exactly three files means nothing extra was left
        // behind in the target.
        QCOMPARE(QDir(dir.filePath("b")).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    // Each row gives the name a user typed and the file name expected in the same folder; an empty
    // result means refusal.
    void rename_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result"); // empty: refused, the file stays
        QTest::newRow("keeps the extension as it was") << "New name"
                                                       << "New name.mp3";
        // A typed extension is not recognised as one: the original extension is still appended, so
        // x.MP3 becomes x.MP3.mp3.
        QTest::newRow("a typed extension is part of the name") << "x.MP3"
                                                               << "x.MP3.mp3";
        QTest::newRow("slash refused") << "a/b"
                                       << "";
        QTest::newRow("parent refused") << ".."
                                        << "";
        // A name of only blanks is treated like an empty one and refused.
        QTest::newRow("empty refused") << "  "
                                       << "";
        // After the extension is added, "taken" collides with taken.mp3; renaming refuses the
        // collision rather than numbering the name as move and copy do.
        QTest::newRow("taken name refused") << "taken"
                                            << "";
    }
    void rename() {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("old.mp3"), "a"));
        QVERIFY(writeBytes(dir.filePath("taken.mp3"), "b"));
        const auto outcome = duplicates::renameKeepingExtension(dir.filePath("old.mp3"), typed);
        QCOMPARE(outcome.status.ok(), !result.isEmpty());
        // old.mp3 is still present exactly when the rename was refused.
        QCOMPARE(QFileInfo::exists(dir.filePath("old.mp3")), result.isEmpty());
        if (!result.isEmpty())
            QCOMPARE(outcome.to, dir.filePath(result));
        // In every row, including the collision, the other file keeps its bytes.
        QCOMPARE(fileBytes(dir.filePath("taken.mp3")), QByteArray("b"));
    }

    // Top-level rows are group heads and their children are the other members, so group 0 is a
    // with children b and c, and group 1 is d with child e.
    void modelCountsAndFollows() {
        duplicates::DuplicateModel model;
        const auto record = [](const QString& path) {
            duplicates::DuplicateRecord r;
            r.path = path;
            r.columns = QStringList{QFileInfo(path).completeBaseName()};
            return r;
        };
        model.addGroup({record("/a.mp3"), record("/b.mp3"), record("/c.mp3")});
        model.addGroup({record("/d.mp3"), record("/e.mp3")});
        // These three calls check a (head of group 0), c (its second child) and e (the child of
        // group 1).
        model.setChecked(model.index(0, 0), true);
        model.setChecked(model.index(1, 0, model.index(0, 0)), true);
        model.setChecked(model.index(0, 0, model.index(1, 0)), true);
        QCOMPARE(model.checkedCount(), 3);
        QCOMPARE(model.checkedPaths(), (QStringList{"/a.mp3", "/c.mp3", "/e.mp3"}));
        // Each group still has an unchecked copy (b and d), so no group is reported.
        QCOMPARE(model.groupsLosingEveryCopy(), QStringList());
        model.setChecked(model.index(1, 0), true);
        // Checking d leaves group 1 with every member checked, so the group is named by its head
        // path.
        QCOMPARE(model.groupsLosingEveryCopy(), QStringList{"/d.mp3"});
        // Group 1 loses all its members and disappears; in group 0, b becomes the head with c as
        // its child, and c's check survives, so the count is 1.
        model.removePaths({"/a.mp3", "/d.mp3", "/e.mp3"});
        QCOMPARE(model.groupPaths(), (QList<QStringList>{{"/b.mp3", "/c.mp3"}}));
        QCOMPARE(model.checkedCount(), 1);
        model.followRename("/c.mp3", "/x.mp3");
        // c is now the first child of head b, and its shown name follows the renamed path's base
        // name "x".
        QCOMPARE(model.index(0, 0, model.index(0, 0)).data().toString(), QStringLiteral("x"));
    }
};

QTEST_GUILESS_MAIN(TstFileActions)
#include "tst_fileactions.moc"
