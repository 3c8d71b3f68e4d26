// The Search tab: hits in the search list, commands and Save on them, the leave check of a
// new search and Escape.
#include "testwindow.h"

#include "app/commandset.h"
#include "app/commandwidgets.h"
#include "app/filelistmodel.h"
#include "app/mainwindow.h"
#include "app/searchpage.h"
#include "app/searchpane.h"
#include "operations/listsession.h"
#include "settings/appcontext.h"
#include "tags/audiofile.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

using Answer = app::TPrompter::Answer;
using testing::FakePrompter;

namespace {

const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");

} // namespace

class TestSearchPage : public QObject {
    Q_OBJECT
private slots:
    // One home folder serves all tests; init builds a new music folder and window for each test.
    void initTestCase() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
    }

    // Three files are copied and scanned into the folder list, then page 1, the Search tab, is
    // shown.
    void init() {
        m_music = std::make_unique<QTemporaryDir>();
        for (const char* name : {"Live one.mp3", "Live two.mp3", "studio.mp3"})
            copy(QLatin1String(name));
        m_ui = std::make_unique<testing::TestWindow>();
        QSignalSpy listed(m_ui->window.get(), &app::TFormMain::scanFinished);
        m_ui->window->openPath(m_music->path());
        QVERIFY(listed.wait(10000));
        m_ui->window->showPage(1);
    }
    void cleanup() {
        m_ui.reset();
        m_music.reset();
    }

    // The request is built from the pane's widgets. Kinds come out as Wav then Ogg whatever the
    // tick order, match-any and the file-list source follow their boxes, and the typed artist text
    // becomes the single field criterion.
    void paneDescribesTheSearch() {
        pane().findChild<QCheckBox*>(QStringLiteral("chkSearchOGG"))->setChecked(true);
        pane().findChild<QCheckBox*>(QStringLiteral("chkSearchWAV"))->setChecked(true);
        pane().findChild<QRadioButton*>(QStringLiteral("rbMatchAny"))->setChecked(true);
        pane().findChild<QCheckBox*>(QStringLiteral("chkFileListOnly"))->setChecked(true);
        QTest::keyClicks(pane().findChild<QLineEdit*>(QStringLiteral("txtArtist")), "ann");
        QVERIFY(pane().findChild<QCheckBox*>(QStringLiteral("chkIncludeTags"))->isChecked());
        app::SearchRequest request = pane().request();
        QCOMPARE(request.criteria.kinds,
                 QList<library::FileKind>({library::FileKind::Wav, library::FileKind::Ogg}));
        QVERIFY(request.criteria.matchAny);
        QCOMPARE(request.source, app::SearchRequest::Source::FileList);
        QCOMPARE(request.criteria.fields.size(), 1);
        QCOMPARE(request.criteria.fields[0].field, tags::Field::Artist);
        QCOMPARE(request.criteria.fields[0].text, QStringLiteral("ann"));

        pane().findChild<QCheckBox*>(QStringLiteral("chkResultsOnly"))->setChecked(true);
        pane().findChild<QCheckBox*>(QStringLiteral("chkIncludeTags"))->setChecked(false);
        // Ticking all types yields four kinds and clears the single OGG box.
        pane().findChild<QCheckBox*>(QStringLiteral("chkSearchAllTypes"))->setChecked(true);
        request = pane().request();
        QCOMPARE(request.source, app::SearchRequest::Source::Results); // the two exclude
        QVERIFY(request.criteria.fields.isEmpty()); // fields count only when included
        QCOMPARE(request.criteria.kinds.size(), 4);
        QVERIFY(!pane().findChild<QCheckBox*>(QStringLiteral("chkSearchOGG"))->isChecked());
    }

    // "live" matches both "Live" files, so the search ignores case. The genre change goes into the
    // search session's undo list only. Save writes it and clears the hit's change mark, after
    // which the folder row shows Jazz without being marked changed.
    void hitsTakeCommandsAndTheirSaveReachesTheFolderList() {
        search(QStringLiteral("live"));
        QCOMPARE(hitNames(), QStringList({"Live one", "Live two"}));
        QCOMPARE(label("lblFound"), QStringLiteral("Found 2 file(s)"));

        selectHit(0);
        QVERIFY(m_ui->chooseGenre(QStringLiteral("Jazz")));
        const library::FileHandle hit = m_ui->window->searchFiles().fileAt(0);
        const library::FileHandle row = folderRowOf(hit->FilePath());
        QVERIFY(hit->Changed());
        QVERIFY(!row->Changed()); // a hit is a copy
        QCOMPARE(m_ui->window->searchPage().session().undoList().groupCount(), 1);
        QCOMPARE(m_ui->window->folderSession().undoList().groupCount(), 0);

        m_ui->window->commands().action(QStringLiteral("SaveChanges"))->trigger();
        QVERIFY(!hit->Changed());
        QCOMPARE(row->get(tags::Field::GenreStr), QStringLiteral("Jazz")); // read afresh
        QVERIFY(!row->Changed());
    }

    // Recycling the only "studio" hit removes it from the search list and from the folder list,
    // which drops from three files to two.
    void trashedHitLeavesTheFolderList() {
        search(QStringLiteral("studio"));
        selectHit(0);
        const QString path = m_ui->window->searchFiles().fileAt(0)->FilePath();
        m_ui->window->commands().action(QStringLiteral("ActRecycle"))->trigger();
        QCOMPARE(m_ui->window->searchFiles().fileCount(), 0);
        QVERIFY(!folderRowOf(path));
        QCOMPARE(m_ui->window->folderFiles().fileCount(), 2);
    }

    // Cancel keeps the unsaved hit list of the "one" search; No drops it and the new "studio"
    // search runs.
    void newSearchWithUnsavedHitsAsks_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QStringList>("hitsAfter");
        QTest::newRow("cancel keeps the hits") << Answer::Cancel << QStringList{"Live one"};
        QTest::newRow("no drops them") << Answer::No << QStringList{"studio"};
    }
    // Both lists get an unsaved genre change. The leave question is asked once, about the hits,
    // and the folder list keeps its one undo group whatever the answer.
    void newSearchWithUnsavedHitsAsks() {
        QFETCH(Answer, answer);
        QFETCH(QStringList, hitsAfter);
        m_ui->window->showPage(0);
        selectFolderRow(0);
        QVERIFY(m_ui->chooseGenre(QStringLiteral("Jazz"))); // the folder list's undo must stay
        m_ui->window->showPage(1);
        search(QStringLiteral("one"));
        selectHit(0);
        QVERIFY(m_ui->chooseGenre(QStringLiteral("Jazz")));

        m_ui->prompter->leaveAnswer = answer;
        pane().findChild<QLineEdit*>(QStringLiteral("txtSearchString"))->setText("studio");
        QSignalSpy finished(&m_ui->window->searchPage().session(),
                            &operations::TListSession::scanFinished);
        pane().findChild<QPushButton*>(QStringLiteral("btnStartSearch"))->click();
        // With Cancel no search starts, so there is no scanFinished to wait for.
        if (answer != Answer::Cancel)
            QVERIFY(finished.wait(10000));
        QCOMPARE(m_ui->prompter->leaveQuestions, 1);
        QCOMPARE(hitNames(), hitsAfter);
        QCOMPARE(m_ui->window->folderSession().undoList().groupCount(), 1);
    }

    // 300 more matching files in a subfolder keep the search busy when Escape arrives. The window
    // is shown and made active so the key reaches it, and stopping takes effect at once with one
    // scanFinished.
    void escapeStopsTheSearch() {
        for (int i = 0; i < 300; ++i)
            copy(QStringLiteral("many/Live %1.mp3").arg(i));
        m_ui->window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_ui->window.get()));
        setPattern(QStringLiteral("live"));
        QSignalSpy finished(&m_ui->window->searchPage().session(),
                            &operations::TListSession::scanFinished);
        m_ui->window->searchPage().startOrStop();
        QVERIFY(m_ui->window->searchPage().isSearching());
        QTest::keyClick(m_ui->window.get(), Qt::Key_Escape);
        QVERIFY(!m_ui->window->searchPage().isSearching());
        QCOMPARE(finished.size(), 1);
        const int hits = m_ui->window->searchFiles().fileCount();
        QTest::qWait(300); // nothing of the stopped search arrives any more
        QCOMPARE(m_ui->window->searchFiles().fileCount(), hits);
        // The 300 extra files plus Live one and Live two make 302 matches, so fewer hits show the
        // search was cut short.
        QVERIFY(hits < 302);
    }

private:
    // Creates any subfolder in the name, copies the sample there and sets owner read and write on
    // the copy, whatever rights the sample file had.
    void copy(const QString& name) {
        const QString target = m_music->filePath(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QVERIFY(QFile::copy(kSample, target));
        QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    app::TSearchPane& pane() const { return m_ui->window->searchPage().pane(); }

    QString label(const char* name) const {
        return pane().findChild<QLabel*>(QLatin1String(name))->text();
    }

    // The pattern goes into the search text box, and the pane is pointed at the music folder.
    void setPattern(const QString& pattern) {
        pane().findChild<QLineEdit*>(QStringLiteral("txtSearchString"))->setText(pattern);
        pane().setFolder(m_music->path());
    }

    // Starts a search and blocks until the search session reports scanFinished, for up to 10
    // seconds.
    void search(const QString& pattern) {
        setPattern(pattern);
        QSignalSpy finished(&m_ui->window->searchPage().session(),
                            &operations::TListSession::scanFinished);
        m_ui->window->searchPage().startOrStop();
        QVERIFY(finished.wait(10000));
    }

    // The names are sorted, so the order in which hits arrive does not matter.
    QStringList hitNames() const {
        QStringList names;
        for (const library::FileHandle& file : m_ui->window->searchFiles().files())
            names << file->FileName();
        names.sort();
        return names;
    }

    // Returns the folder list's entry for the path, or null when none is listed.
    library::FileHandle folderRowOf(const QString& path) const {
        for (const library::FileHandle& file : m_ui->window->folderFiles().files())
            if (file->FilePath() == path)
                return file;
        return nullptr;
    }

    // Uses the current page's list view, which on the Search tab holds the hits.
    void selectHit(int row) {
        testing::TestWindow::selectRow(m_ui->window->currentListView(), row);
    }
    void selectFolderRow(int row) {
        testing::TestWindow::selectRow(m_ui->window->folderListView(), row);
    }
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_music;
    std::unique_ptr<testing::TestWindow> m_ui;
};

QTEST_MAIN(TestSearchPage)
#include "tst_searchpage.moc"
