// The template manager's working copy: names stay unique, the store changes only on result().
#include "operations/templatedraft.h"

#include <QTest>

using operations::StoredTemplate;
using operations::TemplateSection;
using operations::TTemplateDraft;
using operations::TTemplateStore;

namespace {

// All draft tests work on the Rename section only.
const TemplateSection kRename = TemplateSection::Rename;

// Builds an in-memory store whose Rename section holds the given "name=text" lines. No file is
// involved.
TTemplateStore storeWith(const QStringList& lines) {
    TTemplateStore store;
    store.WriteSection(kRename, lines);
    return store;
}

// Collects the draft's Rename names in row order so that a whole list can be compared at once.
QStringList names(const TTemplateDraft& draft) {
    QStringList result;
    for (const StoredTemplate& entry : draft.templates(kRename))
        result << entry.name;
    return result;
}

} // namespace

class TestTemplateDraft : public QObject {
    Q_OBJECT
private slots:
    // Row 0 ("A - T") is renamed to the typed text. Each row gives the name that must result and
    // whether a problem must be reported.
    void renameInPlace_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a new name") << "Title only"
                                    << "Title only" << false;
        // "a1" clashes with "A1" and also, ignoring case, with "A1 1". The first free number is
        // therefore 2, and the typed case is kept.
        QTest::newRow("a case twin of another row") << "a1"
                                                    << "a1 2" << false;
        // The row being renamed does not count as taken, so a change of case alone goes through.
        QTest::newRow("its own name in another case") << "a - t"
                                                      << "a - t" << false;
        // Text that is only blanks is not refused; the old name simply stays.
        QTest::newRow("empty keeps the old name") << "  "
                                                  << "A - T" << false;
        // "=" separates the name from the text in a stored line. The name is refused with a
        // problem message and the old one stays.
        QTest::newRow("\"=\" would split the line") << "a=b"
                                                    << "A - T" << true;
        QTest::newRow("a line break too") << "a\nb"
                                          << "A - T" << true;
        // "-" equals the name of row 3 but is not numbered, because separator names may repeat.
        QTest::newRow("separators may repeat") << "-"
                                               << "-" << false;
    }
    void renameInPlace() {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        // "New Template" is the fallback name used when neither a name nor words from the text are
        // available.
        TTemplateDraft draft(storeWith({"A - T=#Art - #Tit", "A1=#Art", "A1 1=#Alb", "-="}),
                             "New Template");
        const TTemplateDraft::Rename result = draft.rename(kRename, 0, typed);
        QCOMPARE(result.name, name);
        QCOMPARE(!result.problem.isEmpty(), refused);
        // The result is checked both in the returned value and in the row itself, so a refused
        // rename leaves the row unchanged.
        QCOMPARE(draft.templates(kRename)[0].name, name);
    }

    void addedTemplatesAreNamed_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("the given name") << "Mine"
                                        << "#Tit"
                                        << "Mine";
        // With no name given, each code is replaced by its field name in words: "#Art (#Yea)"
        // becomes "Artist (Year)".
        QTest::newRow("unnamed: the template in words") << ""
                                                        << "#Art (#Yea)"
                                                        << "Artist (Year)";
        // "#Art" becomes "Artist", which the existing row already holds, so it is numbered "Artist
        // 1".
        QTest::newRow("unnamed and in words taken") << ""
                                                    << "#Art"
                                                    << "Artist 1";
        QTest::newRow("nothing to name it by") << ""
                                               << ""
                                               << "New Template";
        // The words "a=Artist" would contain "=", so the fallback name is used instead.
        QTest::newRow("words that would split the line") << ""
                                                         << "a=#Art"
                                                         << "New Template";
        // A typed name that is a case twin of "Artist" keeps its own case and is numbered.
        QTest::newRow("a twin of an existing name") << "ARTIST"
                                                    << "#Tit"
                                                    << "ARTIST 1";
    }
    void addedTemplatesAreNamed() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        TTemplateDraft draft(storeWith({"Artist=#Art"}), "New Template");
        // add returns the index of the new row, here 1, after the single existing template.
        QCOMPARE(draft.add(kRename, {name, text}), 1);
        QCOMPARE(draft.templates(kRename)[1], (StoredTemplate{stored, text}));
    }

    void editKeepsTheNameUnlessChanged() {
        // An older store may hold names differing only by case: they load unchanged, and
        // editing a template's text alone leaves its name.
        TTemplateDraft draft(storeWith({"Mix=#Art", "mix=#Tit"}), "New Template");
        // Only the text changes here, so the name "mix" stays even though it twins "Mix" by case.
        draft.edit(kRename, 1, {"mix", "#Tit #Alb"});
        QCOMPARE(names(draft), (QStringList{"Mix", "mix"}));
        // A changed name is made unique against the other rows ignoring case, so "MIX" becomes
        // "MIX 1".
        draft.edit(kRename, 1, {"MIX", "#Alb"});
        QCOMPARE(names(draft), (QStringList{"Mix", "MIX 1"}));
        // An empty name is derived from the text, here "#Alb" giving "Album".
        draft.edit(kRename, 1, {"", "#Alb"});
        QCOMPARE(names(draft), (QStringList{"Mix", "Album"}));
        // With neither a name nor text to derive one from, the current name is kept rather than
        // being replaced by the fallback.
        draft.edit(kRename, 1, {"", ""});
        QCOMPARE(names(draft), (QStringList{"Mix", "Album"}));
    }

    void rowsAreRemovedMovedAndDuplicated() {
        TTemplateDraft draft(storeWith({"A=#Art", "B=#Tit", "C=#Alb"}), "New Template");
        // duplicate inserts the copy right after the original, numbers its name and returns the
        // copy's index.
        QCOMPARE(draft.duplicate(kRename, 0), 1);
        QCOMPARE(names(draft), (QStringList{"A", "A 1", "B", "C"}));
        // move shifts a row by the given step and returns its new index. Row 0 cannot go up, so it
        // stays at 0.
        QCOMPARE(draft.move(kRename, 3, -1), 2);
        QCOMPARE(draft.move(kRename, 0, -1), 0);
        QCOMPARE(names(draft), (QStringList{"A", "A 1", "C", "B"}));
        // remove returns the row to select next. After removing the last row this is the one
        // before it (2); otherwise it is the row that moved into place (0).
        QCOMPARE(draft.remove(kRename, 3), 2);
        QCOMPARE(draft.remove(kRename, 0), 0);
        QCOMPARE(names(draft), (QStringList{"A 1", "C"}));
        QCOMPARE(draft.remove(kRename, 1), 0);
        // Removing the only row leaves the section empty and returns -1. Removing from an empty
        // section also returns -1 instead of failing.
        QCOMPARE(draft.remove(kRename, 0), -1);
        QCOMPARE(draft.remove(kRename, 0), -1);
    }

    // Checks that result() produces a new store in which only the Rename section changes, while
    // the draft's source store stays as it was.
    void resultKeepsOtherSectionsAndUnknownLines() {
        TTemplateStore store;
        QTemporaryDir dir;
        const QString path = dir.filePath("Templates.dat");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file mixes a Swap line, an unknown "; kept" line and two Rename lines, so the result
        // has to preserve their surroundings.
        file.write("<!Swap!>S=#Art & #Tit;\n; kept\n<!Rename!>A=#Art\n<!Rename!>B=#Tit\n");
        file.close();
        QVERIFY(TTemplateStore::read(path, store));
        TTemplateDraft draft(store, "New Template");
        // A draft fresh from a store reports no change until a row is edited.
        QVERIFY(!draft.changed());
        draft.move(kRename, 1, -1);
        QVERIFY(draft.changed());
        // The two Rename lines trade places where they stood; the Swap and unknown lines keep
        // their positions.
        QCOMPARE(draft.result().lines(), (QStringList{"<!Swap!>S=#Art & #Tit;", "; kept",
                                                      "<!Rename!>B=#Tit", "<!Rename!>A=#Art"}));
        // The store passed in still holds the old order, which shows the draft worked on a copy.
        QCOMPARE(store.lines().size(), 4);
        QCOMPARE(store.lines()[2], QString("<!Rename!>A=#Art"));
    }
};

QTEST_MAIN(TestTemplateDraft)
#include "tst_templatedraft.moc"
