// The indexed duplicate search against the plain pairwise rule.
#include "duplicates/duplicatesearch.h"

#include <QRandomGenerator>
#include <QTest>

using duplicates::Criterion;
using duplicates::DuplicateGroup;
using duplicates::DuplicateRecord;
using duplicates::TMatchMP3;

namespace {

/// Punctuation, case variants, repeated and one-letter words, runs of dashes.
const QStringList kVocabulary{"love", "Love", "LOVE", "song", "the",  "a",    "B",    "live",
                              "mix",  "x",    "of",   "you",  "Song", "me",   "-",    "--",
                              "---",  "_",    "(",    ")",    "'s",   "it's", "Rock", "rock!"};

// About one call in six returns empty text. Otherwise it returns one to six words, each followed
// by a gap drawn from 0 to 9.
QString randomText(QRandomGenerator& random) {
    if (random.bounded(6) == 0)
        return {};
    const int words = random.bounded(1, 7);
    QString text;
    for (int i = 0; i < words; ++i) {
        text += kVocabulary[random.bounded(int(kVocabulary.size()))];
        const int gap = random.bounded(10);
        // A gap of 0 to 5 gives one space, 6 or 7 glues the next word on, and 8 or 9 gives two or
        // three spaces.
        text += gap < 6 ? QStringLiteral(" ") : gap < 8 ? QString() : QString(gap - 6, ' ');
    }
    return text;
}

QList<DuplicateRecord> randomLibrary(QRandomGenerator& random) {
    QList<DuplicateRecord> files;
    // The upper bound is exclusive, so a library holds 2 to 40 files.
    const int count = random.bounded(2, 41);
    for (int i = 0; i < count; ++i) {
        DuplicateRecord record;
        record.path = QStringLiteral("/m/%1").arg(i);
        // From the second file on, one file in four copies an earlier record under its own path
        // with a fresh title. This keeps the other fields equal between them.
        if (i > 0 && random.bounded(4) == 0) {
            record = files[random.bounded(i)]; // a planted near-copy
            record.path = QStringLiteral("/m/%1").arg(i);
            record.title = randomText(random);
        } else {
            record.fileName = randomText(random);
            record.artist = randomText(random);
            record.album = randomText(random);
            record.title = randomText(random);
            // The narrow ranges make equal values common: size and length 0 to 2, bit rate 128 or
            // 256, time 0 or 1 seconds.
            record.size = random.bounded(3);
            record.bitRate = 128 * random.bounded(1, 3);
            record.length = random.bounded(3);
            record.dateTime = QDateTime::fromSecsSinceEpoch(random.bounded(2));
        }
        files << record;
    }
    return files;
}

TMatchMP3 randomOptions(QRandomGenerator& random) {
    TMatchMP3 matcher;
    for (int i = 0; i < duplicates::kCriterionCount; ++i)
        matcher.setUses(Criterion(i), random.bounded(3) == 0);
    const int mode = random.bounded(8);
    // Mode 0 to 4 sets only MatchAll, 5 and 6 only MatchAny, and 7 both.
    matcher.MatchAll = mode < 5 || mode == 7;
    matcher.MatchAny = mode >= 5;
    // One draw in ten takes -1, 0 or 1; the rest take 0 to 101. This puts values just past 0 and
    // 100 in play too.
    matcher.Threshold = random.bounded(10) == 0 ? random.bounded(-1, 2) : random.bounded(0, 102);
    matcher.MinWords = random.bounded(4);
    matcher.MinWordLength = random.bounded(4);
    matcher.IgnoreCase = random.bounded(2) == 0;
    return matcher;
}

DuplicateRecord named(const QString& name) {
    DuplicateRecord record;
    record.path = "/" + name;
    record.fileName = name;
    return record;
}

// Turns groups into lines such as "0: 1(100) 2(100)". Two results compare equal only when heads,
// the order of duplicates and scores all match. No groups gives "".
QString describe(const QList<DuplicateGroup>& groups) {
    QStringList lines;
    for (const DuplicateGroup& group : groups) {
        QString line = QString::number(group.head) + ":";
        for (const auto& duplicate : group.duplicates)
            line += QStringLiteral(" %1(%2)").arg(duplicate.file).arg(duplicate.score);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TstDuplicateSearch : public QObject {
    Q_OBJECT
private slots:
    void sameGroupsAsThePairwiseRule() {
        const int libraries = 600;
        // Each seed rebuilds the same library and options, so the failing seed in the message
        // reproduces a case.
        for (int seed = 1; seed <= libraries; ++seed) {
            QRandomGenerator random{quint32(seed)};
            const QList<DuplicateRecord> files = randomLibrary(random);
            const TMatchMP3 matcher = randomOptions(random);
            const QString expected = describe(duplicates::findDuplicatesPairwise(files, matcher));
            const QString actual = describe(duplicates::findDuplicates(files, matcher));
            QVERIFY2(actual == expected,
                     qPrintable(QStringLiteral("seed %1\nexpected:\n%2\nactual:\n%3")
                                    .arg(seed)
                                    .arg(expected, actual)));
        }
    }

    void groupsOfTheRule_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("groups");
        QTest::newRow("three mutual duplicates form one group")
            << QStringList{"Artist - Song", "artist song", "ARTIST (song)"} << "0: 1(100) 2(100)";
        QTest::newRow("one-word names never match") << QStringList{"Song", "Song"} << "";
        QTest::newRow("a file below an earlier head joins a later one")
            << QStringList{"aa bb", "cc dd ee", "cc dd ee ff"} << "1: 2(100)";
        QTest::newRow("a shorter candidate is the probe")
            << QStringList{"aa bb cc dd", "aa bb"} << "0: 1(100)";
    }
    void groupsOfTheRule() {
        QFETCH(QStringList, names);
        QFETCH(QString, groups);
        QList<DuplicateRecord> files;
        for (const QString& name : names)
            files << named(name);
        // The default options decide every row's expected groups.
        const TMatchMP3 matcher;
        QCOMPARE(describe(duplicates::findDuplicates(files, matcher)), groups);
        // The pairwise rule must give the same text, so each row checks both searches.
        QCOMPARE(describe(duplicates::findDuplicatesPairwise(files, matcher)), groups);
    }

    void stopKeepsTheGroupsFoundSoFar() {
        QList<DuplicateRecord> files;
        for (const QString name : {"aa bb", "aa bb", "cc dd", "cc dd"})
            files << named(name);
        int asked = 0;
        // The stop callback answers false when first asked and true after that. The search still
        // returns the group of files 0 and 1 it has found, and not the one of 2 and 3.
        const auto groups = duplicates::findDuplicates(files, {}, [&] { return ++asked > 1; });
        QCOMPARE(describe(groups), QStringLiteral("0: 1(100)"));
    }
};

QTEST_GUILESS_MAIN(TstDuplicateSearch)
#include "tst_duplicatesearch.moc"
