// varlo-cli rename, restructure, generate and extract on copies of the fixtures.
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes the fields object of the first file in show's JSON output; it is empty if that output does
// not parse.
QJsonObject fieldsOf(const QString& path) {
    const CliRun run = runCli({"show", "--json", path});
    return QJsonDocument::fromJson(run.out.toUtf8()).array().at(0).toObject()["fields"].toObject();
}

} // namespace

class TestCliTemplates : public QObject {
    Q_OBJECT
private slots:
    // The untagged third copy gets no line, and with --dry-run all three files keep their names.
    void renameDryRunPrintsAndKeepsFiles() {
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QString b = dir.add("mpeg/tagged-v1.mp3", "b.mp3");
        const QString untagged = dir.add("mpeg/cbr32-44k-stereo.mp3", "c.mp3");
        const CliRun run =
            runCli({"rename", "--dry-run", "--template", "#Art - #Tit", a, b, untagged});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString("%1 -> %2\n%3 -> %4\n")
                              .arg(a, dir.filePath("Artist v2 - Title v2.mp3"), b,
                                   dir.filePath("Artist v1 - Only v1.mp3")));
        QCOMPARE(QDir(dir.folder()).entryList(QDir::Files),
                 QStringList({"a.mp3", "b.mp3", "c.mp3"}));
    }

    // The rename must move the file as it is: the same bytes under the new name and the same
    // fields as shown before.
    void renameMovesAndKeepsTagsAndAudio() {
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QByteArray before = fileBytes(a);
        const QJsonObject fields = fieldsOf(a);
        const CliRun run = runCli({"rename", "--template", "#Art - #Tit", a});
        QCOMPARE(run.exitCode, 0);
        const QString renamed = dir.filePath("Artist v2 - Title v2.mp3");
        QVERIFY(!QFile::exists(a));
        QCOMPARE(fileBytes(renamed), before);
        QCOMPARE(fieldsOf(renamed), fields);
    }

    // The target name is already taken. The rename fails for that file with exit code 1 and names
    // it on stderr, and both files keep their bytes.
    void renameNeverReplacesAFile() {
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QString existing = dir.add("mpeg/tagged-v1.mp3", "Artist v2 - Title v2.mp3");
        const QByteArray existingBytes = fileBytes(existing);
        const CliRun run = runCli({"rename", "--template", "#Art - #Tit", a});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains(a));
        QVERIFY(QFile::exists(a));
        QCOMPARE(fileBytes(existing), existingBytes);
    }

    // The template uses backslashes as folder separators. The folders are built below --root from
    // the artist and album, and the file keeps its own name.
    void restructureMovesBelowRoot() {
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QString root = dir.filePath("lib");
        const CliRun run =
            runCli({"restructure", "--root", root, "--template", ".\\#art\\#alb", a});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(QFile::exists(root + "/Artist v2/Album v2/a.mp3"));
    }

    // Both commands read the track and artist out of the file name "07. new artist - a song".
    // newName is what the file is called afterwards; for extract it becomes "a song".
    void generateAndExtractSetFields_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("templateText");
        QTest::addColumn<QString>("newName");
        QTest::newRow("generate") << "generate"
                                  << "#tra. #art - #tit"
                                  << "07. new artist - a song";
        QTest::newRow("extract") << "extract"
                                 << "#tra. #art - #any"
                                 << "a song";
    }
    void generateAndExtractSetFields() {
        QFETCH(QString, command);
        QFETCH(QString, templateText);
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "07. new artist - a song.mp3");
        const CliRun run = runCli({command, "--template", templateText, a});
        QCOMPARE(run.exitCode, 0);
        QFETCH(QString, newName);
        const QString result = dir.filePath(newName + ".mp3");
        // On failure, the CLI's own output is printed to show why.
        QVERIFY2(QFile::exists(result), qPrintable(run.out + run.err));
        const QJsonObject fields = fieldsOf(result);
        QCOMPARE(fields["Artist"].toString(), QString("New Artist"));
        QCOMPARE(fields["Track"].toInt(), 7);
        // The tag is capitalised afterwards, untouched fields included.
        QCOMPARE(fields["Album"].toString(), QString("Album V2"));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no template") << QStringList{"rename", "x.mp3"};
        QTest::newRow("no files") << QStringList{"extract", "--template", "#art"};
        QTest::newRow("unknown option")
            << QStringList{"generate", "--bogus", "--template", "#art", "x"};
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QCOMPARE(runCli(args).exitCode, 2);
    }

    // A template that starts with a Windows drive fails only for the file: exit code 1, a message
    // naming Windows, and the file stays in place.
    void windowsBaseFailsPerFile() {
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        const CliRun run = runCli({"restructure", "--template", "C:\\Music\\#art", a});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("Windows"));
        QVERIFY(QFile::exists(a));
    }

    // Each store line reads <!section!>name=template. Text output gives section, name and template
    // separated by tabs, in store order. A store that does not parse lists its .bak instead and
    // gives exit code 1.
    void templatesListsTheStoreWithoutChangingIt_data() {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::newRow("lines in store order")
            << QByteArray("<!Swap!>A & T=#Art & #Tit;\n<!Rename!>Plain=#Tit\n") << QStringList{}
            << 0 << "Swap\tA & T\t#Art & #Tit;\nRename\tPlain\t#Tit\n";
        QTest::newRow("json") << QByteArray("<!Rename!>Plain=#Tit\n") << QStringList{"--json"} << 0
                              << R"([{"name":"Plain","section":"Rename","template":"#Tit"}])";
        QTest::newRow("damaged file shows the backup")
            << QByteArray("LVF\x01") << QStringList{} << 1 << "Rename\tSaved\t#Tit\n";
    }
    void templatesListsTheStoreWithoutChangingIt() {
        QFETCH(QByteArray, store);
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QTemporaryDir dir;
        const QString path = dir.filePath("Templates.dat");
        QVERIFY(writeBytes(path, store));
        QVERIFY(writeBytes(path + ".bak", "<!Rename!>Saved=#Tit\n"));
        const CliRun run = runCli(QStringList{"templates", "--store", path} + args);
        QCOMPARE(run.exitCode, exitCode);
        if (args.contains("--json"))
            QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8()).toJson(QJsonDocument::Compact),
                     out.toUtf8());
        else
            QCOMPARE(run.out, out);
        // Listing must leave the store's bytes as they were and create no file beside it.
        QCOMPARE(fileBytes(path), store);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList({"Templates.dat", "Templates.dat.bak"}));
    }

    // An exact-case name wins ("x" versus "X"). Otherwise one name matching in any case is used
    // ("FULL" finds "full"). Two names matching in any case ("AB" and "ab"), an entry with an
    // empty template, a name only in another section, or --template as well are each a usage
    // error.
    void templateNameRunsAStoredTemplate_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("newName");
        QTest::newRow("exact name") << QStringList{"--template-name", "x"} << 0 << "Title v2.mp3";
        QTest::newRow("exact twin") << QStringList{"--template-name", "X"} << 0 << "Artist v2.mp3";
        QTest::newRow("any case") << QStringList{"--template-name", "FULL"} << 0
                                  << "Artist v2 - Title v2.mp3";
        QTest::newRow("twins in any case") << QStringList{"--template-name", "Ab"} << 2 << "";
        QTest::newRow("separator") << QStringList{"--template-name", "-"} << 2 << "";
        QTest::newRow("other section") << QStringList{"--template-name", "Folders"} << 2 << "";
        QTest::newRow("with --template")
            << QStringList{"--template-name", "x", "--template", "#Tit"} << 2 << "";
    }
    void templateNameRunsAStoredTemplate() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, newName);
        QTemporaryDir home;
        testing::useHome(home);
        // The store is written where the CLI looks for it under the home that useHome set, so
        // --template-name can find it.
        QVERIFY(writeBytes(home.filePath("data/Halvern/Varlo/Templates.dat"),
                           "<!Rename!>x=#Tit\n<!Rename!>X=#Art\n<!Rename!>full=#Art - #Tit\n"
                           "<!Rename!>AB=#Tit\n<!Rename!>ab=#Art\n<!Rename!>-=\n"
                           "<!Restructure!>Folders=#Art\n"));
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        const CliRun run = runCli(QStringList{"rename", "--dry-run"} + args + QStringList{a});
        QCOMPARE(run.exitCode, exitCode);
        // On success the dry run prints one old-path -> new-path line; after a usage error stdout
        // stays empty.
        QCOMPARE(run.out,
                 exitCode == 0 ? QString("%1 -> %2\n").arg(a, dir.filePath(newName)) : QString());
    }

    void restructureToTheVolumeRootAloneFails() {
        ScopedFixtureCopy dir;
        const QString a = dir.add("mpeg/tagged-v1v2.mp3", "a.mp3");
        // A lone backslash aims at the root of the volume with no folder below it. That fails for
        // the file with exit code 1, and the file stays in place.
        const CliRun run = runCli({"restructure", "--template", "\\", a});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.startsWith(a + ": "));
        QVERIFY(QFile::exists(a));
    }
};

QTEST_GUILESS_MAIN(TestCliTemplates)
#include "tst_cli_templates.moc"
