// Where Find, Replace and Select stand in a list: the position held by file, the replacement
// checks, the undo groups and the runs over every row with progress and Stop.
#include "fakeprompter.h"
#include "sampletrack.h"
#include "testsupport.h"

#include "operations/findsession.h"
#include "operations/listsession.h"
#include "settings/appcontext.h"

#include <QSet>
#include <QTest>

using operations::FindEnd;
using operations::FindField;
using operations::FindOutcome;
using operations::FindRequest;
using operations::FindScope;

namespace {

/// A list's rows as a view would show them.
struct ListRows : operations::TFindRows {
    // Row order is the index into this list; fileAt returns an empty handle for a row outside it,
    // because QList::value gives a default-constructed value there.
    QList<library::FileHandle> files;
    QSet<int> selected;
    int count() const override { return int(files.size()); }
    library::FileHandle fileAt(int row) const override { return files.value(row); }
    // Matches by object identity, not by path, so a different object for the same path is not
    // found; positionFollowsTheFileNotTheRow depends on this.
    int rowOf(const tags::TMP3& file) const override {
        for (int row = 0; row < files.size(); ++row)
            if (files[row].get() == &file)
                return row;
        // -1 tells the session that the remembered file is no longer listed.
        return -1;
    }
    bool isSelected(int row) const override { return selected.contains(row); }
};

/// Files named 0.mp3, 1.mp3 ... with "Title|Artist" values.
ListRows rowsOf(const QStringList& values) {
    // Each path number is taken from the count before appending, so the first file is /m/0.mp3. A
    // value without "|" gives an empty artist, and "|abe" gives an empty title with the artist
    // "abe".
    ListRows rows;
    for (const QString& value : values) {
        const QStringList parts = value.split('|');
        rows.files << library::FileHandle(sampleTrack(
            {{tags::Field::Title, parts.value(0)}, {tags::Field::Artist, parts.value(1)}},
            QStringLiteral("/m/%1.mp3").arg(rows.files.size())));
    }
    return rows;
}

// With no fields given, the request keeps its default field set; otherwise every bit is cleared
// and only the listed fields are set.
FindRequest request(const QString& find, const QString& replace = {},
                    const QList<FindField>& fields = {}) {
    FindRequest result;
    result.options.find = find;
    result.options.replace = replace;
    if (!fields.isEmpty()) {
        result.fields.reset();
        for (FindField field : fields)
            result.fields.set(size_t(field));
    }
    return result;
}

/// "row:field:position" of a match, "end" at the end of the list.
QString step(const FindOutcome& outcome) {
    // Any end other than Found reads as "end", so Finished and Invalid look the same in the step
    // strings.
    if (outcome.end != FindEnd::Found)
        return QStringLiteral("end");
    return QStringLiteral("%1:%2:%3")
        .arg(outcome.row)
        .arg(operations::findFieldName(outcome.field))
        .arg(outcome.position);
}

/// A prompter whose progress asks to stop after `stopAfter` steps, counting them.
struct StoppingPrompter : testing::FakePrompter {
    // The default is far more steps than any test takes, so progress never asks to stop unless a
    // test lowers it.
    int stopAfter = 1 << 30;
    int steps = 0;
    std::unique_ptr<operations::TProgress> startProgress(const QString&, int) override {
        struct Progress : operations::TProgress {
            StoppingPrompter& owner;
            explicit Progress(StoppingPrompter& o) : owner(o) {}
            // The count goes up before the compare, so with stopAfter 2 the first call goes on and
            // the second asks to stop; steps counts the stopping call too.
            bool step(int, int, const QString&) override { return ++owner.steps < owner.stopAfter; }
        };
        return std::make_unique<Progress>(*this);
    }
};

/// A cache link that only has to be there: objects holding one read their file on first
/// access, as rows listed from the tag cache do.
struct NoCache : tags::CacheLink {
    // Writing the entry back is not needed, so it does nothing.
    void updateEntry(tags::TMP3&) override {}
};

} // namespace

class TestFindSession : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // The temporary home must be valid before it is handed to useHome, and it serves every
        // test of the class.
        testing::useHome(m_home);
    }
    void init() {
        // A fresh context, prompter and pair of sessions for each test, so no remembered find
        // position or undo group carries over between tests.
        m_context = std::make_unique<settings::TAppContext>(m_home.filePath("store.ini"));
        m_context->options().setValue(QStringLiteral("chkCache"), false);
        m_prompter = std::make_unique<StoppingPrompter>();
        m_list = std::make_unique<operations::TListSession>(*m_context, *m_prompter);
        m_find = std::make_unique<operations::TFindSession>(*m_prompter);
    }
    // Released in the reverse order of the references: the find session, then the list session
    // that refers to the context. The prompter stays until the next init replaces it.
    void cleanup() {
        m_find.reset();
        m_list.reset();
        m_context.reset();
    }

    void findNextWalksTheList_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QList<int>>("selected"); // empty: scope "Global"
        QTest::addColumn<QStringList>("steps");
        // With the default case-insensitive search, "be" is at 0 and 3 in "Be Be" and at 1 in
        // "abe"; the file names "0" and "1" hold no match.
        QTest::newRow("twice in a title, then the next file")
            << QStringList{"Be Be", "abe"} << "be" << QList<int>{}
            << QStringList{"0:Title:0", "0:Title:3", "1:Title:1", "end"};
        QTest::newRow("fields in their order within a row")
            << QStringList{"x|x"} << "x" << QList<int>{}
            << QStringList{"0:Title:0", "0:Artist:0", "end"};
        // Once a search has reported the end, the next call begins again at row 0.
        QTest::newRow("after the end it starts at the first row again")
            << QStringList{"x"} << "x" << QList<int>{}
            << QStringList{"0:Title:0", "end", "0:Title:0"};
        // Rows 0 and 2 also match but lie outside the selection.
        QTest::newRow("selected items: only selected rows")
            << QStringList{"x", "x", "x"} << "x" << QList<int>{1}
            << QStringList{"1:Title:0", "end"};
        QTest::newRow("empty find text ends at once")
            << QStringList{"x"} << "" << QList<int>{} << QStringList{"end"};
        // The file name "0" is searched before the title "0" of the same row.
        QTest::newRow("file name searched first")
            << QStringList{"0"} << "0" << QList<int>{}
            << QStringList{"0:Filename:0", "0:Title:0", "end"};
    }
    void findNextWalksTheList() {
        QFETCH(QStringList, values);
        QFETCH(QString, find);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, steps);
        ListRows rows = rowsOf(values);
        FindRequest wanted = request(find);
        if (!selected.isEmpty()) {
            rows.selected = QSet<int>(selected.begin(), selected.end());
            wanted.scope = FindScope::Selected;
        }
        QStringList taken;
        // One call per expected step, so any extra or missing match shows up as a different list.
        for (qsizetype i = 0; i < steps.size(); ++i)
            taken << step(m_find->findNext(*m_list, rows, wanted));
        QCOMPARE(taken, steps);
    }

    void positionFollowsTheFileNotTheRow_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("next");
        QTest::newRow("rows reordered: the file's new row") << "reorder"
                                                            << "0:Title:2";
        QTest::newRow("file no longer listed: first row") << "drop"
                                                          << "0:Title:0";
        QTest::newRow("file gone: first row") << "free"
                                              << "0:Title:0";
        QTest::newRow("another list: first row") << "other list"
                                                 << "0:Title:0";
        QTest::newRow("reset: first row") << "reset"
                                          << "0:Title:0";
    }
    // The first two calls leave the session on the file "x x" at Title:0. Each change below alters
    // either the rows or the session before the third call.
    void positionFollowsTheFileNotTheRow() {
        QFETCH(QString, change);
        QFETCH(QString, next);
        ListRows rows = rowsOf({"x", "x x"});
        const FindRequest wanted = request("x");
        m_find->findNext(*m_list, rows, wanted);
        QCOMPARE(step(m_find->findNext(*m_list, rows, wanted)), "1:Title:0");
        operations::TListSession other(*m_context, *m_prompter);
        // Defaults to the list that found the match; only "other list" replaces it.
        operations::TListSession* list = m_list.get();
        if (change == "reorder")
            std::swap(rows.files[0], rows.files[1]);
        else if (change == "drop" || change == "free")
            rows.files[1] = rowsOf({"x"}).files[0];
        else if (change == "other list")
            list = &other;
        else
            m_find->reset();
        QCOMPARE(step(m_find->findNext(*list, rows, wanted)), next);
    }

    void replaceChecksTheRememberedMatch_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replace");
        QTest::addColumn<QString>("changedTo"); // the title before Replace; empty: unchanged
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("next");
        QTest::addColumn<int>("groups");
        // The match "a" at 0 becomes "b", giving "bXa", and the next "a" is at 2.
        QTest::newRow("replaces and finds the next") << "aXa"
                                                     << "a"
                                                     << "b"
                                                     << "" << false << "bXa"
                                                     << "0:Title:2" << 1;
        // "aa" becomes "baa"; the search resumes after the inserted "ba", at position 2, not at
        // the "a" the insert brought in at 1.
        QTest::newRow("search goes on after the insert") << "aa"
                                                         << "a"
                                                         << "ba"
                                                         << "" << false << "baa"
                                                         << "0:Title:2" << 1;
        // The title is "zab" by the time Replace runs, so the remembered "a" at 0 no longer
        // matches and nothing is replaced; searching finds the "a" at 1 and opens no undo group.
        QTest::newRow("value changed meanwhile: only searches") << "ab"
                                                                << "a"
                                                                << "b"
                                                                << "zab" << false << "zab"
                                                                << "0:Title:1" << 0;
        // With case sensitivity on, "A" no longer matches "a": no replacement and no further
        // match.
        QTest::newRow("case option changed: only searches") << "A"
                                                            << "a"
                                                            << "b"
                                                            << "" << true << "A"
                                                            << "end" << 0;
    }
    void replaceChecksTheRememberedMatch() {
        QFETCH(QString, title);
        QFETCH(QString, find);
        QFETCH(QString, replace);
        QFETCH(QString, changedTo);
        QFETCH(bool, caseSensitive);
        QFETCH(QString, after);
        QFETCH(QString, next);
        QFETCH(int, groups);
        ListRows rows = rowsOf({title});
        FindRequest wanted = request(find, replace, {FindField::Title});
        // Every title in the data starts with the find text, so the first match is always Title:0.
        QCOMPARE(step(m_find->findNext(*m_list, rows, wanted)), "0:Title:0");
        // Changed straight on the file, outside any command, so it adds no undo group of its own.
        if (!changedTo.isEmpty())
            rows.files[0]->set(tags::Field::Title, changedTo);
        wanted.options.caseSensitive = caseSensitive;
        QCOMPARE(step(m_find->replace(*m_list, rows, wanted)), next);
        QCOMPARE(rows.files[0]->get(tags::Field::Title), after);
        QCOMPARE(m_list->undoList().groupCount(), groups);
    }

    // "a a" turns into "b a" and then "b b"; the second Replace finds no further match and ends
    // with Finished.
    void eachReplaceIsItsOwnUndoGroup() {
        ListRows rows = rowsOf({"a a"});
        const FindRequest wanted = request("a", "b", {FindField::Title});
        m_find->findNext(*m_list, rows, wanted);
        m_find->replace(*m_list, rows, wanted);
        const FindOutcome last = m_find->replace(*m_list, rows, wanted);
        QCOMPARE(last.end, FindEnd::Finished);
        // The outcome of the last Replace reports 2 replacements, although that call made only the
        // second one.
        QCOMPARE(last.replaced, 2);
        QCOMPARE(m_list->undoList().groupCount(), 2);
        // Undoing one group takes back only the second replacement.
        m_list->undoLast();
        QCOMPARE(rows.files[0]->get(tags::Field::Title), "b a");
    }

    void replaceAllCoversEveryRowFromTheFirst_data() {
        QTest::addColumn<QStringList>("artists");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("count");
        // Case-insensitive, so "a" matches all three letters of "Aaa": 3 per file, 6 in all.
        QTest::newRow("every occurrence in every file")
            << QStringList{"Aaa", "Aaa"} << QList<int>{} << QStringList{"bbb", "bbb"} << 6;
        QTest::newRow("selected items only")
            << QStringList{"Aaa", "Aaa"} << QList<int>{0} << QStringList{"bbb", "Aaa"} << 3;
        QTest::newRow("no match anywhere")
            << QStringList{"x", "y"} << QList<int>{} << QStringList{"x", "y"} << 0;
    }
    void replaceAllCoversEveryRowFromTheFirst() {
        QFETCH(QStringList, artists);
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, after);
        QFETCH(int, count);
        // The leading "|" leaves each title empty and puts the value in the artist.
        QStringList values;
        for (const QString& artist : artists)
            values << "|" + artist;
        ListRows rows = rowsOf(values);
        FindRequest wanted = request("a", "b", {FindField::Artist});
        if (!selected.isEmpty()) {
            rows.selected = QSet<int>(selected.begin(), selected.end());
            wanted.scope = FindScope::Selected;
        }
        rows.selected.insert(1); // "Find next" stands in the last row
        // These calls leave a remembered position, which Replace All must ignore by starting at
        // the first row.
        m_find->findNext(*m_list, rows, wanted);
        m_find->findNext(*m_list, rows, wanted);
        m_find->findNext(*m_list, rows, wanted);
        // Restores the test's own selection, so in the selected case row 1 is outside the scope
        // again.
        if (!selected.isEmpty())
            rows.selected = QSet<int>(selected.begin(), selected.end());

        const FindOutcome outcome = m_find->replaceAll(*m_list, rows, wanted);
        QCOMPARE(outcome.end, FindEnd::Finished);
        QCOMPARE(outcome.replaced, count);
        QStringList taken;
        for (const library::FileHandle& file : rows.files)
            taken << file->get(tags::Field::Artist);
        QCOMPARE(taken, after);
        // One undo group for the whole run, and none when nothing was replaced.
        QCOMPARE(m_list->undoList().groupCount(), count > 0 ? 1 : 0);
        // After Replace All no match is remembered.
        QVERIFY(!m_find->hasMatch());
    }

    void patternThatGivesUpIsAnErrorNotANoMatch() {
        // Forty "a" followed by "b" makes the nested quantifier backtrack until the regex engine
        // gives up on row 0; "aaa" in row 1 matches at once.
        ListRows rows = rowsOf({QString(40, 'a') + "b", "aaa"});
        FindRequest wanted = request("^(a+)+$", "x", {FindField::Title});
        wanted.options.regex = true;
        const FindOutcome found = m_find->findNext(*m_list, rows, wanted);
        // The failure in row 0 does not stop the search; it is reported among the outcome's
        // problems, and the match in row 1 is returned.
        QCOMPARE(step(found), "1:Title:0");
        QCOMPARE(found.problems,
                 QStringList{"/m/0.mp3: the pattern gave up in Title (too many steps)"});

        // The row that failed is left as it was, the other row is replaced, and the failure
        // reaches the prompter exactly once, prefixed with the file's path.
        m_find->replaceAll(*m_list, rows, wanted);
        QCOMPARE(rows.files[0]->get(tags::Field::Title), QString(40, 'a') + "b");
        QCOMPARE(rows.files[1]->get(tags::Field::Title), "x");
        QCOMPARE(m_prompter->problems.size(), 1);
        QVERIFY(m_prompter->problems[0].startsWith("/m/0.mp3: "));
    }

    void patternThatDoesNotCompileSaysWhere() {
        ListRows rows = rowsOf({"x"});
        // The "(" is never closed, so the pattern fails to compile; offset 3 is just past its last
        // character.
        FindRequest wanted = request("ab(");
        wanted.options.regex = true;
        const FindOutcome outcome = m_find->findNext(*m_list, rows, wanted);
        QCOMPARE(outcome.end, FindEnd::Invalid);
        QVERIFY2(outcome.error.endsWith("(at offset 3)"), qPrintable(outcome.error));
    }

    void selectAllListsEveryMatchingRow_data() {
        QTest::addColumn<QString>("find");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("matches in title or artist") << "be" << QList<int>{0, 2};
        QTest::newRow("no match") << "zz" << QList<int>{};
    }
    void selectAllListsEveryMatchingRow() {
        QFETCH(QString, find);
        QFETCH(QList<int>, rows);
        // Row 0 matches in its title and row 2 in its artist. Row 1 is selected but has no match,
        // and since the scope stays global the selection neither limits the result nor is added to
        // it.
        ListRows list = rowsOf({"Be", "x", "|abe"});
        list.selected = {1};
        const FindOutcome outcome = m_find->selectAll(*m_list, list, request(find));
        QCOMPARE(outcome.end, FindEnd::Finished);
        QCOMPARE(outcome.rows, rows);
    }

    // Three files that still have to be read from disk: each has a cache link and is marked with
    // setShouldSyn, as rows listed from the cache are.
    void rowsFromTheCacheAreReadWithProgressAndStop() {
        ScopedFixtureCopy music;
        NoCache cache;
        ListRows rows;
        for (int i = 0; i < 3; ++i) {
            auto file = std::make_shared<tags::TMP3>();
            file->setFilePath(music.add("mpeg/cbr32-44k-stereo.mp3", QString::number(i) + ".mp3"));
            file->setCacheLink(&cache);
            file->setShouldSyn(true);
            rows.files << file;
        }
        // The progress asks to stop at its second step.
        m_prompter->stopAfter = 2;
        bool stopped = false;
        const QList<int> found = operations::rowsWhere(
            rows, [](tags::TMP3& file) { return !file.FileName().isEmpty(); }, *m_prompter,
            "Select", stopped);
        QVERIFY(stopped);
        // Row 1, whose step asked to stop, is still checked and included; row 2 is never reached.
        QCOMPARE(found, QList<int>({0, 1}));
        QCOMPARE(m_prompter->steps, 2);
        QVERIFY(rows.files[0]->IsSyn());
        // Only the files that were visited are read, so the third one still needs reading.
        QVERIFY(operations::needsReading(*rows.files[2]));
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<settings::TAppContext> m_context;
    std::unique_ptr<StoppingPrompter> m_prompter;
    std::unique_ptr<operations::TListSession> m_list;
    std::unique_ptr<operations::TFindSession> m_find;
};

QTEST_GUILESS_MAIN(TestFindSession)
#include "tst_findsession.moc"
