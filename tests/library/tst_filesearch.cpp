// File search: name patterns, the match rules, the cached search and the worker's contract.
#include "testsupport.h"

#include "library/cachedlisting.h"
#include "library/filesearch.h"
#include "tags/audiofile.h"

#include <QSignalSpy>

using library::FieldTest;
using library::NamePattern;
using library::SearchCriteria;
using library::SearchMatcher;
using library::SearchSource;

namespace {

/// An MPEG file holding only an ID3v1 tag (title, artist); or no tag at all.
void writeId3v1File(const QString& path, const QByteArray& title, const QByteArray& artist) {
    // Both texts empty means an untagged file: a copy of an MPEG test file without a tag, so it
    // still counts as audio but carries no fields.
    if (title.isEmpty() && artist.isEmpty()) {
        QVERIFY(
            writeBytes(path, fileBytes(QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-noinfo.mp3"))));
        return;
    }
    // Same ID3v1 layout: title from offset 3, artist from offset 33, genre byte 255.
    QByteArray bytes(128, '\0');
    bytes.replace(0, 3, "TAG");
    bytes.replace(3, title.size(), title);
    bytes.replace(33, artist.size(), artist);
    bytes[127] = char(255);
    QVERIFY(writeBytes(path, bytes));
}

// A temporary folder whose files are addressed by relative name; the folder and all its files go
// away with the struct.
struct Library {
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

/// Song [Live].mp3 (Queen), b/Other song.mp3 (Abba), b/c/untagged.mp3 (no tag).
void fillLibrary(Library& library) {
    writeId3v1File(library.path("Song [Live].mp3"), "Bohemian", "Queen");
    writeId3v1File(library.path("b/Other song.mp3"), "Waterloo", "Abba");
    writeId3v1File(library.path("b/c/untagged.mp3"), "", "");
}

// Runs one search and collects the file names of hits in delivery order; callers compare whole
// lists, so expected names follow the walk: top folder first, then b, then b/c.
QStringList namesFound(const SearchCriteria& criteria, const SearchSource& source) {
    QStringList names;
    library::runSearch(SearchMatcher(criteria), source, {},
                       [&](const library::FileHandle& hit, bool) {
                           names << QFileInfo(hit->FilePath()).fileName();
                       });
    return names;
}

} // namespace

class TstFileSearch : public QObject {
    Q_OBJECT
private slots:
    // Rows pin the pattern rules: only star and question mark are special, brackets are literal,
    // the match is anchored at both ends, and letters compare without case, Greek included.
    void patterns_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("brackets are plain characters") << "*[Live]*"
                                                       << "Song [Live]" << true;
        QTest::newRow("brackets are not a class") << "*[Live]*"
                                                  << "Song L" << false;
        QTest::newRow("question mark is one character") << "S?ng"
                                                        << "Sung" << true;
        QTest::newRow("question mark is not none") << "S?ng"
                                                   << "Sng" << false;
        QTest::newRow("star may be empty") << "a*b"
                                           << "ab" << true;
        QTest::newRow("anchored end") << "a*b"
                                      << "abc" << false;
        QTest::newRow("anchored start") << "b*"
                                        << "ab" << false;
        QTest::newRow("pieces in order") << "*b*a*"
                                         << "abab" << true;
        // Pieces match left to right without sharing characters: the first aba takes indexes 0 to
        // 2, the remaining "ba" holds no second aba, so the name fails.
        QTest::newRow("pieces may not overlap") << "*aba*aba*"
                                                << "ababa" << false;
        // The prefix ab takes indexes 0 and 1 and the suffix ba would need 1 and 2; index 1 cannot
        // serve both, so a three-letter name fails although each end fits.
        QTest::newRow("prefix and suffix may not overlap") << "ab*ba"
                                                           << "aba" << false;
        QTest::newRow("case ignored for every letter") << "*ÉTÉ*"
                                                       << "L'été" << true;
        QTest::newRow("Greek case") << "ΣΟΦΙΑ"
                                    << "σοφια" << true;
        // An empty pattern only fits an empty name, unlike an empty search text, which wrapped
        // turns into a lone star.
        QTest::newRow("empty pattern matches empty only") << ""
                                                          << "x" << false;
        QTest::newRow("stars only") << "***"
                                    << "" << true;
        QTest::newRow("question marks in a middle piece") << "*a?c*"
                                                          << "xxabcxx" << true;
        // The middle piece is 71 characters; 100 a's ending in b contain it, while 100 a's alone
        // do not, as the next row checks.
        QTest::newRow("long piece beyond one word")
            << "*" + QString(70, 'a') + "b*" << QString(100, 'a') + "b" << true;
        QTest::newRow("long piece missing")
            << "*" + QString(70, 'a') + "b*" << QString(100, 'a') << false;
    }
    void patterns() {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(NamePattern(pattern).matches(name), matches);
    }

    // wrapped turns free text into a contains-pattern: a star is added only on a side that lacks
    // one, so "*live" becomes "*live*", and empty text becomes "*", which matches every name.
    void wrapping_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("empty") << ""
                               << "*";
        QTest::newRow("plain") << "live"
                               << "*live*";
        QTest::newRow("leading star kept") << "*live"
                                           << "*live*";
        QTest::newRow("both kept") << "*li?e*"
                                   << "*li?e*";
    }
    void wrapping() {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(NamePattern::wrapped(text), pattern);
    }

    // Columns: name text, artist text, any versus all, untagged only, and the names expected from
    // fillLibrary's three files, in walk order.
    void matchRules_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<bool>("any");
        QTest::addColumn<bool>("untagged");
        QTest::addColumn<QStringList>("found");
        const QStringList all{"Song [Live].mp3", "Other song.mp3", "untagged.mp3"};
        QTest::newRow("nothing asked lists all") << ""
                                                 << "" << false << false << all;
        QTest::newRow("any with nothing asked lists all") << ""
                                                          << "" << true << false << all;
        QTest::newRow("all: artist in other case")
            << ""
            << "QUEEN" << false << false << QStringList{"Song [Live].mp3"};
        // Under any, an empty name text is not a test that every file passes; only the artist
        // decides, so only Abba's file is found.
        QTest::newRow("any: empty name is no test")
            << ""
            << "abba" << true << false << QStringList{"Other song.mp3"};
        // "[live]" finds Song [Live].mp3 by name, brackets being literal and case ignored; the
        // artist abba adds the other file.
        QTest::newRow("any: name or artist")
            << "[live]"
            << "abba" << true << false << QStringList{"Song [Live].mp3", "Other song.mp3"};
        QTest::newRow("all: name and artist")
            << "song"
            << "abba" << false << false << QStringList{"Other song.mp3"};
        // Empty texts filter nothing, so untaggedOnly alone leaves only the file without a tag.
        QTest::newRow("all: untagged only") << ""
                                            << "" << false << true << QStringList{"untagged.mp3"};
        // Under any, untaggedOnly becomes one more alternative instead of a filter: Queen's file
        // passes by artist, untagged.mp3 by having no tag.
        QTest::newRow("any: untagged or artist")
            << ""
            << "queen" << true << true << QStringList{"Song [Live].mp3", "untagged.mp3"};
    }
    void matchRules() {
        QFETCH(QString, name);
        QFETCH(QString, artist);
        QFETCH(bool, any);
        QFETCH(bool, untagged);
        QFETCH(QStringList, found);
        Library library;
        fillLibrary(library);
        SearchCriteria criteria;
        criteria.nameText = name;
        // The artist test is set in every row, often with empty text; the rows rely on empty text
        // counting as no test at all.
        criteria.fields = {FieldTest{tags::Field::Artist, artist}};
        criteria.matchAny = any;
        criteria.untaggedOnly = untagged;
        SearchSource source;
        source.folder = library.dir.path();
        QCOMPARE(namesFound(criteria, source), found);
    }

    // The WAV copy must not be reported as untagged, yet without that filter it is found, so it is
    // not left out for another reason.
    void wavIsNeverUntagged() {
        ScopedFixtureCopy wav("wav/alaw.wav");
        SearchCriteria criteria;
        criteria.untaggedOnly = true;
        SearchSource source;
        source.folder = wav.folder();
        QCOMPARE(namesFound(criteria, source), QStringList());
        criteria.untaggedOnly = false;
        QCOMPARE(namesFound(criteria, source), QStringList{"alaw.wav"});
    }

    // Searches a list of snapshots instead of a folder; both rows are opened through TMP3, yet
    // each keeps its own file kind, so the Mp3 kind filter drops the WAV row.
    void listSearchKeepsEachRowsKind() {
        ScopedFixtureCopy files("wav/alaw.wav");
        files.add("mpeg/tagged-v1.mp3");
        SearchSource source;
        for (const char* name : {"alaw.wav", "tagged-v1.mp3"}) {
            tags::TMP3 row(files.filePath(QLatin1String(name)));
            source.snapshots << library::snapshotOf(row);
        }
        SearchCriteria criteria;
        criteria.kinds = {library::FileKind::Mp3};
        QCOMPARE(namesFound(criteria, source), QStringList{"tagged-v1.mp3"});
    }

    /// The cached search tests records: only a test on a field the record lacks (Composer)
    /// opens the files.
    void cachedSearchReadsNoUnchangedFile_data() {
        QTest::addColumn<tags::Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<int>("read");
        QTest::newRow("title from the record")
            << tags::Field::Title << "water" << QStringList{"Other song.mp3"} << 0;
        // The composer test still needs the field, which the records lack, so all three files are
        // opened; with empty text every file passes.
        QTest::newRow("composer needs the file")
            << tags::Field::Composer << ""
            << QStringList{"Song [Live].mp3", "Other song.mp3", "untagged.mp3"} << 3;
    }
    void cachedSearchReadsNoUnchangedFile() {
        QFETCH(tags::Field, field);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(int, read);
        Library library;
        fillLibrary(library);
        const QString db = library.path("cache.db");
        SearchSource source;
        source.folder = library.dir.path();
        source.useCache = true;
        source.cacheDatabase = db;
        // An empty-criteria search through the cache lists all three files and stores their
        // records, so the measured search runs against a filled cache.
        QCOMPARE(namesFound({}, source).size(), 3); // fills the cache
        SearchCriteria criteria;
        criteria.fields = {FieldTest{field, text}};
        QStringList names;
        const library::SearchReport report = library::runSearch(
            SearchMatcher(criteria), source, {}, [&](const library::FileHandle& hit, bool) {
                names << QFileInfo(hit->FilePath()).fileName();
            });
        QCOMPARE(names, found);
        // filesRead counts opens during this run only; 0 for the title row shows every match came
        // from records.
        QCOMPARE(report.filesRead, read);
    }

    void workerHandsOverFirstHitAndStopsAtOnce() {
        Library library;
        // 400 files spread over folders f0 to f7, 50 each (i / 50), so the walk spans several
        // folders.
        for (int i = 0; i < 400; ++i)
            writeId3v1File(library.path(QStringLiteral("f%1/s%2.mp3").arg(i / 50).arg(i)), "T",
                           "A");
        library::TFileSearch search;
        QSignalSpy found(&search, &library::TBaseScanner::filesFound);
        QSignalSpy finished(&search, &library::TBaseScanner::finished);
        SearchSource source;
        source.folder = library.dir.path();
        search.startSearch({}, source);
        QVERIFY(found.wait(5000));
        // The first batch holds one handle: the worker hands over its first hit at once instead of
        // waiting to fill a batch.
        QCOMPARE(found.first().first().value<QList<library::FileHandle>>().size(), 1);
        // finished is emitted before stop returns; after 200 ms no further batch may arrive and
        // the worker must no longer be running.
        search.stop();
        QCOMPARE(finished.size(), 1);
        const qsizetype batches = found.size();
        QTest::qWait(200);
        QCOMPARE(found.size(), batches);
        QVERIFY(!search.isRunning());

        // The same object starts again; counting only batches after the earlier ones, the full run
        // must deliver all 400 hits.
        search.startSearch({}, source);
        QVERIFY(finished.wait(10000));
        int hits = 0;
        for (const auto& batch : std::as_const(found).mid(batches))
            hits += int(batch.first().value<QList<library::FileHandle>>().size());
        QCOMPARE(hits, 400);
    }
};

QTEST_GUILESS_MAIN(TstFileSearch)
#include "tst_filesearch.moc"
