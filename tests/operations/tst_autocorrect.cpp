// The auto-correct list file and the engine run on inserted text.
#include "operations/autocorrect.h"
#include "testsupport.h"

using namespace operations;

namespace {

// Two Word entries and one Character entry. The '@' entry is corrected as soon as it is typed,
// while "teh" and "feat" wait for a word end or for focus to leave.
TAutoCorrectList sampleList() {
    TAutoCorrectList list;
    list.add({"teh", "the", AutoCorrectEntry::Word});
    list.add({"@", "(at)", AutoCorrectEntry::Character});
    list.add({"feat", "ft.", AutoCorrectEntry::Word});
    return list;
}

/// Types `keys` at the end of `text` one character at a time, as a box would see them;
/// "|" in `keys` leaves the box (focus out) with the caret where it is.
QString typeInto(const TAutoCorrectList& list, const QString& keys) {
    // The box starts empty with the caret at 0. Each key then moves the caret, leaves the box or
    // is inserted.
    QString text;
    int caret = 0;
    for (QChar key : keys) {
        // Leaving asks for a correction with the focus-left trigger and the caret where it is, so
        // only the word ending at the caret can change. For example, "teh|" gives "the^".
        if (key == QLatin1Char('|')) {
            if (const auto correction =
                    autoCorrection(list, text, caret, AutoCorrectTrigger::focusLeft()))
                applyCorrection(*correction, text, caret);
            continue;
        }
        if (key == QLatin1Char('<')) { // caret one to the left, as the arrow key
            // qMax keeps the caret at 0 when it is already at the start, and a move never asks for
            // a correction.
            caret = qMax(caret - 1, 0);
            continue;
        }
        // The key goes in at the caret, and the caret moves past it before the engine runs. The
        // engine therefore sees the caret just after the typed key: for "teh " it is 4 after the
        // blank.
        text.insert(caret++, key);
        // applyCorrection may rewrite both the text and the caret. "me@" becomes "me(at)" with the
        // caret at 6, so the next key "x" lands after the replacement.
        if (const auto correction =
                autoCorrection(list, text, caret, AutoCorrectTrigger::typed(key)))
            applyCorrection(*correction, text, caret);
    }
    // The caret is marked with '^' inside the result, so rows check where it ended as well as the
    // text.
    return text.left(caret) + QLatin1Char('^') + text.mid(caret);
}

} // namespace

class TestAutoCorrect : public QObject {
    Q_OBJECT
private slots:
    // The unchanged rows show the limits. "tehx" is not the word "teh", and "Teh" differs in case.
    // Leaving with the caret before "x" leaves "teh" alone, and a blank typed between "te" and "h"
    // ends no listed word.
    void typing_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        QTest::newRow("word and blank") << "teh "
                                        << "the ^";
        QTest::newRow("longer word") << "tehx "
                                     << "tehx ^";
        QTest::newRow("word in a sentence") << "a teh b"
                                            << "a the b^";
        QTest::newRow("line break") << "teh\n"
                                    << "the\n^";
        QTest::newRow("character at once") << "me@x"
                                           << "me(at)x^";
        QTest::newRow("case matters") << "Teh "
                                      << "Teh ^";
        QTest::newRow("leaving at a word end") << "teh|"
                                               << "the^";
        QTest::newRow("leaving inside a word") << "tehx<|"
                                               << "teh^x";
        QTest::newRow("blank typed before a word") << "teh< "
                                                   << "te ^h";
        // The second focus-out finds the word already corrected and changes nothing more.
        QTest::newRow("leaving twice") << "teh||"
                                       << "the^";
        QTest::newRow("first entry wins") << "feat "
                                          << "ft. ^";
    }
    void typing() {
        QFETCH(QString, keys);
        QFETCH(QString, result);
        QCOMPARE(typeInto(sampleList(), keys), result);
    }

    // With no entries, neither the blank nor leaving changes the text or moves the caret.
    void emptyListChangesNothing() {
        QCOMPARE(typeInto(TAutoCorrectList(), "teh |"), QStringLiteral("teh ^"));
    }

    // The extra "ß" entry checks that a character beyond ASCII survives saving and loading. The
    // byte checks pin the format: 16-bit little-endian text that starts directly with the first
    // find text, tab-separated fields, the type written as a word, and lines ended by CR LF.
    void fileRoundTrip() {
        QTemporaryDir dir;
        const QString path = TAutoCorrectList::defaultPath(dir.path());
        TAutoCorrectList list = sampleList();
        list.add({"ß", "ss", AutoCorrectEntry::Character});
        QVERIFY(list.save(path).ok());
        const QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.startsWith(QByteArray("t\0e\0h\0\t\0", 8)));
        QVERIFY(bytes.contains(QByteArray("W\0o\0r\0d\0\r\0\n\0", 12)));
        TAutoCorrectList read;
        QVERIFY(read.load(path).ok());
        // The read list must hold the same entries, in the same order, as the saved one.
        QCOMPARE(read.entries(), list.entries());
    }

    // A line with only a find text decodes with an empty replacement and the Character type. The
    // trailing CR LF does not add a third entry.
    void shortLinesGiveEmptyFields() {
        const QString text = QStringLiteral("abc\r\nx\ty\tWord\r\n");
        QByteArray bytes;
        // Each character is written as its low byte followed by a zero byte, which is 16-bit
        // little-endian for these ASCII characters.
        for (QChar c : text)
            bytes += QByteArray(1, char(c.unicode())) + '\0';
        const QList<AutoCorrectEntry> entries = TAutoCorrectList::decode(bytes);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0], (AutoCorrectEntry{"abc", "", AutoCorrectEntry::Character}));
        QCOMPARE(entries[1], (AutoCorrectEntry{"x", "y", AutoCorrectEntry::Word}));
    }

    // Tabs and line breaks separate the file's fields and lines, so texts holding them could not
    // be read back. An empty find text is refused as well.
    void textsTheFileCannotHoldAreRefused_data() {
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::newRow("tab") << "a\tb"
                             << "c";
        QTest::newRow("line break") << "a"
                                    << "b\nc";
        QTest::newRow("empty find") << ""
                                    << "c";
    }
    void textsTheFileCannotHoldAreRefused() {
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        TAutoCorrectList list;
        QVERIFY(!list.add({find, replacement, AutoCorrectEntry::Word}));
        QVERIFY(list.isEmpty());
    }

    void unreadableFileKeepsTheListAndIsNotReplaced() {
        QTemporaryDir dir;
        const QString path = TAutoCorrectList::defaultPath(dir.path());
        QVERIFY(QDir().mkpath(path)); // a folder in the file's place cannot be read
        TAutoCorrectList list = sampleList();
        // Removing the first entry leaves two entries, unlike sampleList. A count of 2 after the
        // failed load therefore shows the existing entries were kept.
        list.removeAt(0);
        QVERIFY(!list.load(path).ok());
        QCOMPARE(list.entries().size(), 2);
    }

    void missingFileIsAnEmptyList() {
        TAutoCorrectList list = sampleList();
        // A path that does not exist loads successfully and clears the entries already in the
        // list.
        QVERIFY(list.load("/nonexistent/AutoCorrect.dat").ok());
        QVERIFY(list.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAutoCorrect)
#include "tst_autocorrect.moc"
