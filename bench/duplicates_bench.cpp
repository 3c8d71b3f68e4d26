// Duplicate search over generated records: time, memory per file, and (--check) the groups
// against the pairwise rule.
//
//   duplicates-bench [--files N] [--check [N]]
//
// Words follow a Zipf law over a 20,000-word vocabulary; one file in eight is a planted
// variant of an earlier one (a word dropped, added or changed, other case, punctuation).
#include "duplicates/duplicatesearch.h"

#include "procstatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <cmath>
#include <cstdio>

namespace {

// Picks word ranks with probability proportional to 1/rank, so a few words are very common and
// most are rare.
class ZipfWords {
public:
    // Entry k holds the sum of 1/r for r = 1..k+1; with three words that is 1, 1.5 and 1.833. The
    // vocabulary must hold at least one word, because next() reads the last entry.
    explicit ZipfWords(int vocabulary) {
        double total = 0;
        for (int rank = 1; rank <= vocabulary; ++rank)
            m_cumulative.push_back(total += 1.0 / rank);
    }
    QString next(QRandomGenerator& random) const {
        // The pick is uniform over [0, total), and lower_bound returns the first sum that is not
        // below it, so rank r wins with weight 1/r. With three words, a pick of 1.2 lands on index
        // 1.
        const double pick = random.generateDouble() * m_cumulative.back();
        const auto it = std::lower_bound(m_cumulative.begin(), m_cumulative.end(), pick);
        // The index is written in base 36, so index 35 gives "w z" without the space ("wz") and
        // index 36 gives "w10".
        return QStringLiteral("w%1").arg(it - m_cumulative.begin(), 0, 36);
    }

private:
    std::vector<double> m_cumulative;
};

// bounded's upper end is exclusive, hence the +1: the word count lies anywhere from minWords to
// maxWords inclusive.
QString text(const ZipfWords& words, QRandomGenerator& random, int minWords, int maxWords) {
    QStringList parts;
    for (int i = random.bounded(minWords, maxWords + 1); i > 0; --i)
        parts << words.next(random);
    return parts.join(QLatin1Char(' '));
}

// Each of the four edits is equally likely. Case 0 drops a word only when more than two remain;
// otherwise the text comes back unchanged. The default case keeps every word but changes case and
// turns each space into " - ".
QString variant(QString text, const ZipfWords& words, QRandomGenerator& random) {
    QStringList parts = text.split(QLatin1Char(' '));
    switch (random.bounded(4)) {
    case 0:
        if (parts.size() > 2)
            parts.removeAt(random.bounded(int(parts.size())));
        break;
    case 1:
        parts.insert(random.bounded(int(parts.size()) + 1), words.next(random));
        break;
    case 2:
        parts[random.bounded(int(parts.size()))] = words.next(random);
        break;
    default:
        return text.toUpper().replace(QLatin1Char(' '), QLatin1String(" - "));
    }
    return parts.join(QLatin1Char(' '));
}

// The fixed seed makes every run produce the same records. A copied record keeps artist, album,
// size, bit rate and length and changes only file name and title. The earlier record it copies may
// itself be a variant, so chains of variants occur.
QList<duplicates::DuplicateRecord> generate(int count) {
    QRandomGenerator random(2026);
    const ZipfWords words(20000);
    QList<duplicates::DuplicateRecord> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        duplicates::DuplicateRecord record;
        // Requires i > 0 because bounded(i) needs at least one earlier record to copy.
        if (i > 0 && random.bounded(8) == 0) {
            const auto& original = files[random.bounded(i)];
            record = original;
            record.fileName = variant(original.fileName, words, random);
            record.title = variant(original.title, words, random);
        } else {
            record.artist = text(words, random, 1, 3);
            record.title = text(words, random, 1, 6);
            record.album = text(words, random, 1, 4);
            record.fileName = record.artist + QStringLiteral(" - ") + record.title;
            record.size = random.bounded(1'000'000, 9'000'000);
            record.bitRate = 128;
            record.length = random.bounded(120, 400);
        }
        // Set after either branch, so a variant still gets its own unique path.
        record.path = QStringLiteral("/music/%1.mp3").arg(i);
        files << record;
    }
    return files;
}

// The comparison depends on order: groups, and the duplicates inside each group, must appear in
// the same order with equal head, file and score.
bool sameGroups(const QList<duplicates::DuplicateGroup>& a,
                const QList<duplicates::DuplicateGroup>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].head != b[i].head || a[i].duplicates.size() != b[i].duplicates.size())
            return false;
        for (qsizetype j = 0; j < a[i].duplicates.size(); ++j)
            if (a[i].duplicates[j].file != b[i].duplicates[j].file ||
                a[i].duplicates[j].score != b[i].duplicates[j].score)
                return false;
    }
    return true;
}

void run(const char* label, const QList<duplicates::DuplicateRecord>& files,
         const duplicates::TMatchMP3& matcher, int check) {
    // Resident size is taken before and after the search; the difference is printed in KB as index
    // growth.
    const qint64 before = statusKiB("VmRSS");
    QElapsedTimer timer;
    timer.start();
    const auto groups = duplicates::findDuplicates(files, matcher);
    const qint64 ms = timer.elapsed();
    std::printf("%-28s %6lld files  %7.2f s  %6lld groups  index growth %lld KB\n", label,
                static_cast<long long>(files.size()), ms / 1000.0,
                static_cast<long long>(groups.size()), statusKiB("VmRSS") - before);
    // Only the first `check` records are compared, and no more than the list holds. The printed
    // time covers both the indexed search and the pairwise search.
    if (check > 0) {
        const auto part = files.mid(0, std::min<qsizetype>(check, files.size()));
        timer.restart();
        const bool same = sameGroups(duplicates::findDuplicates(part, matcher),
                                     duplicates::findDuplicatesPairwise(part, matcher));
        std::printf("  check on %lld files: %s (pairwise %.1f s)\n",
                    static_cast<long long>(part.size()), same ? "same groups" : "DIFFERENT",
                    timer.elapsed() / 1000.0);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Line buffering makes each result line appear as soon as it is printed, even when stdout is a
    // pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    int count = 50000;
    int check = 0;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--files") && i + 1 < args.size())
            count = args[++i].toInt();
        else if (args[i] == QLatin1String("--check"))
            check = i + 1 < args.size() && args[i + 1].toInt() > 0 ? args[++i].toInt() : 5000;
    }
    const qint64 start = statusKiB("VmRSS");
    const auto files = generate(count);
    // Bytes per file come from the resident-size growth while the records were generated; max(1,
    // count) keeps a count of 0 from dividing by zero.
    std::printf("records: %.0f bytes per file\n",
                double(statusKiB("VmRSS") - start) * 1024 / std::max(1, count));

    duplicates::TMatchMP3 defaults;
    defaults.IgnoreCase = false; // the finder window's defaults: file name, 80 %, Match All
    run("defaults (name)", files, defaults, check);

    // Starts as a copy of the defaults, so IgnoreCase stays false, then adds artist and title to
    // the fields compared.
    duplicates::TMatchMP3 three = defaults;
    three.UseArtist = true;
    three.UseTitle = true;
    run("name+artist+title, all", files, three, check);
    return 0;
}
