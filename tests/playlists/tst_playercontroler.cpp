/*
 * Drives the player controller over a silent back end whose end, failure and tick events the tests
 * fire by hand. Each test checks which files get opened, whether the engine stays busy and where
 * the selection ends. A Rig builds a temporary folder of dummy files and a list over them, and
 * runStep turns each word of a script into one controller call or back-end event. Data rows cover
 * ordering, repeat, shuffle, preview, missing and failing files, and edits made while playing.
 * Other tests cover the start position, progress reports, seeking, mute, retrying a failing file
 * without tags, and the actions for selected or activated files.
 */
#include "playlists/playercontroler.h"
#include "playlists/silentbackend.h"
#include "tags/audiofile.h"

#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace playlists;

class TstPlayerControler : public QObject {
    Q_OBJECT

private slots:
    void plays_data();
    void plays();
    void shuffleNeverRepeatsAnEntry();
    void startsAtPercent_data();
    void startsAtPercent();
    void reportsPositions();
    void seeksByFraction_data();
    void seeksByFraction();
    void muteKeepsTheVolume();
    void failedFileRetriesWithoutTags();
    void playSelectedPlaysTheFirstAdded();
    void doubleClickActions_data();
    void doubleClickActions();
};

namespace {

/// A controller over a silent back end and `count` files "f0.mp3" ... in a temporary folder;
/// the files named in `missing` do not exist.
struct Rig {
    explicit Rig(int count, const QList<int>& missing = {}) {
        // The controller owns the back end after the move; backend keeps a raw pointer, valid
        // while controler lives, so tests can fire its events directly.
        auto owned = std::make_unique<TSilentBackend>();
        backend = owned.get();
        controler = std::make_unique<TIPlayerControler>(std::move(owned));
        // Tag reading is off because each file only holds the byte "x".
        controler->List().ReadTags = false;
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths << path(i);
            // Numbers listed in missing still become list entries; only their files are never
            // written.
            if (!missing.contains(i))
                writeBytes(path(i), "x");
        }
        for (const QString& p : paths)
            controler->List().AddFile(p);
    }
    QString path(int i) const { return dir.filePath(QStringLiteral("f%1.mp3").arg(i)); }
    /// The opened files as their numbers, "0 1 2".
    QString opened() const {
        // Strips the folder plus "/f" and ".mp3" from each opened path, so ".../f2.mp3" becomes
        // "2"; p is a copy, so the back end's list is not changed.
        QStringList numbers;
        for (QString p : backend->opened())
            numbers << p.remove(dir.path() + QStringLiteral("/f")).remove(QStringLiteral(".mp3"));
        return numbers.join(QLatin1Char(' '));
    }

    // Declared first, so it exists before the constructor body writes files and is destroyed after
    // the controller.
    QTemporaryDir dir;
    TSilentBackend* backend = nullptr;
    std::unique_ptr<TIPlayerControler> controler;
};

// Each step is one script word: play, end (the back end reports the file's end), fail, next, prev,
// stop, pause, preview (the preview time elapses), clear, or del:N and playidx:N with an index
// after the colon; any other word fails the test.
void runStep(Rig& rig, const QString& step) {
    TIPlayerControler& c = *rig.controler;
    // The text after the first colon, "1" for "del:1", and empty for words that have no colon.
    const QString argument = step.section(QLatin1Char(':'), 1);
    if (step == QLatin1String("play"))
        c.play();
    else if (step == QLatin1String("end"))
        rig.backend->finish();
    else if (step == QLatin1String("fail"))
        rig.backend->fail(QStringLiteral("cannot decode"));
    else if (step == QLatin1String("next"))
        c.next();
    else if (step == QLatin1String("prev"))
        c.previous();
    else if (step == QLatin1String("stop"))
        c.stop();
    else if (step == QLatin1String("pause"))
        c.pause();
    else if (step == QLatin1String("preview"))
        c.previewElapsed();
    else if (step.startsWith(QLatin1String("del:")))
        c.Delete(argument.toInt());
    else if (step.startsWith(QLatin1String("playidx:")))
        c.PlayIndex(argument.toInt());
    else if (step == QLatin1String("clear"))
        c.Clear();
    else
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
}

} // namespace

// Columns: the file count, the numbers of files absent from disk, space-separated switches among
// repeat, shuffle and preview, the script, the expected opened numbers, whether the engine is busy
// at the end, and the final current index.
void TstPlayerControler::plays_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("missing");
    QTest::addColumn<QString>("switches");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("currentIndex");

    // Three ends: the end of 0 opens 1, the end of 1 opens 2, and the end of 2 stops without
    // wrapping, leaving the index at 2.
    QTest::newRow("order, last entry ends: stops, selection stays on it") << 3 << QList<int>{} << ""
                                                                          << "play end end end"
                                                                          << "0 1 2" << false << 2;
    // With repeat, the third end wraps back to 0 and playing goes on.
    QTest::newRow("repeat wraps") << 3 << QList<int>{} << "repeat"
                                  << "play end end end"
                                  << "0 1 2 0" << true << 0;
    QTest::newRow("previous at 0 with repeat plays the last") << 3 << QList<int>{} << "repeat"
                                                              << "play prev"
                                                              << "0 2" << true << 2;
    QTest::newRow("previous at 0 without repeat replays the first") << 3 << QList<int>{} << ""
                                                                    << "play prev"
                                                                    << "0 0" << true << 0;
    QTest::newRow("next while playing") << 3 << QList<int>{} << ""
                                        << "play next"
                                        << "0 1" << true << 1;
    // A single entry under shuffle has no other entry to pick; without repeat it stops, and with
    // repeat (next row) the same file opens again.
    QTest::newRow("one entry, shuffle without repeat stops") << 1 << QList<int>{} << "shuffle"
                                                             << "play end"
                                                             << "0" << false << 0;
    QTest::newRow("one entry, shuffle with repeat replays") << 1 << QList<int>{} << "shuffle repeat"
                                                            << "play end end"
                                                            << "0 0 0" << true << 0;
    QTest::newRow("preview: ten seconds each, stops after the last")
        << 3 << QList<int>{} << "preview"
        << "play preview preview preview"
        << "0 1 2" << false << 0;
    // File 1 is absent, so the end of 0 skips it and opens 2 without an error; the end of 2 then
    // stops.
    QTest::newRow("missing file skipped silently") << 3 << QList<int>{1} << ""
                                                   << "play end end"
                                                   << "0 2" << false << 2;
    // Neither file exists, so play opens nothing and stops rather than wrapping forever under
    // repeat; the index is left at 1.
    QTest::newRow("nothing playable stops, also under repeat") << 2 << QList<int>{0, 1} << "repeat"
                                                               << "play"
                                                               << "" << false << 1;
    // A failure on 0 advances to 1 just as an end would, so the later end opens 2.
    QTest::newRow("failed file: goes on as at its end") << 3 << QList<int>{} << ""
                                                        << "play fail end"
                                                        << "0 1 2" << true << 2;
    // After 0 and 1 have opened, deleting the playing entry 1 shifts f2 to index 1; the end then
    // opens f2, the entry now in that place.
    QTest::newRow("deleting the playing entry: the end continues from its place")
        << 4 << QList<int>{} << ""
        << "play end del:1 end"
        << "0 1 2" << true << 1;
    // Deleting the playing entry 0 moves f1 to index 0, and the end opens it.
    QTest::newRow("deleting the playing first entry") << 3 << QList<int>{} << ""
                                                      << "play del:0 end"
                                                      << "0 1" << true << 0;
    QTest::newRow("clear while playing: the end stops") << 3 << QList<int>{} << ""
                                                        << "play clear end"
                                                        << "0" << false << 0;
    QTest::newRow("stop: the file's end does not advance") << 3 << QList<int>{} << ""
                                                           << "play stop end"
                                                           << "0" << false << 0;
    // Pause on f1; next moves the index to 2 without opening anything, and play resumes the paused
    // f1 instead of opening f2.
    QTest::newRow("resume keeps index and entry") << 3 << QList<int>{} << ""
                                                  << "play end pause next play"
                                                  << "0 1" << true << 2;
    // playidx:1 opens f1, its end opens f2, and the end of f2 stops because it is the last entry.
    QTest::newRow("end notice counts once per started file") << 3 << QList<int>{} << ""
                                                             << "playidx:1 end end"
                                                             << "1 2" << false << 2;
}

void TstPlayerControler::plays() {
    QFETCH(int, count);
    QFETCH(QList<int>, missing);
    QFETCH(QString, switches);
    QFETCH(QString, script);
    QFETCH(QString, opened);
    QFETCH(bool, playing);
    QFETCH(int, currentIndex);
    Rig rig(count, missing);
    // Each switch is a separate word inside switches, so "shuffle repeat" sets both.
    rig.controler->SetRepeat(switches.contains(QLatin1String("repeat")));
    rig.controler->SetShuffle(switches.contains(QLatin1String("shuffle")));
    rig.controler->SetPreview(switches.contains(QLatin1String("preview")));
    // A fixed seed gives the same shuffle order on every run.
    rig.controler->setRandomSeed(7);
    for (const QString& step : script.split(QLatin1Char(' ')))
        runStep(rig, step);
    QCOMPARE(rig.opened(), opened);
    QCOMPARE(rig.controler->engineBusy(), playing);
    QCOMPARE(rig.controler->CurrentIndex(), currentIndex);
}

void TstPlayerControler::shuffleNeverRepeatsAnEntry() {
    Rig rig(4);
    rig.controler->SetShuffle(true);
    rig.controler->SetRepeat(true);
    rig.controler->setRandomSeed(42);
    rig.controler->play();
    // Each finish opens one more file, so with the first play 51 files are opened; none may follow
    // itself.
    for (int i = 0; i < 50; ++i)
        rig.backend->finish();
    const QStringList opened = rig.opened().split(QLatin1Char(' '));
    QCOMPARE(opened.size(), 51);
    for (int i = 1; i < opened.size(); ++i)
        QVERIFY(opened.at(i) != opened.at(i - 1));
    // All four entries show up among the 51 opens.
    QCOMPARE(QSet<QString>(opened.cbegin(), opened.cend()).size(), 4);
}

// The start percent sets the opening position: 50 % of 240000 ms gives 120000, a 3-second file
// starts at 0 even at 90 %, and 0 % gives 0.
void TstPlayerControler::startsAtPercent_data() {
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<int>("percent");
    QTest::addColumn<qint64>("start");
    QTest::newRow("50 % of 4 minutes") << qint64(240000) << 50 << qint64(120000);
    QTest::newRow("3-second file starts at 0") << qint64(3000) << 90 << qint64(0);
    QTest::newRow("0 %") << qint64(240000) << 0 << qint64(0);
}

void TstPlayerControler::startsAtPercent() {
    QFETCH(qint64, duration);
    QFETCH(int, percent);
    QFETCH(qint64, start);
    Rig rig(1);
    rig.backend->setDurationMs(duration);
    rig.controler->setStartPercent(percent);
    rig.controler->play();
    QCOMPARE(rig.backend->positionMs(), start);
}

void TstPlayerControler::reportsPositions() {
    Rig rig(2);
    QSignalSpy reports(rig.backend, &AudioBackend::progress);
    rig.backend->setDurationMs(0);
    rig.controler->play();
    rig.backend->reportTick();
    QCOMPARE(reports.size(), 0); // duration 0: nothing to report
    rig.backend->setDurationMs(200000);
    rig.backend->setPositionMs(50000);
    rig.backend->reportTick();
    QCOMPARE(reports.size(), 1);
    // A report carries percent, duration and position: 50000 out of 200000 ms is 25 %.
    QCOMPARE(reports.at(0), (QVariantList{25, qint64(200000), qint64(50000)}));
    rig.controler->pause();
    // No report is sent while paused.
    rig.backend->reportTick();
    QCOMPARE(reports.size(), 1);
    rig.controler->stop();
    // After stop, two ticks add only one report, with every value zero.
    rig.backend->reportTick();
    rig.backend->reportTick();
    QCOMPARE(reports.size(), 2);
    QCOMPARE(reports.at(1), (QVariantList{0, qint64(0), qint64(0)}));
    // The zero report only updates the display: it never ends or advances anything.
    QCOMPARE(rig.opened(), QStringLiteral("0"));
}

void TstPlayerControler::seeksByFraction_data() {
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("expected");
    // The seek target is position/maximum of the duration: 3/4 of 200000 is 150000, and 5/4 is
    // clamped to 200000.
    QTest::newRow("3/4 of 200 s") << qint64(200000) << qint64(3) << qint64(4) << qint64(150000);
    QTest::newRow("past the end: the end")
        << qint64(200000) << qint64(5) << qint64(4) << qint64(200000);
    // The product 4e12 × 36e6 would exceed the qint64 range of about 9.2e18, yet half of ten
    // hours, 18000000 ms, is expected.
    QTest::newRow("ten hours, huge maximum") << qint64(36000000) << qint64(4000000000000LL)
                                             << qint64(8000000000000LL) << qint64(18000000);
    // A zero maximum leaves the position at -1, the value set just before the seek.
    QTest::newRow("maximum 0: no move") << qint64(200000) << qint64(1) << qint64(0) << qint64(-1);
}

void TstPlayerControler::seeksByFraction() {
    QFETCH(qint64, duration);
    QFETCH(qint64, position);
    QFETCH(qint64, maximum);
    QFETCH(qint64, expected);
    Rig rig(1);
    rig.backend->setDurationMs(duration);
    rig.controler->play();
    // -1 marks the position as unmoved, so the maximum-0 row can tell that no seek happened.
    rig.backend->setPositionMs(-1);
    rig.backend->seekToFraction(position, maximum);
    QCOMPARE(rig.backend->positionMs(), expected);
}

// Volume and mute set before play reach the back end when the file opens; muting leaves the volume
// at 70 both there and in the controller.
void TstPlayerControler::muteKeepsTheVolume() {
    Rig rig(1);
    rig.controler->setVolume(70);
    rig.controler->setMuted(true);
    rig.controler->play();
    QCOMPARE(rig.backend->volume(), 70);
    QVERIFY(rig.backend->muted());
    QCOMPARE(rig.controler->volume(), 70);
}

void TstPlayerControler::failedFileRetriesWithoutTags() {
    Rig rig(2);
    // f0 is replaced by a copy of a tagged MP3 fixture, so the retry has tags to strip.
    ScopedFixtureCopy tagged(QStringLiteral("mpeg/tagged-v1v2.mp3"));
    QVERIFY(QFile::remove(rig.path(0)));
    QVERIFY(QFile::copy(tagged.path(), rig.path(0)));
    const QString retryFolder = rig.dir.filePath(QStringLiteral("Play"));
    rig.controler->setRetryFolder(retryFolder);
    QSignalSpy errors(rig.controler.get(), &TIPlayerControler::playError);
    rig.controler->play();
    // The first failure emits no error: the controller opens a second path, a copy in the retry
    // folder whose Ver1 and Ver2 both report false, while f0 keeps its original bytes.
    rig.backend->fail(QStringLiteral("bad header"));
    QCOMPARE(rig.backend->opened().size(), 2);
    const QString copy = rig.backend->opened().at(1);
    QVERIFY(copy.startsWith(retryFolder + QLatin1Char('/')));
    tags::TMP3 stripped(copy);
    QVERIFY(!stripped.Ver1());
    QVERIFY(!stripped.Ver2());
    QCOMPARE(fileBytes(rig.path(0)), fileBytes(tagged.path()));
    QCOMPARE(errors.size(), 0);
    // A second failure, this time of the copy, emits playError with the message as its second
    // argument, and playing moves on to f1.
    rig.backend->fail(QStringLiteral("still bad"));
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors.at(0).at(1).toString(), QStringLiteral("still bad"));
    QCOMPARE(rig.backend->opened().last(), rig.path(1));
}

void TstPlayerControler::playSelectedPlaysTheFirstAdded() {
    Rig rig(2);
    const QString a = rig.dir.filePath(QStringLiteral("f7.mp3"));
    const QString b = rig.dir.filePath(QStringLiteral("f8.mp3"));
    writeBytes(a, "x");
    writeBytes(b, "x");
    // playSelected appends both files after the two existing entries and plays the first of them,
    // f7, at index 2.
    QVERIFY(rig.controler->playSelected({a, b}));
    QCOMPARE(rig.opened(), QStringLiteral("7"));
    QCOMPARE(rig.controler->List().Count(), 4);
    QCOMPARE(rig.controler->PlayingIndex(), 2);
    // An empty selection returns false while something is playing, but true after pause, resuming
    // f7 without opening it again.
    QVERIFY(!rig.controler->playSelected({}));
    rig.controler->pause();
    QVERIFY(rig.controler->playSelected({})); // a paused file resumes
    QCOMPARE(rig.opened(), QStringLiteral("7"));
}

void TstPlayerControler::doubleClickActions_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("opened");
    // For each action, the list size after activating f9 and what opens: EnqueueAndPlay adds and
    // plays, Play leaves f9 alone in the list and plays it, Enqueue only adds, and External
    // changes nothing.
    QTest::newRow("enqueue and play") << int(PlayAction::EnqueueAndPlay) << 3 << "9";
    QTest::newRow("play alone") << int(PlayAction::Play) << 1 << "9";
    QTest::newRow("enqueue") << int(PlayAction::Enqueue) << 3 << "";
    QTest::newRow("external") << int(PlayAction::External) << 2 << "";
}

void TstPlayerControler::doubleClickActions() {
    QFETCH(int, action);
    QFETCH(int, count);
    QFETCH(QString, opened);
    Rig rig(2);
    const QString file = rig.dir.filePath(QStringLiteral("f9.mp3"));
    writeBytes(file, "x");
    // activateFile returns true for every action except External.
    QCOMPARE(rig.controler->activateFile(file, PlayAction(action)),
             PlayAction(action) != PlayAction::External);
    QCOMPARE(rig.controler->List().Count(), count);
    QCOMPARE(rig.opened(), opened);
}

QTEST_GUILESS_MAIN(TstPlayerControler)
#include "tst_playercontroler.moc"
