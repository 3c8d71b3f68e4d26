/*
 * Tests the command-line "assoc" command by running it in a fresh temporary home for each test.
 * The checks cover its listing output, its exit codes and the mimeapps.list and settings files it
 * writes. Adding and then removing types must restore a list that another program already owned.
 */
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

class TestCliAssoc : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        testing::useHome(*m_home);
    }

    // The list starts with a wav association belonging to another program. Adding and then
    // removing must bring the file back byte for byte. Each output line reads type, MIME type,
    // owner and the entry in force.
    void addRemoveAndShow() {
        const QString list = m_home->filePath("config/mimeapps.list");
        const QByteArray original = "[Default Applications]\naudio/x-wav=audacity.desktop;\n";
        QVERIFY(writeBytes(list, original));
        // The type list is comma-separated and matched whatever its case, so "wav" is reported as
        // WAV.
        const CliRun added = runCli({"assoc", "--add", "wav,M3U"});
        QCOMPARE(added.exitCode, 0);
        QVERIFY2(added.out.contains("WAV\taudio/x-wav\tours\taudio/x-wav=audacity.desktop;\n"),
                 qPrintable(added.out));
        QVERIFY(added.out.contains("M3U\tapplication/vnd.apple.mpegurl\tours\tnone\n"));
        QVERIFY(added.out.contains("MP3\taudio/mpeg\tnone\t\n"));
        QCOMPARE(added.out.count('\n'), 12); // one line per type and MIME type
        // The choice is stored as the options' Apply stores it.
        QVERIFY(fileBytes(m_home->filePath("config/Halvern/Varlo.ini"))
                    .contains("FileTypeAssociations"));

        // After removal, WAV's owner is reported as "other" again, meaning the original
        // association is back in force.
        const CliRun removed = runCli({"assoc", "--remove", "WAV", "--json"});
        QCOMPARE(removed.exitCode, 0);
        QVERIFY(removed.out.contains("\"owner\": \"other\""));
        QVERIFY(removed.out.contains("\"type\": \"M3U\""));
        // M3U has a second MIME type, which a plain listing shows as still owned.
        QVERIFY(runCli({"assoc"}).out.contains("M3U\taudio/x-mpegurl\tours\tnone\n"));
        QCOMPARE(runCli({"assoc", "--remove", "M3U"}).exitCode, 0);
        QCOMPARE(fileBytes(list), original);
    }

    // Usage errors exit with 2, print nothing to standard output and create no list.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("unknown type") << QStringList{"assoc", "--add", "FLAC"} << 2;
        QTest::newRow("missing list") << QStringList{"assoc", "--add"} << 2;
        QTest::newRow("unknown option") << QStringList{"assoc", "--all"} << 2;
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        const CliRun run = runCli(args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFileInfo::exists(m_home->filePath("config/mimeapps.list")));
    }

    // A file named "config" blocks creating config/mimeapps.list, so the write fails. The command
    // then exits with 1 and names the list in its error text.
    void writeFailureExitsOne() {
        QVERIFY(writeBytes(m_home->filePath("config"), "a file where the folder should be"));
        const CliRun run = runCli({"assoc", "--add", "MP3"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.err.contains("mimeapps.list"));
    }

private:
    // Held by unique_ptr so that init can replace it; the previous folder is deleted with its
    // contents when the pointer is reset.
    std::unique_ptr<QTemporaryDir> m_home;
};

QTEST_GUILESS_MAIN(TestCliAssoc)
#include "tst_cli_assoc.moc"
