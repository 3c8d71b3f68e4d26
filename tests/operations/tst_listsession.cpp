// The open list's operations without a window: listing, commands with undo, save, the leave
// check, the trash and stopping a scan.
#include "fakeprompter.h"
#include "testsupport.h"

#include "operations/listsession.h"
#include "settings/appcontext.h"
#include "tags/audiofile.h"

#include <QSignalSpy>

using operations::Answer;
using operations::TListSession;
using testing::FakePrompter;

namespace {

// Path of the sample MP3 among the fixtures, copied under a new name by ScopedFixtureCopy::add.
const QString kSample = QStringLiteral("mpeg/cbr32-44k-stereo.mp3");

// Changes only the object in memory and always reports success; the value reaches the disk only
// through a save.
tags::Status setGenre(tags::TMP3& file, const QString& genre) {
    file.set(tags::Field::GenreStr, genre);
    return tags::Status::success();
}

} // namespace

class TestListSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
    }

    void init() {
        // A new folder copy per test, so each one starts without files.
        m_music = std::make_unique<ScopedFixtureCopy>();
        m_context = std::make_unique<settings::TAppContext>(m_home.filePath("store.ini"));
        m_context->options().setValue(QStringLiteral("chkCache"), false);
        m_prompter = std::make_unique<FakePrompter>();
        m_session = std::make_unique<TListSession>(*m_context, *m_prompter);
    }
    // The session goes before the context it refers to, and the music copy goes last.
    void cleanup() {
        m_session.reset();
        m_context.reset();
        m_music.reset();
    }

    void commandOverThreeFilesIsOneUndoGroup() {
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            m_music->add(kSample, name);
        // The helper waits until the scan has finished before the files are used.
        open(m_music->folder());
        // Sorted by path so that indexes 0, 1 and 2 are a, b and c.
        const QList<library::FileHandle> files = sorted(m_session->files());
        QCOMPARE(files.size(), 3);
        QVERIFY(setGenre(*files[1], "Jazz"));
        // File 1 now already holds "Jazz" with no change mark, as if that value were saved.
        files[1]->setChanged(false);

        const operations::CommandReport report = m_session->runOnSelection(
            "SetGenre", files, [](tags::TMP3& f) { return setGenre(f, "Jazz"); });
        // Setting a value the file already has does not count, so only a and c change, inside a
        // single undo group.
        QCOMPARE(report.changed, 2);
        QCOMPARE(m_session->undoList().groupCount(), 1);
        QCOMPARE(changed(files), QList<bool>({true, false, true}));

        m_session->undoLast();
        // Undo brings back the old values and clears the marks of a and c; b keeps the "Jazz" that
        // was set outside the command.
        QCOMPARE(changed(files), QList<bool>({false, false, false}));
        QCOMPARE(files[0]->get(tags::Field::GenreStr), QString());
        QCOMPARE(files[1]->get(tags::Field::GenreStr), QStringLiteral("Jazz"));
    }

    void saveRenamesOnDiskAndClearsMarks() {
        m_music->add(kSample, "old.mp3");
        open(m_music->folder());
        const library::FileHandle file = m_session->files().value(0);
        // The new name is given without its extension, and ".mp3" is kept on disk.
        m_session->renameFile(file, QStringLiteral("new"));
        QVERIFY(m_session->hasUnsavedChanges());
        QVERIFY(m_session->saveChanges());
        QVERIFY(QFile::exists(m_music->filePath("new.mp3")));
        QVERIFY(!QFile::exists(m_music->filePath("old.mp3")));
        QVERIFY(!file->Changed());
        QCOMPARE(file->FilePath(), m_music->filePath("new.mp3"));
    }

    void fileThatCannotBeSavedIsReportedAndKeepsItsMark() {
        m_music->add(kSample, "a.mp3");
        m_music->add(kSample, "b.mp3");
        open(m_music->folder());
        const QList<library::FileHandle> files = sorted(m_session->files());
        m_session->runOnSelection("SetGenre", files,
                                  [](tags::TMP3& f) { return setGenre(f, "Techno"); });
        // Removing a.mp3 from disk makes its save fail while b.mp3 can still be written.
        QVERIFY(QFile::remove(m_music->filePath("a.mp3")));
        // One failing file makes the whole save report false, but the other files are still saved.
        QVERIFY(!m_session->saveChanges());
        QCOMPARE(m_prompter->problems.size(), 1);
        QVERIFY(m_prompter->problems.first().contains(m_music->filePath("a.mp3")));
        // The file that failed keeps its change mark, and the saved one loses it.
        QCOMPARE(changed(files), QList<bool>({true, false}));
        QCOMPARE(tags::TMP3(m_music->filePath("b.mp3")).get(tags::Field::GenreStr),
                 QStringLiteral("Techno"));
    }

    // The answer is stored as an int and cast back to Answer before it is handed to the prompter.
    void leaveCheck_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("cancel keeps the folder") << int(Answer::Cancel) << false;
        QTest::newRow("no discards") << int(Answer::No) << true;
    }
    // Either answer asks exactly once. Cancel keeps the first folder with its undo group; No opens
    // the second folder and drops the undo list. In both cases the genre never reaches first/a.mp3
    // on disk.
    void leaveCheck() {
        QFETCH(int, answer);
        QFETCH(bool, leaves);
        m_music->add(kSample, "first/a.mp3");
        m_music->add(kSample, "second/b.mp3");
        open(m_music->filePath("first"));
        const library::FileHandle edited = m_session->files().value(0);
        m_session->runOnSelection("SetGenre", {edited},
                                  [](tags::TMP3& f) { return setGenre(f, "Rock"); });
        m_prompter->leaveAnswer = Answer(answer);
        if (leaves)
            open(m_music->filePath("second"));
        else
            QVERIFY(!m_session->open(m_music->filePath("second")));
        QCOMPARE(m_prompter->leaveQuestions, 1);
        QCOMPARE(m_session->currentFolder(),
                 m_music->filePath(leaves ? QStringLiteral("second") : QStringLiteral("first")));
        QCOMPARE(m_session->files().size(), 1);
        QCOMPARE(m_session->files().first()->FileName(), leaves ? "b" : "a");
        QCOMPARE(m_session->undoList().groupCount(), leaves ? 0 : 1);
        QCOMPARE(tags::TMP3(m_music->filePath("first/a.mp3")).get(tags::Field::GenreStr),
                 QString());
    }

    // One changed file among those to remove makes the whole call fail with a notice and no
    // signal.
    void removingFilesWithChangesIsRefused() {
        m_music->add(kSample, "a.mp3");
        m_music->add(kSample, "b.mp3");
        open(m_music->folder());
        const QList<library::FileHandle> files = sorted(m_session->files());
        files[0]->setChanged(true);
        QSignalSpy removed(m_session.get(), &TListSession::filesRemoved);
        QVERIFY(!m_session->removeFiles(files));
        QCOMPARE(m_prompter->notices.size(), 1);
        QCOMPARE(removed.count(), 0);
        // With only the unchanged file, the entry leaves the list and filesRemoved fires once.
        QVERIFY(m_session->removeFiles({files[1]}));
        QCOMPARE(m_session->files(), QList<library::FileHandle>({files[0]}));
        QCOMPARE(removed.count(), 1);
        QVERIFY(QFile::exists(m_music->filePath("b.mp3"))); // only the entry goes
    }

    void deleteMovesToTheTrash() {
        m_music->add(kSample, "a.mp3");
        m_music->add(kSample, "b.mp3");
        open(m_music->folder());
        const QList<library::FileHandle> files = sorted(m_session->files());
        // Declining the confirmation leaves the file where it is.
        m_prompter->confirmAnswer = false;
        m_session->recycle({files[0]});
        QVERIFY(QFile::exists(m_music->filePath("a.mp3")));
        m_prompter->confirmAnswer = true;
        m_session->recycle({files[0]});
        QVERIFY(!QFile::exists(m_music->filePath("a.mp3")));
        // The trash lies under the test home set by useHome.
        QVERIFY(QFile::exists(m_home.filePath("data/Trash/files/a.mp3")));
        QCOMPARE(m_session->files(), QList<library::FileHandle>({files[1]}));
    }

    void stoppedScanSendsNothingMore() {
        // Enough files that the scan is usually still running when stopScan is called right after
        // open.
        for (int i = 0; i < 300; ++i)
            m_music->add(kSample, QStringLiteral("many/%1.mp3").arg(i, 3, 10, QLatin1Char('0')));
        QSignalSpy added(m_session.get(), &TListSession::filesAdded);
        QSignalSpy finished(m_session.get(), &TListSession::scanFinished);
        QVERIFY(m_session->open(m_music->filePath("many")));
        m_session->stopScan();
        QVERIFY(!m_session->isScanning());
        // The counts taken at the stop must stay the same through the wait, and scanFinished must
        // still arrive exactly once.
        const int batches = int(added.count());
        const qsizetype files = m_session->files().size();
        QTest::qWait(300);
        QCOMPARE(added.count(), batches);
        QCOMPARE(m_session->files().size(), files);
        QCOMPARE(finished.count(), 1);
    }

    void tagModeComesBackAfterCommonMode() {
        // Common mode shows version 3 and leaving it brings back the version shown before, here 2.
        m_session->setDisplayedVersion(2);
        m_session->setCommonMode(true);
        QCOMPARE(m_session->displayedVersion(), 3);
        m_session->setCommonMode(false);
        QCOMPARE(m_session->displayedVersion(), 2);
        // Stores the version shown now, which is 2 again after common mode was left.
        m_session->storeTagMode();
        QCOMPARE(m_context->state().workMode(), 2);
    }

    void saveReachesTheOtherListsCopy_data() {
        QTest::addColumn<bool>("otherChanged");
        QTest::newRow("unchanged copy is read afresh") << false;
        QTest::newRow("copy with its own changes stays, its save asks") << true;
    }
    void saveReachesTheOtherListsCopy() {
        QFETCH(bool, otherChanged);
        m_music->add(kSample, "a.mp3");
        open(m_music->folder());
        // A second session on the same folder, which waits for its own scan before its files are
        // used.
        TListSession other(*m_context, *m_prompter);
        QSignalSpy listed(&other, &TListSession::scanFinished);
        QVERIFY(other.open(m_music->folder()));
        QVERIFY(listed.wait(10000));
        // After the first session writes, the second one re-reads the files it also lists.
        connect(m_session.get(), &TListSession::filesWritten, &other,
                &TListSession::reReadSavedElsewhere);
        const library::FileHandle mine = m_session->files().value(0);
        const library::FileHandle theirs = other.files().value(0);
        // With its own changes, the second copy keeps "Pop", the old path and its mark, so saving
        // it would overwrite the first session's save.
        if (otherChanged)
            other.runOnSelection("SetGenre", {theirs}, [](auto& f) { return setGenre(f, "Pop"); });

        m_session->runOnSelection("SetGenre", {mine}, [](auto& f) { return setGenre(f, "Jazz"); });
        m_session->renameFile(mine, QStringLiteral("b"));
        QVERIFY(m_session->saveChanges());

        QCOMPARE(theirs->get(tags::Field::GenreStr), otherChanged ? "Pop" : "Jazz");
        QCOMPARE(theirs->FilePath(), m_music->filePath(otherChanged ? "a.mp3" : "b.mp3"));
        QCOMPARE(theirs->Changed(), otherChanged);
        m_prompter->confirmAnswer = false;
        // An unchanged copy has nothing left to save and returns true.
        QCOMPARE(other.saveChanges(), !otherChanged); // refused: it would undo the other save
    }

    void filesChangedElsewhereFollow_data() {
        QTest::addColumn<bool>("trashed");
        QTest::newRow("moved") << false;
        QTest::newRow("trashed") << true;
    }
    void filesChangedElsewhereFollow() {
        QFETCH(bool, trashed);
        m_music->add(kSample, "a.mp3");
        m_music->add(kSample, "b.mp3");
        open(m_music->folder());
        const QList<library::FileHandle> files = sorted(m_session->files());
        // File b gets an unsaved change, so it must not follow the move or the trashing.
        m_session->runOnSelection("SetGenre", {files[1]},
                                  [](auto& f) { return setGenre(f, "Jazz"); });
        const QStringList from{files[0]->FilePath(), files[1]->FilePath()};
        const QStringList to{m_music->filePath("x/a (1).mp3"), m_music->filePath("x/b.mp3")};
        // Both calls return the paths they left alone because of unsaved changes.
        const QStringList kept =
            trashed ? m_session->dropGone(from) : m_session->followRelocated(from, to);

        QCOMPARE(kept, QStringList{from[1]}); // unsaved changes: left as they are
        QCOMPARE(files[1]->FilePath(), from[1]);
        if (trashed) {
            // Trashed: a is dropped from the list and b stays.
            QCOMPARE(m_session->files(), QList<library::FileHandle>{files[1]});
            return;
        }
        QCOMPARE(m_session->files().size(), 2);
        // Moved: a takes the new path, its name without extension, and a folder with a trailing
        // slash, and the move leaves it unmarked.
        QCOMPARE(files[0]->FilePath(), to[0]);
        QCOMPARE(files[0]->FileName(), QStringLiteral("a (1)"));
        QCOMPARE(files[0]->NewFileDir(), m_music->filePath("x/"));
        QVERIFY(!files[0]->Changed());
    }

private:
    void open(const QString& folder) {
        // The spy is made before open, so a scan that finishes at once is not missed; the wait is
        // bounded at ten seconds.
        QSignalSpy finished(m_session.get(), &TListSession::scanFinished);
        QVERIFY(m_session->open(folder));
        QVERIFY(finished.wait(10000));
    }

    // Takes the list by value and returns the sorted copy, leaving the session's own order
    // untouched.
    static QList<library::FileHandle> sorted(QList<library::FileHandle> files) {
        std::sort(files.begin(), files.end(),
                  [](const auto& a, const auto& b) { return a->FilePath() < b->FilePath(); });
        return files;
    }

    // The change marks in the order of the given list, for comparing with a fixed list of bools.
    static QList<bool> changed(const QList<library::FileHandle>& files) {
        QList<bool> marks;
        for (const library::FileHandle& file : files)
            marks << file->Changed();
        return marks;
    }

    QTemporaryDir m_home;
    std::unique_ptr<ScopedFixtureCopy> m_music;
    std::unique_ptr<settings::TAppContext> m_context;
    std::unique_ptr<FakePrompter> m_prompter;
    std::unique_ptr<TListSession> m_session;
};

QTEST_GUILESS_MAIN(TestListSession)
#include "tst_listsession.moc"
