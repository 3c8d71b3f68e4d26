// The tag clipboard's JSON (untrusted input), Paste Tag and the fields Paste special offers.
#include "operations/tagclipboard.h"
#include "sampletrack.h"

#include <QTest>

using operations::CopiedTag;

class TestTagClipboard : public QObject {
    Q_OBJECT
private slots:
    // Round-trips a copied tag through its clipboard JSON. The artist holds a quote and a line
    // break, and the title holds a character outside Latin-1, so both escaping and non-ASCII text
    // have to survive.
    void copiedTagSurvivesItsJson() {
        auto file = sampleTrack(
            {{tags::Field::Artist, "A \"quoted\"\nline"}, {tags::Field::Title, "\u0130stanbul"}});
        const CopiedTag tag = operations::copyTag(*file);
        // Pins how many entries copyTag takes from the sample track. A change to either shows up
        // here before the round trip is checked.
        QCOMPARE(tag.size(), 43);
        // Wrapping the expected tag in std::optional checks in one comparison both that parsing
        // succeeded and that every entry came back equal.
        QCOMPARE(operations::parseTagJson(operations::tagJson(tag)), std::optional(tag));
        // tagText is the readable form: one "Name: value" line per field, each ended by a line
        // break.
        QVERIFY(operations::tagText(tag).contains("Title: \u0130stanbul\n"));
    }

    // Each row gives raw clipboard bytes, whether parseTagJson returns a value at all, and the tag
    // it must yield when it does.
    void clipboardJsonIsUntrusted_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<CopiedTag>("tag");
        QTest::newRow("known codes") << QByteArray("{\"#Art\":\"A\",\"#Tit\":\"T\"}") << true
                                     << CopiedTag{{"#Art", "A"}, {"#Tit", "T"}};
        // Unknown keys, including one that looks like a shell command, are dropped one by one. The
        // rest of the object is still taken, so "taken" stays true.
        QTest::newRow("unknown codes dropped")
            << QByteArray("{\"#Art\":\"A\",\"#Xyz\":\"x\",\"rm -rf\":\"y\"}") << true
            << CopiedTag{{"#Art", "A"}};
        // Only JSON string values are kept. A number, an object and an array are each dropped,
        // while "1999" written as text survives for #Yea.
        QTest::newRow("values that are not text dropped")
            << QByteArray("{\"#Art\":5,\"#Tit\":{\"a\":1},\"#Alb\":[\"x\"],\"#Yea\":\"1999\"}")
            << true << CopiedTag{{"#Yea", "1999"}};
        // The top level has to be a JSON object. An array is refused as a whole.
        QTest::newRow("an array is no tag") << QByteArray("[\"#Art\"]") << false << CopiedTag{};
        // Truncated JSON is refused as a whole, not partly read.
        QTest::newRow("broken json") << QByteArray("{\"#Art\":") << false << CopiedTag{};
        // The object is well formed, but its bytes are the limit plus the 11 wrapper bytes around
        // the run of 'a's. The size check therefore refuses it.
        QTest::newRow("too big") << QByteArray("{\"#Art\":\"") +
                                        QByteArray(operations::kMaxTagJsonBytes, 'a') + "\"}"
                                 << false << CopiedTag{};
    }
    // parsed is dereferenced only when a value is expected, because dereferencing an empty
    // optional is undefined.
    void clipboardJsonIsUntrusted() {
        QFETCH(QByteArray, json);
        QFETCH(bool, taken);
        QFETCH(CopiedTag, tag);
        const std::optional<CopiedTag> parsed = operations::parseTagJson(json);
        QCOMPARE(parsed.has_value(), taken);
        if (taken)
            QCOMPARE(*parsed, tag);
    }

    // One row per mode. With onlyEmpty the existing artist "Mine" is kept; without it the pasted
    // "Theirs" overwrites it.
    void pasteKeepsFilledFieldsWhenAsked_data() {
        QTest::addColumn<bool>("onlyEmpty");
        QTest::addColumn<QString>("artist");
        QTest::newRow("only empty fields") << true << "Mine";
        QTest::newRow("every field") << false << "Theirs";
    }
    void pasteKeepsFilledFieldsWhenAsked() {
        QFETCH(bool, onlyEmpty);
        QFETCH(QString, artist);
        // The track starts with only an artist, so Album is empty and is filled in both modes.
        auto file = sampleTrack({{tags::Field::Artist, "Mine"}});
        // "#Bps" is in the pasted tag but cannot be written. The test checks only that Artist and
        // Album come out as expected.
        operations::pasteTag(*file, {{"#Art", "Theirs"}, {"#Alb", "Album"}, {"#Bps", "320"}},
                             onlyEmpty);
        QCOMPARE(file->get(tags::Field::Artist), artist);
        QCOMPARE(file->get(tags::Field::Album), QString("Album"));
    }

    // proposedPasteFields returns the codes Paste special would tick. A field whose value already
    // equals the pasted one is left out, and so are codes that cannot be written.
    void pasteSpecialNeverTicksUnwritableFields() {
        auto file = sampleTrack({{tags::Field::Artist, "Same"}, {tags::Field::Title, "Mine"}});
        const CopiedTag tag{{"#Art", "Same"}, {"#Tit", "Theirs"}, {"#Alb", "Album"},
                            {"#Bps", "320"},  {"#Len", "03:00"},  {"#Tem", "x"}};
        // Artist is left out because both values are "Same". Title differs and Album is empty, so
        // both are proposed.
        QCOMPARE(operations::proposedPasteFields(*file, tag, false), QStringList({"#Tit", "#Alb"}));
        // With onlyEmpty, Title already has a value and drops out, leaving only the empty Album.
        QCOMPARE(operations::proposedPasteFields(*file, tag, true), QStringList({"#Alb"}));
        for (const char* code : {"#Bps", "#Len", "#Tem"})
            QVERIFY(!operations::isPasteWritable(code));
    }
};

// QTEST_GUILESS_MAIN runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestTagClipboard)
#include "tst_tagclipboard.moc"
