// The export wizard, the print window and the import wizard, driven as a user would.
#include "../../operations/sampletrack.h"
#include "testsupport.h"

#include "export/ui/exportwizardform.h"
#include "export/ui/formprinttemplates.h"
#include "import/ui/importsavedialog.h"
#include "import/ui/importwizard.h"
#include "settings/multilanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTreeView>

using exporting::TExportWizardForm;
using tags::Field;

// Qt Test runs initTestCase first and then each other private slot in declaration order. A slot
// ending in _data feeds its namesake one row per run.
class TstExportImportUi : public QObject {
    Q_OBJECT

private slots:
    // Test mode points QStandardPaths at locations below ~/.qttest, so nothing the widgets store
    // under standard paths reaches the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void wizardFieldsFollowTheColumns();
    void wizardWritesTheChosenFormat();
    void printWindowFillsAndPrintsPdf();
    void recentTemplatesKeepTen();
    void longPrintPageFillsInSlicesAndStops();
    void bigTemplateFolderIsCopiedOnlyWhenAllowed_data();
    void bigTemplateFolderIsCopiedOnlyWhenAllowed();
    void importWizardCopiesAndAsks();

private:
    /// With VARLO_SCREENSHOTS set, saves a picture of `widget` there.
    void shoot(QWidget* widget, const QString& name) {
        const QString folder = qEnvironmentVariable("VARLO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        // The widget has to be shown and its pending events handled before grab(), or the picture
        // may come out unlaid or blank.
        widget->show();
        QCoreApplication::processEvents();
        // The picture is saved as <folder>/<name>.png. The folder is not created here, so it must
        // already exist.
        widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Each widget built in a test receives this object by reference. As a member it outlives every
    // local widget that uses it.
    settings::TMultiLanguage m_language;
};

namespace {

// Builds three sample tracks named 1.mp3 to 3.mp3 in `folder`, each with artist, title and album.
// The second title holds angle brackets and an accented letter, which checks escaping in HTML and
// encoding in M3U. Their order fixes the row order in every expected output below.
std::vector<std::unique_ptr<tags::TMP3>> threeFiles(const QString& folder) {
    std::vector<std::unique_ptr<tags::TMP3>> files;
    const char* rows[][3] = {{"Nina Simone", "Feeling Good", "I Put a Spell on You"},
                             {"Björk", "Jóga <live>", "Homogenic"},
                             {"Miles Davis", "So What", "Kind of Blue"}};
    for (int i = 0; i < 3; ++i)
        files.push_back(sampleTrack({{Field::Artist, QString::fromUtf8(rows[i][0])},
                                     {Field::Title, QString::fromUtf8(rows[i][1])},
                                     {Field::Album, QString::fromUtf8(rows[i][2])}},
                                    folder + QStringLiteral("/%1.mp3").arg(i + 1)));
    return files;
}

// Hands out raw pointers while the vector keeps ownership. The vector must therefore outlive any
// widget given this list.
QList<tags::TMP3*> borrowed(const std::vector<std::unique_ptr<tags::TMP3>>& files) {
    QList<tags::TMP3*> list;
    for (const auto& file : files)
        list << file.get();
    return list;
}

} // namespace

// The first list in the settings holds the chosen columns. The field list is expected to start
// with them, in order and checked, followed by the unchecked Filename. A "+" marks a checked item,
// so the first entry reads "Artist+". Only the first four rows are read, and fields->item(i) must
// exist for each.
void TstExportImportUi::wizardFieldsFollowTheColumns() {
    QTemporaryDir dir;
    const auto files = threeFiles(dir.path());
    TExportWizardForm wizard(borrowed(files), {{"Artist", "Title", "Length"}, {}, {}, false},
                             m_language);
    QListWidget* fields = wizard.fieldList();
    QStringList top;
    for (int i = 0; i < 4; ++i)
        top << fields->item(i)->text() + (fields->item(i)->checkState() == Qt::Checked ? "+" : "");
    QCOMPARE(top, QStringList({"Artist+", "Title+", "Length+", "Filename"}));
}

void TstExportImportUi::wizardWritesTheChosenFormat() {
    QTemporaryDir dir;
    const auto files = threeFiles(dir.path());
    TExportWizardForm wizard(borrowed(files),
                             {{"Artist", "Title"}, {}, dir.filePath("preview"), false}, m_language);
    // Any message the wizard would show to the user records a test failure instead of opening a
    // blocking dialog.
    wizard.inform = [](const QString& message) { QFAIL(qPrintable(message)); };
    wizard.show();
    shoot(&wizard, "export-1-formats");
    // The row is taken from the enum value, so this relies on the format list holding its rows in
    // enum order.
    wizard.findChild<QListWidget*>("lstFormats")->setCurrentRow(int(exporting::ExportFormat::M3u));
    // For M3U the first next() lands directly on the Save page. The HTML run below needs two
    // steps, because it passes a fields page first.
    wizard.next();
    QCOMPARE(wizard.currentId(), int(TExportWizardForm::Save));
    auto* name = wizard.findChild<QLineEdit*>("edtFileName");
    name->setText("list"); // relative, no extension
    shoot(&wizard, "export-2-save");
    // The relative name "list" resolves to dir/list.m3u. It gains the M3U extension and lands in
    // the temp folder, not in the preview folder.
    QCOMPARE(wizard.outputPath(), dir.filePath("list.m3u"));
    QSignalSpy exported(&wizard, &TExportWizardForm::exported);
    // Return in the name finishes, whichever page button was pressed last.
    wizard.findChild<QPushButton*>("btnPreview")->setFocus();
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    // The spy must count exactly one emission. A Return that both previewed and finished, or
    // finished twice, would show up here.
    QCOMPARE(exported.size(), 1);
    // The list uses CRLF line endings and writes 0 as the length in each EXTINF line. Only the
    // title follows the comma, angle brackets stay raw, and each entry is the file name relative
    // to the list, since both sit in the same folder.
    QCOMPARE(
        fileBytes(dir.filePath("list.m3u")),
        "#EXTM3U\r\n#EXTINF:0,Feeling Good\r\n1.mp3\r\n#EXTINF:0,J\xc3\xb3ga <live>\r\n2.mp3\r\n"
        "#EXTINF:0,So What\r\n3.mp3\r\n");

    // A second wizard is built for the HTML table format, and its format is chosen before it is
    // shown. Two next() calls pass through the fields page to the HTML options page.
    TExportWizardForm html(borrowed(files),
                           {{"Artist", "Title"}, {}, dir.filePath("preview"), false}, m_language);
    html.findChild<QListWidget*>("lstFormats")
        ->setCurrentRow(int(exporting::ExportFormat::HtmlTable));
    html.show();
    html.next();
    shoot(&html, "export-3-fields");
    html.next();
    shoot(&html, "export-4-html");
    // writePreview() returns the path of the file it wrote. The check expects the title cell to
    // carry the escaped form of the angle brackets.
    const QString preview = html.writePreview();
    QVERIFY(
        fileBytes(preview).contains("<td align=\"left\" valign=\"top\" bgcolor=\"#FFFFFF\" >\r\n"
                                    "J\xc3\xb3ga &lt;live&gt;"));
}

void TstExportImportUi::printWindowFillsAndPrintsPdf() {
    QTemporaryDir dir;
    const auto files = threeFiles(dir.path());
    QSettings store(dir.filePath("store.ini"), QSettings::IniFormat);
    // With an empty settings file, the window seeds its recent list with the bundled template path
    // below the data folder given here.
    exporting::TFormPrintTemplates window(store, dir.filePath("data"), m_language);
    QCOMPARE(window.recentTemplates(),
             QStringList{dir.filePath("data/Templates/Template1/Template.htm")});
    window.setFiles(borrowed(files), false);
    QSignalSpy built(&window, &exporting::TFormPrintTemplates::pageBuilt);
    // rebuild() starts the page and returns at once. The page only arrives later with pageBuilt,
    // so the test waits up to ten seconds for it.
    QVERIFY(window.rebuild());
    QVERIFY(built.wait(10000));
    const QString page = window.pageText();
    // pageText() returns the text of the page, so the title appears unescaped here, unlike in the
    // HTML file.
    QVERIFY2(page.contains("Jóga <live>") && page.contains("Kind of Blue"), qPrintable(page));
    shoot(&window, "print-window");
    QVERIFY(window.printToPdf(dir.filePath("page.pdf")));
    // Only the PDF signature at the file's start is checked, not the layout.
    QVERIFY(fileBytes(dir.filePath("page.pdf")).startsWith("%PDF"));
    if (const QString folder = qEnvironmentVariable("VARLO_SCREENSHOTS"); !folder.isEmpty())
        QFile::copy(dir.filePath("page.pdf"), folder + "/print.pdf");
}

void TstExportImportUi::recentTemplatesKeepTen() {
    QTemporaryDir dir;
    QSettings store(dir.filePath("store.ini"), QSettings::IniFormat);
    exporting::TFormPrintTemplates window(store, dir.filePath("data"), m_language);
    // The first loop chooses t0 to t10. With the newest first, the list holds t10 down to t1 and
    // t0 has dropped out. Choosing t5 again moves it to the front without adding a copy: t5, t10
    // to t6, then t4 to t1, which makes ten entries.
    for (int i = 0; i < 11; ++i)
        window.chooseTemplate(dir.filePath(QStringLiteral("t%1.htm").arg(i)));
    window.chooseTemplate(dir.filePath("t5.htm"));
    const QStringList recent = window.recentTemplates();
    QCOMPARE(recent.size(), 10);
    QCOMPARE(recent.first(), dir.filePath("t5.htm"));
    QCOMPARE(recent.count(dir.filePath("t5.htm")), 1);
    QVERIFY(!recent.contains(dir.filePath("t0.htm")));
    // A second window on the same settings file must show the same list, which proves the list is
    // stored there.
    exporting::TFormPrintTemplates again(store, dir.filePath("data"), m_language);
    QCOMPARE(again.recentTemplates(), recent);
}

void TstExportImportUi::longPrintPageFillsInSlicesAndStops() {
    QTemporaryDir dir;
    std::vector<std::unique_ptr<tags::TMP3>> files;
    // 2000 tracks make the build run long enough that it is still busy when rebuild() returns.
    for (int i = 0; i < 2000; ++i)
        files.push_back(sampleTrack({{Field::Title, QStringLiteral("Song %1").arg(i + 1)}},
                                    dir.filePath(QStringLiteral("%1.mp3").arg(i))));
    QSettings store(dir.filePath("store.ini"), QSettings::IniFormat);
    exporting::TFormPrintTemplates window(store, dir.filePath("data"), m_language);
    // The window must be shown, or isVisible() would be false for the progress bar and the Stop
    // button even while building.
    window.show();
    window.setFiles(borrowed(files), false);
    QVERIFY(window.rebuild());
    QVERIFY(window.isBuilding());
    QVERIFY(window.findChild<QProgressBar*>("ProgressBar")->isVisible());
    auto* stop = window.findChild<QPushButton*>("ButtonStop");
    QVERIFY(stop->isVisible());
    stop->click();
    QVERIFY(!window.isBuilding());
    QVERIFY(!stop->isVisible());
    // After a stop the partial result is dropped, so the page stays empty rather than showing some
    // of the rows.
    QVERIFY(window.pageText().isEmpty()); // nothing was shown before

    QSignalSpy built(&window, &exporting::TFormPrintTemplates::pageBuilt);
    // A second rebuild after a stop must still run to the end, within a longer wait of twenty
    // seconds, and then hide the Stop button.
    QVERIFY(window.rebuild());
    QVERIFY(built.wait(20000));
    const QString page = window.pageText();
    QVERIFY(page.contains("Song 2000") && page.contains("2000"));
    QVERIFY(!stop->isVisible());
}

void TstExportImportUi::bigTemplateFolderIsCopiedOnlyWhenAllowed_data() {
    QTest::addColumn<bool>("allowed");
    QTest::newRow("allowed") << true;
    QTest::newRow("refused") << false;
}

void TstExportImportUi::bigTemplateFolderIsCopiedOnlyWhenAllowed() {
    QFETCH(bool, allowed);
    QTemporaryDir dir;
    const auto files = threeFiles(dir.path());
    // The template holds one block that repeats the title for each track, which is why "So What"
    // must appear in the output. Beside it, 1001 files in a pics folder make the related folder
    // big.
    QVERIFY(writeBytes(dir.filePath("big/list.htm"), "<!--Varlo.Block-->#Tit<!--/Varlo.Block-->"));
    for (int i = 0; i < 1001; ++i)
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("big/pics/%1.png").arg(i)), "p"));
    TExportWizardForm wizard(borrowed(files), {{"Title"}, {}, {}, false}, m_language);
    QStringList questions;
    // The wizard asks before copying the big related folder. Each question is recorded, and the
    // answer is the row's value.
    wizard.confirm = [&](const QString& question) {
        questions << question;
        return allowed;
    };
    wizard.inform = [](const QString& message) { QFAIL(qPrintable(message)); };
    wizard.show();
    wizard.findChild<QListWidget*>("lstFormats")
        ->setCurrentRow(int(exporting::ExportFormat::Template));
    // From the Template format, the first next() opens the template page and the second opens the
    // Save page.
    wizard.next();
    wizard.findChild<QLineEdit*>("edtTemplate")->setText(dir.filePath("big/list.htm"));
    wizard.findChild<QCheckBox*>("chkSaveRelated")->setChecked(true);
    wizard.next();
    wizard.findChild<QLineEdit*>("edtFileName")->setText("out/list.htm");
    // The out folder is created after the name is typed but before Finish, so it exists when the
    // wizard writes.
    QVERIFY(QDir(dir.path()).mkdir("out"));
    wizard.button(QWizard::FinishButton)->click();
    // Exactly one question is expected. The list file is written in both rows, while the pictures
    // are copied only when the answer was yes.
    QCOMPARE(questions.size(), 1);
    QVERIFY(fileBytes(dir.filePath("out/list.htm")).contains("So What"));
    QCOMPARE(QFileInfo::exists(dir.filePath("out/pics/1000.png")), allowed);
}

void TstExportImportUi::importWizardCopiesAndAsks() {
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("card/CD1/01.mp3"), "a"));
    QVERIFY(writeBytes(dir.filePath("card/CD1/02.MP3"), "b"));
    QVERIFY(writeBytes(dir.filePath("library/02.MP3"), "old"));
    // The library already holds 02.MP3 with other bytes, so importing CD1 must raise exactly one
    // conflict. The sample files carry no tag values for #Art and #Alb, so, as the expected paths
    // show, they land directly in library.
    importing::TImportWizard wizard({dir.filePath("library"), "#Art\\#Alb", false}, m_language);
    QStringList asked;
    wizard.askConflict = [&](const importing::ConflictQuestion& question) {
        asked << question.target;
        return importing::ConflictAnswer::Overwrite;
    };
    wizard.inform = [](const QString& message) { QFAIL(qPrintable(message)); };
    wizard.show();
    // The spy is set up after showFolder(). QTRY_VERIFY polls until the last loaded folder is the
    // temp folder above card, and then the test waits 300 ms more for sorting to settle.
    wizard.showFolder(dir.filePath("card"));
    // The tree loads and sorts its folders in the background; once it has settled, the start
    // folder is still in view.
    auto* tree = wizard.findChild<QTreeView*>();
    auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
    QSignalSpy loaded(folders, &QFileSystemModel::directoryLoaded);
    QTRY_VERIFY(loaded.count() > 0 && loaded.constLast().constFirst() == dir.path());
    QTest::qWait(300);
    // The centre of the card row's rectangle must lie inside the viewport. If later loading had
    // scrolled it away, the start folder would be out of view.
    QVERIFY(tree->viewport()->rect().contains(
        tree->visualRect(folders->index(dir.filePath("card"))).center()));
    wizard.setChecked(dir.filePath("card/CD1"), true);
    shoot(&wizard, "import-1-select");
    wizard.next();
    QCOMPARE(wizard.currentId(), int(importing::TImportWizard::Restructure));
    shoot(&wizard, "import-2-restructure");
    QSignalSpy finished(&wizard, &importing::TImportWizard::importFinished);
    // This second next() starts the copy. importFinished signals its end, within ten seconds.
    wizard.next();
    QVERIFY(finished.wait(10000));
    shoot(&wizard, "import-3-progress");
    QCOMPARE(asked, QStringList{dir.filePath("library/02.MP3")});
    QCOMPARE(fileBytes(dir.filePath("library/01.mp3")), "a");
    // 02.MP3 now holds the card's bytes because the answer was Overwrite. The report counts that
    // one file as Replaced.
    QCOMPARE(fileBytes(dir.filePath("library/02.MP3")), "b");
    QCOMPARE(wizard.report().count(importing::ImportEntry::Outcome::Replaced), 1);

    // The dialog is only built to take its picture, and nothing about it is checked.
    importing::TImportSaveDialog dialog(
        {dir.filePath("card/CD1/02.MP3"), dir.filePath("library/02.MP3")}, m_language);
    shoot(&dialog, "import-conflict");
}

QTEST_MAIN(TstExportImportUi)
#include "tst_exportimportui.moc"
