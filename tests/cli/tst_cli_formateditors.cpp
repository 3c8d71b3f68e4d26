// varlo-cli edit --editor: the ID3v1, ID3v2, Ogg and WMA editors run as a script would.
#include "testsupport.h"

namespace {

// Empty pieces are dropped, so the trailing newline of the output adds no blank entry.
QStringList lines(const QString& text) {
    return text.split('\n', Qt::SkipEmptyParts);
}

// The match is case-sensitive, so "COMM" picks frame lines such as "COMM\tdeu..." but not the
// "Comment\tcommon\t..." box line.
QStringList linesStarting(const QString& text, const QString& prefix) {
    QStringList found;
    for (const QString& line : lines(text))
        if (line.startsWith(prefix))
            found << line;
    return found;
}

} // namespace

class TestCliFormatEditors : public QObject {
    Q_OBJECT
private slots:
    // Each row names an editor, a fixture it accepts, and one line its listing must contain: the
    // key, "common" for a single file, then the value. The Ogg and WMA rows stop after the tab, so
    // only the key's presence is checked.
    void eachEditorShowsItsOwnKeys_data() {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("line");
        QTest::newRow("id3v1") << "id3v1"
                               << "mpeg/tagged-v1v2.mp3"
                               << "Genre\tcommon\tRock";
        QTest::newRow("id3v2") << "id3v2"
                               << "mpeg/tagged-v1v2.mp3"
                               << "TIT2\tcommon\tTitle v2";
        QTest::newRow("ogg") << "ogg"
                             << "ogg/tagged.ogg"
                             << "TrackString\tcommon\t";
        QTest::newRow("wma") << "wma"
                             << "wma/typed.wma"
                             << "g_wszWMYear\tcommon\t";
    }
    void eachEditorShowsItsOwnKeys() {
        QFETCH(QString, editor);
        QFETCH(QString, fixture);
        QFETCH(QString, line);
        ScopedFixtureCopy files(fixture);
        // With no -f or list option, edit changes nothing and prints the editor's keys.
        const CliRun run = runCli({"edit", "--editor", editor, files.path()});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains(line), qPrintable(run.out));
    }

    void filesOfAnotherKindFail() {
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3");
        const QString ogg = files.add("ogg/tagged.ogg");
        const CliRun run =
            runCli({"edit", "--editor", "id3v1", "-f", "Title=T", files.path(), ogg});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, files.path() + "\tchanged\n");
        QCOMPARE(run.err, ogg + ": not an MPEG file\n");
    }

    void id3v2ListsRoundTrip() {
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QString b = files.add("mpeg/tagged-v1v2.mp3", "b.mp3");
        const CliRun set =
            runCli({"edit", "--editor", "id3v2", "--user-comment", "deu:Notiz=a=b",
                    "--user-comment", "eng:Source=CD", "--involved", "Producer=Ann", "--reverb",
                    "300,0,3,4,5,6,7,8,9,255", "-f", "MM_Mood=Mellow", files.path()});
        QCOMPARE(set.exitCode, 0);
        const QString one = runCli({"edit", "--editor", "id3v2", files.path()}).out;
        // Each user comment becomes its own COMM line: language, description and text,
        // tab-separated, in the order given.
        QCOMPARE(linesStarting(one, "COMM"),
                 (QStringList{"COMM\tdeu\tNotiz\ta=b", "COMM\teng\tSource\tCD"}));
        QCOMPARE(linesStarting(one, "IPLS"), QStringList{"IPLS\tProducer\tAnn"});
        QCOMPARE(linesStarting(one, "RVRB"), QStringList{"RVRB\t300,0,3,4,5,6,7,8,9,255"});
        // The comment box keeps its own frame: the list replaced only the other comments.
        QVERIFY(one.contains("\nComment\tcommon\tA comment\n"));
        QVERIFY(one.contains("\nMM_Mood\tcommon\tMellow\n"));
        // Only files.path() was changed, so listing it together with b shows "mixed", and no
        // value, for every key that differs between the two.
        const QString both = runCli({"edit", "--editor", "id3v2", files.path(), b}).out;
        for (const char* name : {"COMM", "IPLS", "RVRB", "MM_Mood"})
            QVERIFY(both.contains(QStringLiteral("\n%1\tmixed\n").arg(name)));
        QVERIFY(!both.contains("\nOther\t"));
        // An empty value for --user-comment and --involved clears those lists. Its exit code is
        // not checked; the listing that follows is.
        runCli({"edit", "--editor", "id3v2", "--user-comment", "", "--involved", "", files.path()});
        const QString cleared = runCli({"edit", "--editor", "id3v2", files.path()}).out;
        QVERIFY(linesStarting(cleared, "COMM").isEmpty());
        QVERIFY(linesStarting(cleared, "IPLS").isEmpty());
    }

    void oneId3v2FileInMixedModeRefreshesId3v1() {
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3");
        // The album is written only through the id3v2 editor, so finding it in the id3v1 listing
        // shows that the ID3v1 tag was refreshed from it.
        runCli({"edit", "--editor", "id3v2", "-f", "TALB=New album", files.path()});
        QVERIFY(runCli({"edit", "--editor", "id3v1", files.path()})
                    .out.contains("Album\tcommon\tNew album\n"));
    }

    void id3v1TrackOnLongComment() {
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3");
        // A 30-character comment fills the whole ID3v1 comment field when the track is empty.
        // Setting Track=7 afterwards cuts the stored comment to 28 characters, because the track
        // number takes the last bytes of that field.
        QCOMPARE(runCli({"edit", "--editor", "id3v1", "-f", "Comment=" + QString(30, 'c'), "-f",
                         "Track=", files.path()})
                     .exitCode,
                 0);
        QVERIFY(runCli({"edit", "--editor", "id3v1", files.path()})
                    .out.contains("Comment\tcommon\t" + QString(30, 'c') + "\n"));
        runCli({"edit", "--editor", "id3v1", "-f", "Track=7", files.path()});
        const QString out = runCli({"edit", "--editor", "id3v1", files.path()}).out;
        QVERIFY(out.contains("Comment\tcommon\t" + QString(28, 'c') + "\n"));
        QVERIFY(out.contains("Track\tcommon\t7\n"));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown editor") << QStringList{"edit", "--editor", "ape", "x.mp3"};
        QTest::newRow("key of another editor")
            << QStringList{"edit", "--editor", "ogg", "-f", "TIT2=x", "x.ogg"};
        // 256 is one past the largest byte value. "1,2" is shorter than the ten values the
        // accepted list above carries.
        QTest::newRow("reverb out of range") << QStringList{
            "edit", "--editor", "id3v2", "--reverb", "1,2,3,4,5,6,7,8,9,256", "x.mp3"};
        QTest::newRow("reverb too short")
            << QStringList{"edit", "--editor", "id3v2", "--reverb", "1,2", "x.mp3"};
        QTest::newRow("reverb for ogg")
            << QStringList{"edit", "--editor", "ogg", "--reverb", "0,0,0,0,0,0,0,0,0,0", "x.ogg"};
        QTest::newRow("user comment without language")
            << QStringList{"edit", "--editor", "id3v2", "--user-comment", "Note=x", "x.mp3"};
        QTest::newRow("ID3v1 genre not in the list")
            << QStringList{"edit", "--editor", "id3v1", "-f", "Genre=Nope", "x.mp3"};
        // 256 does not fit the single byte that holds an ID3v1 track number.
        QTest::newRow("ID3v1 track 256")
            << QStringList{"edit", "--editor", "id3v1", "-f", "Track=256", "x.mp3"};
        QTest::newRow("no file") << QStringList{"edit", "--editor", "wma"};
    }
    // Every row must exit 2 and print the edit usage line to stderr. "x.mp3" and "x.ogg" never
    // exist, so the arguments alone must cause the refusal.
    void usageErrors() {
        QFETCH(QStringList, args);
        const CliRun run = runCli(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.err.contains("usage: varlo-cli edit --editor"));
    }
};

QTEST_GUILESS_MAIN(TestCliFormatEditors)
#include "tst_cli_formateditors.moc"
