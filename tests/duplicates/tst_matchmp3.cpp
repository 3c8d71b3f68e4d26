// Duplicate matching: text similarity, the scoring table and Compare's modes.
#include "duplicates/matchmp3.h"

#include <QTest>

using duplicates::Criterion;
using duplicates::DuplicateRecord;
using duplicates::TMatchMP3;

class TstMatchMP3 : public QObject {
    Q_OBJECT
private slots:
    // The score is a percentage; minWords and minLength are the least word count and word length
    // the matcher accepts.
    void textSimilarity_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<int>("minWords");
        QTest::addColumn<int>("minLength");
        QTest::addColumn<int>("score");
        // The candidate b's words are looked up in the head a, so extra words in a cost nothing:
        // both "artist" and "song" are found, giving 100.
        QTest::newRow("extra word in the longer text") << "Artist - Song (Remix)"
                                                       << "artist song" << true << 2 << 2 << 100;
        // Of the candidate's two words, only "Song" is found in the head, so 1 of 2 gives 50.
        QTest::newRow("half the words") << "Artist - Song"
                                        << "Other Song" << true << 2 << 2 << 50;
        QTest::newRow("punctuation and case only") << "the_best.of-all"
                                                   << "The Best (Of) All" << true << 2 << 2 << 100;
        // Without IgnoreCase, neither word matches, giving 0.
        QTest::newRow("case counts without ignore case") << "Song One"
                                                         << "song one" << false << 2 << 2 << 0;
        // A single word is fewer than MinWords 2, so no score is given.
        QTest::newRow("one word is too few") << "Song"
                                             << "Song" << true << 2 << 2 << 0;
        // "a" and "x" are shorter than MinWordLength 2, so they are not searched but still count
        // as words; 1 of 3 is found, which rounds to 33.
        QTest::newRow("short words are not searched") << "a song x"
                                                      << "a song x" << true << 2 << 2 << 33;
        // Candidate "ab cd": "ab" is found in "ab ab" and "cd" is not, giving 50.
        QTest::newRow("asymmetric: the head's repeated word") << "ab ab"
                                                              << "ab cd" << true << 2 << 2 << 50;
        // Candidate "ab ab": both of its words are found in "ab cd", giving 100, so swapping the
        // arguments changes the score.
        QTest::newRow("asymmetric: the candidate's repeated word")
            << "ab cd"
            << "ab ab" << true << 2 << 2 << 100;
        QTest::newRow("empty text finds three blanks") << ""
                                                       << "a-----b" << true << 1 << 1 << 100;
        QTest::newRow("empty text misses two blanks") << ""
                                                      << "a---b" << true << 1 << 1 << 0;
        QTest::newRow("two empty texts") << ""
                                         << "" << true << 1 << 1 << 0;
        // Even with no minimum, a text with no words scores 0.
        QTest::newRow("only punctuation has no words") << "--"
                                                       << "--" << true << 0 << 0 << 0;
    }
    void textSimilarity() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, ignoreCase);
        QFETCH(int, minWords);
        QFETCH(int, minLength);
        QFETCH(int, score);
        TMatchMP3 matcher;
        matcher.IgnoreCase = ignoreCase;
        matcher.MinWords = minWords;
        matcher.MinWordLength = minLength;
        QCOMPARE(matcher.TextSimilarity(a, b), score);
    }

    // The score of 15 matches out of 24 words is expected to be the float 62.500008 rather than
    // exactly 62.5, so it rounds up to 63; a true half such as 2.5 rounds to even, giving 2.
    void singlePrecisionSum() {
        QCOMPARE(duplicates::similarityScore(24, 15), 62.500008f);
        QCOMPARE(duplicates::roundHalfEven(62.500008f), 63);
        QCOMPARE(duplicates::matchesNeeded(24, 63), 15);
        QCOMPARE(duplicates::roundHalfEven(2.5f), 2);
        // averageRounded also rounds halves to even: 5/2 = 2.5 gives 2, while 7/2 = 3.5 gives 4.
        QCOMPARE(duplicates::averageRounded(5, 2), 2);
        QCOMPARE(duplicates::averageRounded(7, 2), 4);
    }

    /// The needed matches are the least that reach each level, for every word count.
    void neededMatchesTable() {
        // This checks all 255 × 100 pairs: needed must reach the level when rounded, and one match
        // fewer must fall short, so needed is the least count for that level.
        for (int words = 1; words <= 255; ++words)
            for (int level = 1; level <= 100; ++level) {
                const int needed = duplicates::matchesNeeded(words, level);
                QVERIFY(needed >= 1 && needed <= words);
                QVERIFY(duplicates::roundHalfEven(duplicates::similarityScore(words, needed)) >=
                        level);
                QVERIFY(duplicates::roundHalfEven(duplicates::similarityScore(words, needed - 1)) <
                        level);
            }
    }

    // Records a and b share artist, title, size and bit rate, but their lengths differ (200 and
    // 201) and their file names share no word.
    void compare_data() {
        QTest::addColumn<QList<Criterion>>("criteria");
        QTest::addColumn<bool>("matchAll");
        QTest::addColumn<bool>("matchAny");
        QTest::addColumn<int>("score");
        using C = Criterion;
        QTest::newRow("equal size alone") << QList<C>{C::Size} << true << false << 100;
        // Bit rate scores 100 and length scores 0; in MatchAll mode these average to 50.
        QTest::newRow("bit rate equal, length not")
            << QList<C>{C::BitRate, C::Length} << true << false << 50;
        // MatchAny takes the best single criterion, which is 100.
        QTest::newRow("any takes the best")
            << QList<C>{C::BitRate, C::Length} << false << true << 100;
        // When both modes are set, MatchAll wins, giving 50.
        QTest::newRow("all decides when both are set")
            << QList<C>{C::BitRate, C::Length} << true << true << 50;
        QTest::newRow("neither mode") << QList<C>{C::BitRate} << false << false << 0;
        // MatchAll with no criteria yields 0 rather than dividing by zero.
        QTest::newRow("all without criteria") << QList<C>{} << true << false << 0;
        // The file names score 0 and artist and title score 100 each; 200/3 rounds to 67.
        QTest::newRow("name, artist and title average")
            << QList<C>{C::FileName, C::Artist, C::Title} << true << false << 67;
    }
    void compare() {
        QFETCH(QList<Criterion>, criteria);
        QFETCH(bool, matchAll);
        QFETCH(bool, matchAny);
        QFETCH(int, score);
        const auto record = [](const QString& name, int length) {
            DuplicateRecord r;
            r.fileName = name;
            r.artist = QStringLiteral("Band Name");
            r.title = QStringLiteral("Song Title");
            r.size = 100;
            r.bitRate = 128;
            r.length = length;
            return r;
        };
        const DuplicateRecord a = record("x1 y1", 200);
        const DuplicateRecord b = record("x2 y2", 201);
        TMatchMP3 matcher;
        matcher.FileA = &a;
        matcher.FileB = &b;
        // File name is switched off before the row's criteria are switched on, so names are
        // compared only in rows that list FileName.
        matcher.UseFileName = false;
        for (Criterion criterion : criteria)
            matcher.setUses(criterion, true);
        matcher.MatchAll = matchAll;
        matcher.MatchAny = matchAny;
        QCOMPARE(matcher.Compare(), score);
    }
};

QTEST_GUILESS_MAIN(TstMatchMP3)
#include "tst_matchmp3.moc"
