// Finding and replacing in field values: plain, case-insensitive and regular expressions.
#include "operations/fieldtext.h"
#include "operations/findreplace.h"
#include "operations/replaceworker.h"
#include "sampletrack.h"

#include <QSignalSpy>
#include <QTest>

#include <QThread>
#include <optional>

using operations::FindField;
using operations::FindOptions;
using operations::TTextMatcher;

namespace {

// Compiles the options or ends the whole run with the compile error, so every row here must hold a
// valid pattern.
TTextMatcher matcherOf(const FindOptions& options) {
    QString error;
    const std::optional<TTextMatcher> matcher = TTextMatcher::compile(options, error);
    if (!matcher)
        qFatal("pattern does not compile: %s", qPrintable(error));
    return *matcher;
}

// Each search restarts one past the last hit, so overlapping occurrences are all found. The loop
// ends at the first miss, which comes at once for an empty find text or value.
QList<qsizetype> positionsOf(const TTextMatcher& matcher, const QString& value) {
    QList<qsizetype> positions;
    for (operations::TextMatch match = matcher.matchFrom(value, 0); match.found();
         match = matcher.matchFrom(value, match.position + 1))
        positions << match.position;
    return positions;
}

} // namespace

class TestFindReplace : public QObject {
    Q_OBJECT
private slots:
    void findsEachOccurrence_data() {
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<qsizetype>>("positions");
        QTest::newRow("any case, twice in one value")
            << "be" << false << false << "Be Be" << QList<qsizetype>{0, 3};
        QTest::newRow("case sensitive") << "be" << true << false << "Be be" << QList<qsizetype>{3};
        // Lowering "İ" gives two characters; the position must still be the value's own.
        QTest::newRow("position after a dotted capital I")
            << "b" << false << false << "\u0130b\u0130B" << QList<qsizetype>{1, 3};
        QTest::newRow("empty text never matches")
            << "" << false << false << "abc" << QList<qsizetype>{};
        QTest::newRow("empty value") << "a" << false << false << "" << QList<qsizetype>{};
        // Case-insensitivity also applies to patterns: "B1" matches "b[0-9]", while "bx" does not.
        QTest::newRow("pattern, any case")
            << "b[0-9]" << false << true << "B1 b2 bx" << QList<qsizetype>{0, 3};
    }
    void findsEachOccurrence() {
        QFETCH(QString, find);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, regex);
        QFETCH(QString, value);
        QFETCH(QList<qsizetype>, positions);
        // The other options keep their defaults.
        FindOptions options;
        options.find = find;
        options.caseSensitive = caseSensitive;
        options.regex = regex;
        QCOMPARE(positionsOf(matcherOf(options), value), positions);
    }

    void replacesEveryOccurrence_data() {
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        // The third option is case sensitivity, off here, so the capital "A" is replaced too.
        QTest::newRow("every occurrence, any case") << "a"
                                                    << "b" << false << "Aaa"
                                                    << "bbb" << 3;
        // The search resumes after each inserted "ba", so the "a" it brings is never replaced
        // again. The result is three replacements, not an endless loop.
        QTest::newRow("never finds its own insert") << "a"
                                                    << "ba" << false << "aaa"
                                                    << "bababa" << 3;
        QTest::newRow("beside a dotted capital I") << "b"
                                                   << "c" << false << "\u0130b\u0130B"
                                                   << "\u0130c\u0130c" << 2;
        QTest::newRow("groups swapped") << "(\\w+) - (\\w+)"
                                        << "\\2 - \\1" << true << "Title - Artist"
                                        << "Artist - Title" << 1;
        QTest::newRow("whole match and a backslash") << "[0-9]+"
                                                     << "<\\0\\\\>" << true << "a1b22"
                                                     << "a<1\\>b<22\\>" << 2;
        // "x*" matches empty at 0, 1 and 2. Each empty match moves the search on by one, giving
        // three hyphens around the two letters.
        QTest::newRow("empty matches advance") << "x*"
                                               << "-" << true << "ab"
                                               << "-a-b-" << 3;
        QTest::newRow("plain text is not a pattern") << "a.c"
                                                     << "!" << false << "abc a.c"
                                                     << "abc !" << 1;
    }
    void replacesEveryOccurrence() {
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(bool, regex);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QFETCH(int, count);
        // The fields are, in order: find, replacement, case sensitivity and pattern mode.
        FindOptions options{find, replace, false, regex};
        const operations::ValueReplacement result = matcherOf(options).replaceAll(value);
        QCOMPARE(result.value, expected);
        QCOMPARE(result.count, count);
        QVERIFY(!result.limitHit);
    }

    // Nested repeats over 40 "a" followed by "b" take too long to fail. The matcher therefore
    // stops at its limit and reports limitHit instead of a plain miss.
    void runawayPatternGivesUpAsAnError() {
        FindOptions options{"^(a+)+$", "x", true, true};
        const TTextMatcher matcher = matcherOf(options);
        const QString value = QString(40, 'a') + "b";
        QVERIFY(matcher.matchFrom(value, 0).limitHit);
        // The runaway value is the second of the five values. With every field selected, the plan
        // carries an error and no changes rather than a partial result.
        const operations::FileReplacement plan = operations::planReplaceAll(
            {"", value, "", "", ""}, matcher, operations::FindFields().set());
        QVERIFY(!plan.error.isEmpty());
        QVERIFY(plan.changes.isEmpty());
        // A value the pattern can settle quickly is a plain miss.
        QVERIFY(!matcher.matchFrom("aab", 0).limitHit);
    }

    void badPatternSaysWhere() {
        QString error;
        QVERIFY(!TTextMatcher::compile({"ab(c", "", false, true}, error));
        // The message must give the offset, here 4, which is the length of "ab(c".
        QVERIFY2(error.contains("offset 4"), qPrintable(error));
    }

    void replaceChecksTheRememberedPlace() {
        const TTextMatcher matcher = matcherOf({"be", "X", false, false});
        // matchAt checks that the text still matches at the remembered place 3; "Ba" there no
        // longer does.
        QVERIFY(matcher.matchAt("Be Be", 3));
        QVERIFY(!matcher.matchAt("Be Ba", 3));
        qsizetype next = 0;
        // splice swaps the match for "X" and sets next to 4, the index just after the insert,
        // where searching continues.
        QCOMPARE(matcher.splice("Be Be", *matcher.matchAt("Be Be", 3), next), QString("Be X"));
        QCOMPARE(next, 4);
    }

    // Only the artist is searched. Each file's "Aaa" becomes "bbb" with 3 replacements, the title
    // "a" is untouched, and the two files add up to 6.
    void twoFilesCountEveryReplacement() {
        const TTextMatcher matcher = matcherOf({"a", "b", false, false});
        operations::FindFields artistOnly;
        artistOnly.set(size_t(FindField::Artist));
        int total = 0;
        for (int i = 0; i < 2; ++i) {
            auto file = sampleTrack({{tags::Field::Artist, "Aaa"}, {tags::Field::Title, "a"}});
            const auto plan =
                operations::planReplaceAll(operations::readFindValues(*file), matcher, artistOnly);
            QVERIFY(operations::applyReplacement(*file, plan));
            QCOMPARE(file->get(tags::Field::Artist), QString("bbb"));
            QCOMPARE(file->get(tags::Field::Title), QString("a"));
            total += plan.count;
        }
        QCOMPARE(total, 6);
    }

    void fileNamesAreSanitised_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        // writeFindField drops '/' from a file name. When nothing is left, or the value is empty,
        // it refuses and the name stays as sampleTrack set it.
        QTest::newRow("slash removed") << "a/b" << true << "ab";
        QTest::newRow("nothing usable left") << "//" << false << "old name";
        QTest::newRow("empty") << "" << false << "old name";
    }
    void fileNamesAreSanitised() {
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QString, name);
        auto file = sampleTrack({});
        QCOMPARE(bool(operations::writeFindField(*file, FindField::Filename, value)), ok);
        QCOMPARE(file->FileName(), name);
    }

    void filesWithoutAField_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("artist");
        // The field travels through the test data as an int and is cast back to MissingField.
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("lacks");
        QTest::newRow("mp3 without artist") << "/m/a.mp3"
                                            << "" << int(operations::MissingField::Artist) << true;
        QTest::newRow("mp3 with artist") << "/m/a.mp3"
                                         << "A" << int(operations::MissingField::Artist) << false;
        // A sample track made without fields is expected to have no ID3v2 tag.
        QTest::newRow("mp3 without ID3v2") << "/m/a.mp3"
                                           << "" << int(operations::MissingField::ID3v2) << true;
    }
    void filesWithoutAField() {
        QFETCH(QString, path);
        QFETCH(QString, artist);
        QFETCH(int, field);
        QFETCH(bool, lacks);
        auto file = artist.isEmpty() ? sampleTrack({}, path)
                                     : sampleTrack({{tags::Field::Artist, artist}}, path);
        QCOMPARE(operations::lacksField(*file, operations::MissingField(field), false), lacks);
    }

    void workerPlansOnItsThreadAndStops_data() {
        QTest::addColumn<bool>("stopFirst");
        QTest::newRow("runs to the end") << false;
        QTest::newRow("stopped") << true;
    }
    void workerPlansOnItsThreadAndStops() {
        QFETCH(bool, stopFirst);
        QList<operations::FindValues> values;
        // Odd indexes get "aXa" as the second value and even ones get "none". Every file's fifth
        // value is 40 "x" then "!", on which the "^(x+)+$" branch runs away.
        for (int i = 0; i < 1200; ++i)
            values.append({"name", i % 2 ? "aXa" : "none", "", "", QString(40, 'x') + "!"});
        FindOptions options{"^(x+)+$|a", "b", false, true};
        auto* worker = new operations::TReplaceWorker(values, matcherOf(options),
                                                      operations::FindFields().set());
        QThread thread;
        worker->moveToThread(&thread);
        connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        // Both signals are queued to a receiver of this thread, so the finish arrives after
        // every batch, and the receiver going with this test ends the connections.
        QObject receiver;
        QList<operations::PlannedReplacement> plans;
        connect(worker, &operations::TReplaceWorker::planned, &receiver,
                [&plans](const QList<operations::PlannedReplacement>& batch) { plans << batch; });
        std::optional<bool> stopped;
        connect(worker, &operations::TReplaceWorker::finished, &receiver,
                [&stopped](bool wasStopped) { stopped = wasStopped; });
        // Stopping before the thread starts and before run is called must end with finished(true)
        // and no batch at all.
        if (stopFirst)
            worker->stop();
        thread.start();
        // The worker lives on the thread, so this call is queued and run executes there.
        QMetaObject::invokeMethod(worker, &operations::TReplaceWorker::run);
        // Waits up to 10 seconds, processing events so the queued signals reach receiver.
        QTRY_VERIFY_WITH_TIMEOUT(stopped.has_value(), 10000);
        // The thread is ended and joined before the results are read. Its finished signal also
        // schedules the worker's deletion.
        thread.quit();
        thread.wait();
        QCOMPARE(*stopped, stopFirst);
        // A full run plans every one of the 1200 values.
        QCOMPARE(plans.size(), stopFirst ? 0 : 1200);
        if (stopFirst)
            return;
        // Every file fails on its comment; none is changed.
        QVERIFY(std::all_of(plans.cbegin(), plans.cend(), [](const auto& planned) {
            return !planned.plan.error.isEmpty() && planned.plan.changes.isEmpty();
        }));
        // The last plan carries the index of the last value.
        QCOMPARE(plans.last().index, 1199);
    }
};

QTEST_GUILESS_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
