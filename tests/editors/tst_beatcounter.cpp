// Tap counting for the BPM counter, on a clock the test moves by hand.
#include "editors/beatcounter.h"

#include <QTest>

using editors::TBeatCounter;

// The counter reads time through the injected lambda, so each tap's time is set by assigning
// `now`.
class TestBeatCounter : public QObject {
    Q_OBJECT
private slots:
    void tapsGiveBeatsPerMinute_data() {
        QTest::addColumn<QList<int>>("tapTimes");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("rounded");
        QTest::addColumn<QString>("exact");
        // count is the number of intervals, one less than the taps; "-" and an empty exact text
        // mean no rate can be given yet.
        QTest::newRow("no tap") << QList<int>{} << 0 << "-"
                                << "";
        QTest::newRow("first tap counts 0") << QList<int>{500} << 0 << "-"
                                            << "";
        // One interval of 1000 ms gives 60000 / 1000 = 60 beats per minute.
        QTest::newRow("two taps a second apart") << QList<int>{0, 1000} << 1 << "60"
                                                 << "60.000000";
        // Four intervals over 1920 ms are 480 ms each, and 60000 / 480 = 125.
        QTest::newRow("five taps at 125 bpm") << QList<int>{0, 480, 960, 1440, 1920} << 4 << "125"
                                              << "125.000000";
        // Two taps at the same time count as one interval, but with zero elapsed time no rate is
        // shown.
        QTest::newRow("two taps at once") << QList<int>{7, 7} << 1 << "-"
                                          << "";
    }
    void tapsGiveBeatsPerMinute() {
        QFETCH(QList<int>, tapTimes);
        QFETCH(int, count);
        QFETCH(QString, rounded);
        QFETCH(QString, exact);
        qint64 now = 0;
        TBeatCounter counter([&now] { return now; });
        for (int time : tapTimes) {
            now = time;
            counter.beat();
        }
        QCOMPARE(counter.count(), count);
        QCOMPARE(counter.roundedText(), rounded);
        QCOMPARE(counter.exactText(), exact);
    }

    void elapsedRunsWhileCountingAndStopStartsAnew() {
        qint64 now = 1000;
        TBeatCounter counter([&now] { return now; });
        counter.beat();
        // Elapsed time runs from the first tap: 3,726,000 − 1,000 = 3,725,000 ms, which is 1 h 2
        // min 5 s.
        now = 3'726'000;
        QCOMPARE(counter.elapsedText(), "01:02:05");
        counter.beat();
        counter.stop();
        QVERIFY(!counter.counting());
        now += 60'000;
        // After stop the clock moves on, but the elapsed text stays frozen at its value when
        // counting stopped.
        QCOMPARE(counter.elapsedText(), "01:02:05");
        counter.beat();
        // A beat after stop starts a fresh count at 0 and resumes counting.
        QCOMPARE(counter.count(), 0);
        QVERIFY(counter.counting());
    }
};

QTEST_GUILESS_MAIN(TestBeatCounter)
#include "tst_beatcounter.moc"
