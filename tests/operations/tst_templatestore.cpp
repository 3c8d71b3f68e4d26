// The template store: sections, names, the old binary format and damaged files.
#include "operations/templatelvf.h"
#include "operations/templatestore.h"
#include "testsupport.h"

#include <QTest>

using operations::StoredTemplate;
using operations::TemplateLookup;
using operations::TemplateSection;
using operations::TemplateStoreReport;
using operations::TTemplateStore;

// Registering the list type lets it serve as the expected column for converted templates.
Q_DECLARE_METATYPE(QList<StoredTemplate>)

namespace {

// Writes a 16-bit value low byte first, for example 258 as the bytes 0x02 and 0x01.
QByteArray word(int value) {
    return QByteArray(1, char(value & 0xFF)) + char((value >> 8) & 0xFF);
}

// Length-prefixed bytes: a 16-bit length followed by the bytes themselves.
QByteArray text(const QByteArray& bytes) {
    return word(int(bytes.size())) + bytes;
}

/// One record of the old binary format: item count, four unused bytes, name, items.
QByteArray record(const QByteArray& name, const QList<QByteArray>& items) {
    // The item count comes first and is taken from the list, so a record with no items is written
    // with count 0.
    QByteArray bytes = word(int(items.size())) + QByteArray(4, '\0') + text(name);
    for (const QByteArray& item : items)
        bytes += text(item);
    return bytes;
}

// The "LVF" marker is followed by a record count that is set apart from the records, which lets
// tests claim more records than are present.
QByteArray lvf(int count, const QByteArray& records) {
    return "LVF" + word(count) + records;
}

// Writes the bytes to a temporary file and reads it into a store. The result of read is ignored
// here, and the directory is removed once the store has been filled.
TTemplateStore storeOf(const QByteArray& bytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Templates.dat");
    writeBytes(path, bytes);
    TTemplateStore store;
    TTemplateStore::read(path, store);
    return store;
}

// The Rename lines are split by an unknown line and a Swap line. One tag is written in lower case,
// and "-=" is a separator with empty text.
const QByteArray kTwoSections = "<!Rename!>Artist - Title=#Art - #Tit\n"
                                "; a note the program does not know\n"
                                "<!rename!>-=\n"
                                "<!Swap!>Artist & Title;=#Art & #Tit;\n"
                                "<!Rename!>Art=#Art\n";

} // namespace

class TestTemplateStore : public QObject {
    Q_OBJECT
private slots:
    void sectionsKeepTheirLinesAndUnknownLines() {
        TTemplateStore store = storeOf(kTwoSections);
        // Section tags are matched without regard to case, and a section's lines are gathered in
        // file order across the whole file.
        QCOMPARE(store.ReadSection(TemplateSection::Rename),
                 QStringList({"Artist - Title=#Art - #Tit", "-=", "Art=#Art"}));
        QCOMPARE(store.ReadSection(TemplateSection::Swap),
                 QStringList({"Artist & Title;=#Art & #Tit;"}));
        // WriteSection replaces every Rename line: the new lines go where the first Rename line
        // stood, and the later Rename line is dropped.
        store.WriteSection(TemplateSection::Rename, {"One=#Tit", "Two=#Art"});
        // The section is gathered where it started; the unknown line stays.
        QCOMPARE(store.lines(), QStringList({"<!Rename!>One=#Tit", "<!Rename!>Two=#Art",
                                             "; a note the program does not know",
                                             "<!Swap!>Artist & Title;=#Art & #Tit;"}));
    }

    // Each row gives a name passed to SetTemplate with the text "NEW" and the Rename section that
    // must result.
    void setTemplateComparesTheWholeName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        // "Art" is a prefix of the first name, yet only the line whose whole name is "Art"
        // receives the new text, and it keeps its third place.
        QTest::newRow("prefix of another name is a new template")
            << "Art" << QStringList({"Artist - Title=#Art - #Tit", "-=", "Art=NEW"});
        QTest::newRow("whole name replaces")
            << "Artist - Title" << QStringList({"Artist - Title=NEW", "-=", "Art=#Art"});
        // A name differing only by case replaces the existing line, and the stored spelling of the
        // name is kept.
        QTest::newRow("other case replaces the one twin")
            << "ARTIST - TITLE" << QStringList({"Artist - Title=NEW", "-=", "Art=#Art"});
        // A name that matches none of the existing ones is appended at the end of the section.
        QTest::newRow("longer name is new")
            << "Artist - Title 2"
            << QStringList(
                   {"Artist - Title=#Art - #Tit", "-=", "Art=#Art", "Artist - Title 2=NEW"});
    }
    void setTemplateComparesTheWholeName() {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        TTemplateStore store = storeOf(kTwoSections);
        QVERIFY(store.SetTemplate(TemplateSection::Rename, name, "NEW"));
        QCOMPARE(store.ReadSection(TemplateSection::Rename), expected);
        // The Swap section is untouched by a change to Rename.
        QCOMPARE(store.ReadSection(TemplateSection::Swap).size(), 1);
    }

    // "=", a line feed or a carriage return in a name would break the one-line "name=text" format,
    // so such names are refused.
    void namesThatSplitTheLineAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "Artist - Title" << true;
        QTest::newRow("equals sign") << "a=b" << false;
        QTest::newRow("line feed") << "a\nb" << false;
        QTest::newRow("carriage return") << "a\rb" << false;
    }
    void namesThatSplitTheLineAreRefused() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        TTemplateStore store;
        // When a name is refused, nothing at all is written to the store.
        QCOMPARE(bool(store.SetTemplate(TemplateSection::Rename, name, "#Tit")), accepted);
        QCOMPARE(store.lines().size(), accepted ? 1 : 0);
    }

    // Indexes count only the Rename lines. Index 2 is "Art=#Art" even though the unknown line and
    // the Swap line sit before it in the file.
    void templateAtCountsWithinItsSection_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("found");
        QTest::newRow("first") << 0 << "#Art - #Tit" << true;
        // The separator is found, and its text is empty.
        QTest::newRow("separator") << 1 << "" << true;
        QTest::newRow("last, past the other section's line") << 2 << "#Art" << true;
        // An index outside the section gives an empty optional rather than an error.
        QTest::newRow("past the end") << 3 << "" << false;
        QTest::newRow("negative") << -1 << "" << false;
    }
    void templateAtCountsWithinItsSection() {
        QFETCH(int, index);
        QFETCH(QString, expected);
        QFETCH(bool, found);
        const std::optional<QString> text =
            storeOf(kTwoSections).TemplateAt(TemplateSection::Rename, index);
        QCOMPARE(text.has_value(), found);
        if (found)
            QCOMPARE(*text, expected);
    }

    // find prefers an exact-case match. Failing that, a single match ignoring case is Found, while
    // two such matches are Ambiguous with index -1.
    void findTakesExactCaseFirst_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("index");
        QTest::newRow("exact") << "ab" << int(TemplateLookup::Found) << 1;
        QTest::newRow("exact other twin") << "AB" << int(TemplateLookup::Found) << 0;
        // "Ab" matches neither twin exactly but both ignoring case, so no index can be chosen.
        QTest::newRow("any case, two twins") << "Ab" << int(TemplateLookup::Ambiguous) << -1;
        QTest::newRow("any case, one") << "CD" << int(TemplateLookup::Found) << 2;
        QTest::newRow("none") << "x" << int(TemplateLookup::NotFound) << -1;
    }
    void findTakesExactCaseFirst() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(int, index);
        // Twins differing only by case load unchanged from an existing file.
        const TTemplateStore store =
            storeOf("<!Rename!>AB=#Art\n<!Rename!>ab=#Tit\n<!Rename!>cd=#Alb\n");
        const TemplateLookup lookup = store.find(TemplateSection::Rename, name);
        QCOMPARE(int(lookup.kind), kind);
        QCOMPARE(lookup.index, index);
    }

    void uniqueNamesIgnoreCase_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("free") << "A1" << QStringList{"B"} << "A1";
        // A name taken in another case gets " 1" appended, and the base keeps its own case.
        QTest::newRow("taken in other case") << "a1" << QStringList{"A1"} << "a1 1";
        // The digit already in the base is not counted up; a suffix " 2" is added after " 1" is
        // found taken.
        QTest::newRow("number in the base stays") << "A1" << QStringList{"A1", "A1 1"} << "A1 2";
        QTest::newRow("separator is never numbered") << "-" << QStringList{"-"} << "-";
    }
    void uniqueNamesIgnoreCase() {
        QFETCH(QString, base);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        QCOMPARE(TTemplateStore::uniqueName(base, taken), expected);
    }

    // Each row gives old binary bytes, the templates convertLvf must yield and how many notes it
    // must add to the message list.
    void oldBinaryFileConverts_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<StoredTemplate>>("expected");
        QTest::addColumn<int>("notes");
        // A record may hold several items; only the last one is kept, with its "%" codes turned
        // into "#" codes.
        const QByteArray first = record("Artist - Title", {"old", "%Art - %Tit"});
        const QByteArray second = record("Album", {"%Alb"});
        QTest::newRow("two records, last item wins")
            << lvf(2, first + second)
            << QList<StoredTemplate>{{"Artist - Title", "#Art - #Tit"}, {"Album", "#Alb"}} << 0;
        // A record with no items is skipped with one note, and the next record is still read.
        QTest::newRow("record without items is skipped")
            << lvf(2, record("Empty", {}) + second) << QList<StoredTemplate>{{"Album", "#Alb"}}
            << 1;
        // Cutting two bytes makes the last item's length run past the end, so that record is
        // dropped with a note while the complete first record is kept.
        QTest::newRow("length past the end keeps whole records")
            << lvf(2, first + second.left(second.size() - 2))
            << QList<StoredTemplate>{{"Artist - Title", "#Art - #Tit"}} << 1;
        // The header claims nine records but only one follows; the one is kept and the shortfall
        // gives one note.
        QTest::newRow("count larger than the records")
            << lvf(9, first) << QList<StoredTemplate>{{"Artist - Title", "#Art - #Tit"}} << 1;
        // "=" in a name becomes "-", and the second name, now a case twin of the first, is
        // numbered. Neither change adds a note.
        QTest::newRow("names that would split a line")
            << lvf(2, record("a=b", {"#Art"}) + record("A=B", {"#Tit"}))
            << QList<StoredTemplate>{{"a-b", "#Art"}, {"A-B 1", "#Tit"}} << 0;
    }
    void oldBinaryFileConverts() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<StoredTemplate>, expected);
        QFETCH(int, notes);
        QStringList said;
        // convertLvf returns the templates in an optional and appends its notes to said.
        const auto converted = operations::convertLvf(bytes, said);
        QVERIFY(converted);
        QCOMPARE(*converted, expected);
        QCOMPARE(said.size(), notes);
    }

    // Opening an old binary file converts it to text at the same path and keeps the original bytes
    // under a ".lvf" suffix.
    void openConvertsAnOldFileOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Templates.dat");
        const QByteArray old = lvf(1, record("Artist", {"%Art"}));
        QVERIFY(writeBytes(path, old));
        TemplateStoreReport report;
        const TTemplateStore store = TTemplateStore::open(path, report);
        // Templates from the old format land in the Restructure section.
        QCOMPARE(store.ReadSection(TemplateSection::Restructure), QStringList{"Artist=#Art"});
        QCOMPARE(fileBytes(path + ".lvf"), old);
        QCOMPARE(fileBytes(path), QByteArray("<!Restructure!>Artist=#Art\n"));
        // The second open reads the text file it finds, so it reports Loaded and yields the same
        // templates.
        const TTemplateStore again = TTemplateStore::open(path, report);
        QCOMPARE(again, store);
        QCOMPARE(int(report.state), int(TemplateStoreReport::Loaded));
    }

    // When no file exists, open fills in default named templates and reports Seeded.
    void firstStartSeedsNamedTemplates() {
        QTemporaryDir dir;
        TemplateStoreReport report;
        const TTemplateStore store = TTemplateStore::open(dir.filePath("Templates.dat"), report);
        QCOMPARE(int(report.state), int(TemplateStoreReport::Seeded));
        QCOMPARE(store.ReadSection(TemplateSection::Swap),
                 QStringList{"Artist & Title;=#Art & #Tit;"});
        QCOMPARE(store.ReadSection(TemplateSection::Rename),
                 QStringList{"Track - Artist - Title=#Tra - #Art - #Tit"});
        // Seeding writes nothing, so the file is still absent afterwards.
        QVERIFY(!QFile::exists(dir.filePath("Templates.dat")));
    }

    void damagedFileIsKeptAndBackupLoaded_data() {
        QTest::addColumn<bool>("withBackup");
        QTest::newRow("backup") << true;
        QTest::newRow("no backup") << false;
    }
    void damagedFileIsKeptAndBackupLoaded() {
        QFETCH(bool, withBackup);
        QTemporaryDir dir;
        const QString path = dir.filePath("Templates.dat");
        const QByteArray damaged = "LVF\x01"; // too short to hold its record count
        QVERIFY(writeBytes(path, damaged));
        if (withBackup)
            QVERIFY(writeBytes(path + ".bak", "<!Rename!>Saved=#Tit\n"));
        TemplateStoreReport report;
        const TTemplateStore store = TTemplateStore::open(path, report);
        // Restored when the backup could be read, Empty otherwise. Both cases carry a message and
        // keep the damaged bytes under ".damaged".
        QCOMPARE(int(report.state),
                 int(withBackup ? TemplateStoreReport::Restored : TemplateStoreReport::Empty));
        QVERIFY(!report.message.isEmpty());
        QCOMPARE(report.damagedCopy, path + ".damaged");
        QCOMPARE(fileBytes(path + ".damaged"), damaged);
        // The store holds the backup's lines, or nothing at all when there is no backup.
        QCOMPARE(store.lines(), withBackup ? QStringList{"<!Rename!>Saved=#Tit"} : QStringList{});
    }

    void saveKeepsTheBackupAndEncodesUtf8() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Templates.dat");
        // The older program wrote the system code page.
        QVERIFY(writeBytes(path, "<!Rename!>Caf\xe9=#Tit\r\n"));
        TTemplateStore store;
        QVERIFY(TTemplateStore::read(path, store));
        // The lone byte 0xE9 is read as "é", and the "\r\n" ending is dropped from the line.
        QCOMPARE(store.ReadSection(TemplateSection::Rename), QStringList{"Caf\u00e9=#Tit"});
        QVERIFY(store.SetTemplate(TemplateSection::Rename, "\u0130stanbul", "#Art"));
        // Saving copies the previous file's exact bytes to ".bak" before writing the new content.
        QVERIFY(store.save(path));
        QCOMPARE(fileBytes(path + ".bak"), QByteArray("<!Rename!>Caf\xe9=#Tit\r\n"));
        TTemplateStore reread;
        // Reading the saved file back gives an equal store, so "é" and "İ" both survive the UTF-8
        // write.
        QVERIFY(TTemplateStore::read(path, reread));
        QCOMPARE(reread, store);
    }

    // adoptSelection maps a stored selection, which may be a name or a template text, to the name
    // of a template in the section.
    void storedTemplateTextsBecomeNames_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("templates");
        // An empty selection stays empty and adds no template.
        QTest::newRow("empty") << ""
                               << "" << 1;
        QTest::newRow("a name") << "Artist - Title"
                                << "Artist - Title" << 1;
        // A name given in another case is returned in the stored spelling.
        QTest::newRow("a name in other case") << "artist - TITLE"
                                              << "Artist - Title" << 1;
        // Text that holds codes is added as a new template named from its words, and textOf
        // returns the original text for that name.
        QTest::newRow("a template text") << "#Tit (#Yea)"
                                         << "Title (Year)" << 2;
        // Text with no codes matches nothing, so it gives an empty name and adds no template.
        QTest::newRow("neither") << "no code here"
                                 << "" << 1;
    }
    void storedTemplateTextsBecomeNames() {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        QFETCH(int, templates);
        TTemplateStore store = storeOf("<!Rename!>Artist - Title=#Art - #Tit\n");
        QCOMPARE(store.adoptSelection(TemplateSection::Rename, stored), selected);
        QCOMPARE(store.templates(TemplateSection::Rename).size(), templates);
        if (templates == 2)
            QCOMPARE(store.textOf(TemplateSection::Rename, selected),
                     std::optional<QString>(stored));
    }
};

// The store tests need no GUI, so a core application suffices.
QTEST_GUILESS_MAIN(TestTemplateStore)
#include "tst_templatestore.moc"
