/*
 * Tests TPlaylistDocument: whether a document may be left, given its modified state, its file and
 * the prompter's answer, and whether clear resets both the list and the document. Each mayLeave
 * row builds a document with one entry. It optionally saves the document to a file in a temporary
 * folder and marks it modified. It then answers the leave question through a FakePrompter and
 * supplies a file name through a callback for when the document has none. The checks cover the
 * result, how often the question was asked, what was written and how many notices were shown.
 */
#include "playlists/playlistdocument.h"

#include "fakeprompter.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace playlists;
using Answer = operations::Answer;

class TstPlaylistDocument : public QObject {
    Q_OBJECT

private slots:
    void mayLeave_data();
    void mayLeave();
    void clearEmptiesEverything();
};

void TstPlaylistDocument::mayLeave_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("chosen"); // file name chosen when it has none
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("notices");
    // An unmodified document leaves without asking, so the Cancel answer in this row is never
    // read.
    QTest::newRow("unchanged") << false << true << int(Answer::Cancel) << "" << true << false << 0;
    QTest::newRow("discard") << true << true << int(Answer::No) << "" << true << false << 0;
    QTest::newRow("cancel") << true << true << int(Answer::Cancel) << "" << false << false << 0;
    QTest::newRow("save to its file")
        << true << true << int(Answer::Yes) << "" << true << true << 0;
    // An empty chosen name acts as the user picking no file: nothing is written and the document
    // stays open.
    QTest::newRow("save, no file chosen")
        << true << false << int(Answer::Yes) << "" << false << false << 0;
    QTest::newRow("save to a chosen file")
        << true << false << int(Answer::Yes) << "new.m3u" << true << true << 0;
    // A chosen name with a non-playlist extension makes the save fail with exactly one notice, and
    // the document stays open.
    QTest::newRow("save fails: unknown extension")
        << true << false << int(Answer::Yes) << "new.txt" << false << false << 1;
}

void TstPlaylistDocument::mayLeave() {
    QFETCH(bool, modified);
    QFETCH(bool, hasFile);
    QFETCH(int, answer);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    const QString own = dir.filePath(QStringLiteral("own.m3u"));
    TPlaylistDocument document;
    // With tag reading off, AddFile does not need the path to exist on disk.
    document.list().ReadTags = false;
    document.list().AddFile(QStringLiteral("/music/a.mp3"));
    // Saving to own gives the document a file first; the row's modified flag is then set on top of
    // that.
    if (hasFile)
        QVERIFY(document.saveAs(own).status);
    if (modified)
        document.markModified();
    testing::FakePrompter prompter;
    prompter.leaveAnswer = Answer(answer);
    // An empty chosen name makes the callback return a null string, as if no file was picked.
    const QString target = chosen.isEmpty() ? QString() : dir.filePath(chosen);
    const bool leaves =
        document.mayLeave(prompter, QStringLiteral("Save?"), [&] { return target; });
    QTEST(leaves, "leaves");
    // The prompter is asked exactly once when the document is modified, and never otherwise.
    QCOMPARE(prompter.leaveQuestions, modified ? 1 : 0);
    // A document with a file saves to that file; otherwise it saves to the name the callback
    // returned.
    const QString savedTo = hasFile ? own : target;
    QFETCH(bool, written);
    if (written) {
        QVERIFY(fileBytes(savedTo).contains("/music/a.mp3"));
        QVERIFY(!document.isModified());
        QCOMPARE(document.path(), savedTo);
    } else if (!target.isEmpty()) {
        QVERIFY(!QFile::exists(target));
    }
    QTEST(int(prompter.notices.size()), "notices");
}

void TstPlaylistDocument::clearEmptiesEverything() {
    TPlaylistDocument document;
    document.list().ReadTags = false;
    document.list().AddFile(QStringLiteral("/music/a.mp3"));
    document.list().Name = QStringLiteral("x");
    document.list().CalcLimitsEnabled = true;
    document.list().limitType = LimitType::MegaBytes;
    document.markModified();
    // clear must reset the entries, name and limit settings of the list together with the modified
    // flag and the path.
    document.clear();
    QCOMPARE(document.list().Count(), 0);
    QVERIFY(document.list().Name.isEmpty());
    QVERIFY(!document.list().CalcLimitsEnabled);
    QCOMPARE(document.list().limitType, LimitType::Files);
    QVERIFY(!document.isModified());
    QVERIFY(document.path().isEmpty());
}

QTEST_GUILESS_MAIN(TstPlaylistDocument)
#include "tst_playlistdocument.moc"
