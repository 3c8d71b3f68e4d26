/*
 * Tests the import run, which copies files from source paths into a destination folder as flat
 * files, as their kept structure or as folders built from a template, and returns a report of one
 * entry per file or created folder. Before each test, init builds a fresh temp tree: a card with
 * nested audio files, a text file, an empty ogg file and an empty folder, plus an empty library. A
 * run is set up with ImportSettings, optional ImportCallbacks that answer conflict questions, and
 * an optional TCopyIo. TFaultyIo overrides TCopyIo to inject write failures or stop requests. The
 * helpers reduce the report and the destination tree to sorted string lists for comparison.
 */
#include "testsupport.h"

#include "import/importrun.h"

#include <QDirIterator>
#include <QStandardPaths>
#include <QStorageInfo>

#include <sys/stat.h>

using importing::ConflictAnswer;
using importing::ImportEntry;
using importing::ImportReport;
using importing::ImportSettings;
using importing::ImportStructure;
using Outcome = ImportEntry::Outcome;

class TstImportRun : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Replaced files go to the trash below ~/.qttest, not into the user's own.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init();
    void structures_data();
    void structures();
    void conflictAnswers_data();
    void conflictAnswers();
    void fileAlreadyInPlaceIsSkipped();
    void failingFileIsReportedAndTheRestLand();
    void stopMidFileLeavesNoFile();
    void dryRunTouchesNothing();
    void copyFromAnotherFileSystem();
    void manyReplacedAtOnceIntoAnEmptyTrash();

private:
    // init() replaces this pointer before every test and data row. That deletes the previous temp
    // tree, so each run starts from the same files.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_destination;
};

namespace {

/// Every file below `folder` as a path relative to it, sorted; hidden files included.
QStringList filesBelow(const QString& folder) {
    QStringList files;
    // Folders are listed too, so empty folders such as "empty" and every intermediate folder show
    // up. This is why structures() adds each parent folder to its wanted list.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

QStringList outcomes(const ImportReport& report) {
    // The entries are indexed by int(outcome), so they must stay in the same order as the Outcome
    // enum. An entry with no source, such as a created folder, is named by its target, which gives
    // "created new".
    static const char* names[] = {"copied", "replaced", "skipped", "failed", "created"};
    QStringList lines;
    for (const ImportEntry& entry : report.entries)
        lines << QLatin1String(names[int(entry.outcome)]) + QLatin1Char(' ') +
                     QFileInfo(entry.from.isEmpty() ? entry.to : entry.from).fileName() +
                     (entry.reason.isEmpty() ? QString() : QStringLiteral(": ") + entry.reason);
    return lines;
}

/// Fails every copy into a file whose name holds "bad"; asks for a stop on the first
/// block when told to.
class TFaultyIo : public importing::TCopyIo {
public:
    // Called before every block, before the failure check, whatever the target.
    std::function<void()> onWrite;
    qint64 copyBlock(QFile& source, QFile& target, qint64 size, QByteArray& buffer,
                     QString& error) override {
        if (onWrite)
            onWrite();
        // The failure test reads the target name, so a source named bad.mp3 fails because its flat
        // target is also called bad.mp3.
        if (target.fileName().contains(QLatin1String("bad"))) {
            error = QStringLiteral("cannot write: disk full");
            return -1;
        }
        return TCopyIo::copyBlock(source, target, size, buffer, error);
    }
};

} // namespace

// The tree includes a text file, which is not audio, and a zero-byte ogg file. It also includes an
// upper-case extension and an empty folder, which the structure rows tell apart.
void TstImportRun::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_source = m_dir->filePath(QStringLiteral("card"));
    m_destination = m_dir->filePath(QStringLiteral("library"));
    QVERIFY(writeBytes(m_source + "/A/one.mp3", "one"));
    QVERIFY(writeBytes(m_source + "/A/B/two.MP3", "two-two"));
    QVERIFY(writeBytes(m_source + "/notes.txt", "text"));
    QVERIFY(writeBytes(m_source + "/zero.ogg", ""));
    QVERIFY(QDir().mkpath(m_source + "/empty"));
    QVERIFY(QDir().mkpath(m_destination));
}

void TstImportRun::structures_data() {
    QTest::addColumn<ImportStructure>("structure");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QStringList>("expected"); ///< "%S" stands for the source below its mount

    // Flat takes only audio files, with the extension matched in any case and empty ones included.
    // The text file and the empty folder are dropped.
    QTest::newRow("flat: every audio file of the tree, any case")
        << ImportStructure::Flat << QString() << QStringList{"one.mp3", "two.MP3", "zero.ogg"};
    // KeepStructure copies everything, including the text file and the empty folder. Each path is
    // rebuilt relative to the source's mount point, not relative to the card folder.
    QTest::newRow("structure: everything below the mount point, empty folders too")
        << ImportStructure::KeepStructure << QString()
        << QStringList{"%S/A/B/two.MP3", "%S/A/one.mp3", "%S/empty", "%S/notes.txt", "%S/zero.ogg"};
    // #Ext makes a folder from each extension as written, so MP3 and mp3 become two separate
    // folders.
    QTest::newRow("template: folders from the values")
        << ImportStructure::Template << QStringLiteral("#Ext")
        << QStringList{"MP3/two.MP3", "mp3/one.mp3", "ogg/zero.ogg"};
    QTest::newRow("template lacking data: into the destination")
        << ImportStructure::Template << QStringLiteral("#Art\\#Alb")
        << QStringList{"one.mp3", "two.MP3", "zero.ogg"};
}

void TstImportRun::structures() {
    QFETCH(ImportStructure, structure);
    QFETCH(QString, templateText);
    QFETCH(QStringList, expected);
    const QString mount = QStorageInfo(m_source).rootPath();
    // This gives the source path below its mount root. A root of "/" already ends in a slash, so
    // mid(1) is taken. A mount of "/home" with source "/home/u/tmp/card" skips the separator as
    // well and yields "u/tmp/card".
    const QString below = m_source.mid(mount.endsWith('/') ? mount.size() : mount.size() + 1);
    QStringList wanted;
    for (const QString& path : expected)
        wanted << QString(path).replace(QStringLiteral("%S"), below);
    // The loop iterates over a copy because it appends to wanted. It adds every ancestor folder up
    // to "." to match filesBelow, so "MP3/two.MP3" also brings in "MP3".
    for (const QString& path : QStringList(wanted))
        for (QString folder = QFileInfo(path).path(); folder != QLatin1String(".");
             folder = QFileInfo(folder).path())
            if (!wanted.contains(folder))
                wanted << folder;
    wanted.sort();

    ImportSettings settings;
    settings.sources = {m_source, m_source + "/A/one.mp3"}; // the file twice: imported once
    settings.destination = m_destination;
    settings.structure = structure;
    settings.templateText = templateText;
    const ImportReport report = importing::TImportRun(settings, {}).run();
    QCOMPARE(filesBelow(m_destination), wanted);
    QCOMPARE(report.count(Outcome::Failed), 0);
    // KeepStructure copies four files (one, two, notes, zero) against three audio files otherwise.
    // one.mp3, listed twice, still counts once.
    QCOMPARE(report.count(Outcome::Copied), structure == ImportStructure::KeepStructure ? 4 : 3);
    // The single path ending in two.MP3 must hold the source bytes intact, wherever the structure
    // placed it.
    QCOMPARE(fileBytes(m_destination + "/" + wanted.filter("two.MP3").first()), "two-two");
}

void TstImportRun::conflictAnswers_data() {
    QTest::addColumn<QList<ConflictAnswer>>("answers");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QByteArray>("oneAfter");

    // Answers are used up in order. Every row ends with all of its answers used, so the run must
    // ask exactly as often as the row has answers. zero.ogg has no counterpart and is copied
    // without a question.
    QTest::newRow("overwrite, then skip")
        << QList<ConflictAnswer>{ConflictAnswer::Overwrite, ConflictAnswer::Skip}
        << QStringList{"replaced one.mp3", "skipped two.MP3: exists", "copied zero.ogg"}
        << QByteArray("one");
    QTest::newRow("overwrite all asks once")
        << QList<ConflictAnswer>{ConflictAnswer::OverwriteAll}
        << QStringList{"replaced one.mp3", "replaced two.MP3", "copied zero.ogg"}
        << QByteArray("one");
    QTest::newRow("skip all skips later conflicts and goes on")
        << QList<ConflictAnswer>{ConflictAnswer::SkipAll}
        << QStringList{"skipped one.mp3: exists", "skipped two.MP3: exists", "copied zero.ogg"}
        << QByteArray("old");
    // Abort ends the run at the first conflict. Only that file is reported, and zero.ogg is never
    // tried.
    QTest::newRow("abort stops") << QList<ConflictAnswer>{ConflictAnswer::Abort}
                                 << QStringList{"skipped one.mp3: aborted"} << QByteArray("old");
}

void TstImportRun::conflictAnswers() {
    QFETCH(QList<ConflictAnswer>, answers);
    QFETCH(QStringList, expected);
    QFETCH(QByteArray, oneAfter);
    // With the default structure the three sources land directly in the destination, so one.mp3
    // and two.MP3 collide with these files.
    QVERIFY(writeBytes(m_destination + "/one.mp3", "old"));
    QVERIFY(writeBytes(m_destination + "/two.MP3", "old"));
    importing::ImportCallbacks callbacks;
    callbacks.askConflict = [&answers](const importing::ConflictQuestion&) {
        return answers.takeFirst();
    };
    ImportSettings settings;
    settings.sources = {m_source + "/A/one.mp3", m_source + "/A/B/two.MP3", m_source + "/zero.ogg"};
    settings.destination = m_destination;
    const ImportReport report = importing::TImportRun(settings, callbacks).run();
    QCOMPARE(outcomes(report), expected);
    QVERIFY(answers.isEmpty());
    QCOMPARE(fileBytes(m_destination + "/one.mp3"), oneAfter);
}

// The source already is its own target, so it is skipped without a question, even though the
// callback would allow overwriting, and its bytes stay as they were.
void TstImportRun::fileAlreadyInPlaceIsSkipped() {
    QVERIFY(writeBytes(m_destination + "/in.mp3", "keep me"));
    ImportSettings settings;
    settings.sources = {m_destination + "/in.mp3"};
    settings.destination = m_destination;
    importing::ImportCallbacks callbacks;
    callbacks.askConflict = [](const importing::ConflictQuestion&) {
        return ConflictAnswer::OverwriteAll;
    };
    const ImportReport report = importing::TImportRun(settings, callbacks).run();
    QCOMPARE(outcomes(report), QStringList{"skipped in.mp3: already in place"});
    QCOMPARE(fileBytes(m_destination + "/in.mp3"), "keep me");
}

void TstImportRun::failingFileIsReportedAndTheRestLand() {
    QVERIFY(writeBytes(m_source + "/bad.mp3", "bytes"));
    TFaultyIo io;
    ImportSettings settings;
    settings.sources = {m_source + "/bad.mp3", m_source + "/A/one.mp3"};
    settings.destination = m_destination;
    // bad.mp3 is tried first and fails. one.mp3 still lands after it, and no partial bad.mp3 stays
    // behind.
    const ImportReport report = importing::TImportRun(settings, {}, &io).run();
    QCOMPARE(report.count(Outcome::Failed), 1);
    QCOMPARE(report.entries.first().outcome, Outcome::Failed);
    QCOMPARE(filesBelow(m_destination), QStringList{"one.mp3"});
}

void TstImportRun::stopMidFileLeavesNoFile() {
    // Three blocks; the stop comes after the first one is written.
    QVERIFY(writeBytes(m_source + "/big.mp3", QByteArray(3 << 20, 'x')));
    TFaultyIo io;
    ImportSettings settings;
    settings.sources = {m_source + "/big.mp3", m_source + "/A/one.mp3"};
    settings.destination = m_destination;
    // The run is built before the hook, because the lambda captures it by reference to call
    // requestStop().
    importing::TImportRun run(settings, {}, &io);
    io.onWrite = [&run] { run.requestStop(); };
    const ImportReport report = run.run();
    QVERIFY(report.aborted);
    // Only big.mp3 appears in the report, marked stopped, and one.mp3 is never started. The empty
    // destination shows that the partly written file is removed.
    QCOMPARE(outcomes(report), QStringList{"skipped big.mp3: stopped"});
    QCOMPARE(filesBelow(m_destination), QStringList());
}

void TstImportRun::dryRunTouchesNothing() {
    ImportSettings settings;
    settings.sources = {m_source};
    settings.destination = m_destination + "/new";
    settings.dryRun = true;
    const ImportReport report = importing::TImportRun(settings, {}).run();
    // A dry run still reports the folder it would create and each audio file it would copy, but
    // nothing is created on disk.
    QCOMPARE(outcomes(report),
             QStringList({"created new", "copied two.MP3", "copied one.mp3", "copied zero.ogg"}));
    QVERIFY(!QFileInfo::exists(m_destination + "/new"));
}

void TstImportRun::copyFromAnotherFileSystem() {
    // The kernel copies within one file system; a memory card is another one, copied through
    // our own buffer.
    struct stat shm {
    }, here{};
    // Both stat calls must succeed. Equal st_dev values mean one file system, and then the
    // own-buffer path would not be used.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(QFile::encodeName(m_destination), &here) != 0 ||
        shm.st_dev == here.st_dev)
        QSKIP("needs /dev/shm on a file system of its own");
    QTemporaryDir card(QStringLiteral("/dev/shm/varlo-card-XXXXXX"));
    QVERIFY(card.isValid());
    // The extra 12345 bytes leave a partial last block. The pattern changes every 4096 bytes as
    // well, so a block written twice, out of place or cut short would change the compared bytes.
    QByteArray bytes(3 * (1 << 20) + 12345, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    QVERIFY(writeBytes(card.filePath("track.mp3"), bytes));
    ImportSettings settings;
    settings.sources = {card.filePath("track.mp3")};
    settings.destination = m_destination;
    const ImportReport report = importing::TImportRun(settings, {}).run();
    QCOMPARE(outcomes(report), QStringList{"copied track.mp3"});
    QVERIFY(fileBytes(m_destination + "/track.mp3") == bytes);
}

void TstImportRun::manyReplacedAtOnceIntoAnEmptyTrash() {
    // Several copies are finished at once; the first ones to replace a file create the trash.
    QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash")
        .removeRecursively();
    ImportSettings settings;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("/%1.mp3").arg(i);
        QVERIFY(writeBytes(m_source + name, "new"));
        QVERIFY(writeBytes(m_destination + name, "old"));
        settings.sources << m_source + name;
    }
    settings.destination = m_destination;
    importing::ImportCallbacks callbacks;
    callbacks.askConflict = [](const importing::ConflictQuestion&) {
        return ConflictAnswer::OverwriteAll;
    };
    const ImportReport report = importing::TImportRun(settings, callbacks).run();
    // All twelve sources collide, and OverwriteAll answers them all, so each one must be reported
    // as replaced.
    QCOMPARE(report.count(Outcome::Replaced), 12);
}

// Runs with a QCoreApplication and no widgets, since only the run itself is tested.
QTEST_GUILESS_MAIN(TstImportRun)
#include "tst_importrun.moc"
