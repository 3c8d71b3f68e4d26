/*
 * Tests dropping files and folders onto the main window's folder list and tree, and dragging its
 * rows out. The drop helper sends a drag-enter and then a drop carrying file URLs, as a file
 * manager would. init opens a temporary music folder holding only a.mp3 and waits for its scan,
 * while files to be dropped are made in a second, outside folder. The tests then check where
 * dropped entries end up: appended rows, a selected duplicate, an opened folder, untouched files
 * after a tree drop, progress signals and the tag cache.
 */
#include "testwindow.h"

#include "app/filedrops.h"
#include "app/filelistmodel.h"
#include "library/tagcachedb.h"
#include "tags/audiofile.h"

#include <QProgressBar>

#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One real mp3, copied under each name a test needs.
const QString kSample = QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3");

/// Sends a drop of `paths` onto `target`, as a file manager does; true when it was accepted.
bool drop(QWidget* target, const QStringList& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    // Qt delivers a drop only to the widget the drag entered.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
    // A drop taken as anything other than a copy counts as refused here, even when the event was
    // accepted.
    return event.isAccepted() && event.dropAction() == Qt::CopyAction;
}

// Paths come back in row order, so comparisons also check where appended files landed.
QStringList rowPaths(const app::TFileListModel& model) {
    QStringList paths;
    for (const library::FileHandle& file : model.files())
        paths << file->FilePath();
    return paths;
}

} // namespace

class TestFileDrops : public QObject {
    Q_OBJECT
private slots:
    // The home folder is a member and outlives every test, while the window and both folders are
    // made anew for each one.
    void init() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
        m_ui = std::make_unique<testing::TestWindow>();
        m_music = std::make_unique<QTemporaryDir>();
        m_outside = std::make_unique<QTemporaryDir>();
        QVERIFY(m_music->isValid() && m_outside->isValid());
        QVERIFY(QFile::copy(kSample, m_music->filePath("a.mp3")));
        // The spy is made before openPath so a quick scan cannot finish before it listens.
        QSignalSpy finished(m_ui->window.get(), &app::TFormMain::scanFinished);
        m_ui->window->openPath(m_music->path());
        QVERIFY(finished.wait(10000));
    }
    void cleanup() {
        m_ui.reset();
        m_music.reset();
        m_outside.reset();
    }

    void droppedFilesAreAddedAfterTheRows() {
        const QString b = m_outside->filePath("b.mp3");
        QVERIFY(QFile::copy(kSample, b));
        // x.txt is never created, so the expected rows (a.mp3, then b.mp3) show that only the
        // existing audio file is appended after the rows already listed, and the open folder stays
        // the same.
        QVERIFY(drop(m_ui->window->folderListView().viewport(), {b, m_outside->filePath("x.txt")}));
        QTRY_COMPARE(rowPaths(m_ui->window->folderFiles()),
                     (QStringList{m_music->filePath("a.mp3"), b}));
        QCOMPARE(m_ui->window->currentFolder(), m_music->path());
    }

    void aListedFileIsSelectedNotAddedAgain() {
        QVERIFY(drop(m_ui->window->folderListView().viewport(), {m_music->filePath("a.mp3")}));
        // Nothing is expected to change, so there is no condition to poll for; the short wait only
        // gives queued work a chance to add a row wrongly.
        QTest::qWait(50);
        QCOMPARE(m_ui->window->folderFiles().fileCount(), 1);
        QCOMPARE(m_ui->window->selectedFiles().size(), 1);
    }

    void aDroppedFolderOpens() {
        QVERIFY(QFile::copy(kSample, m_outside->filePath("c.mp3")));
        QSignalSpy finished(m_ui->window.get(), &app::TFormMain::scanFinished);
        QVERIFY(drop(m_ui->window->folderListView().viewport(), {m_outside->path()}));
        QVERIFY(finished.wait(10000));
        QCOMPARE(m_ui->window->currentFolder(), m_outside->path());
    }

    void aDropOnTheTreeMovesNothing() {
        // The tree is found by its object name; after the drop, a.mp3 is still in the music folder
        // and the outside folder holds no files, so nothing was moved.
        auto* tree = m_ui->window->findChild<QTreeView*>("FolderTree");
        QVERIFY(tree);
        QVERIFY(drop(tree->viewport(), {m_music->filePath("a.mp3")}));
        QVERIFY(QFile::exists(m_music->filePath("a.mp3")));
        QCOMPARE(QDir(m_outside->path()).entryList(QDir::Files).size(), 0);
    }

    void rowsDragOutAsFileUrls() {
        // The name holds a space, '#' and '%', which mean something in URLs, so reading the path
        // back with toLocalFile checks that it survives the round trip.
        const QString odd = m_music->filePath("a #1 100%.mp3");
        QVERIFY(QFile::copy(kSample, odd));
        m_ui->window->folderSession().appendFiles({odd});
        QTRY_COMPARE(m_ui->window->folderFiles().fileCount(), 2);
        app::TFileListModel& model = m_ui->window->folderFiles();
        std::unique_ptr<QMimeData> data(
            model.mimeData({model.index(1, 2), model.index(0, 0), model.index(1, 0)}));
        QCOMPARE(data->urls().size(), 2);
        QCOMPARE(data->urls()[1].toLocalFile(), odd);
        QCOMPARE(model.supportedDragActions(), Qt::CopyAction | Qt::LinkAction);
    }

    // With the list view as the source the drop is ignored and the list keeps 1 row; a following
    // drop with no source must still add its file, giving 2.
    void ownRowsDroppedBackAddNothing_data() {
        QTest::addColumn<bool>("fromOwnList");
        QTest::addColumn<int>("rows");
        QTest::newRow("dragged from the list itself") << true << 1;
        // An own drag that ended elsewhere leaves nothing behind to eat the next drop.
        QTest::newRow("from outside after an own drag") << false << 2;
    }
    void ownRowsDroppedBackAddNothing() {
        QFETCH(bool, fromOwnList);
        QFETCH(int, rows);
        const QString b = m_outside->filePath("b.mp3");
        QVERIFY(QFile::copy(kSample, b));
        auto* drops = m_ui->window->findChild<app::TFileDrops*>();
        QVERIFY(drops);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(b)});
        // Passing the folder list itself as the source marks the drop as the list's own rows
        // coming back.
        drops->dropOnList(data, &m_ui->window->folderListView());
        QVERIFY(!m_ui->window->folderSession().isScanning()); // nothing is read for it
        if (!fromOwnList)
            drops->dropOnList(data, nullptr);
        QTRY_COMPARE(m_ui->window->folderFiles().fileCount(), rows);
    }

    void readingADropShowsOnTheGaugeAndStops() {
        QStringList paths;
        // Three files d0.mp3 to d2.mp3 give a run long enough to report progress.
        for (int i = 0; i < 3; ++i) {
            paths << m_outside->filePath(QStringLiteral("d%1.mp3").arg(i));
            QVERIFY(QFile::copy(kSample, paths.last()));
        }
        operations::TListSession& session = m_ui->window->folderSession();
        QSignalSpy scanning(&session, &operations::TListSession::scanningChanged);
        QSignalSpy progress(&session, &operations::TListSession::appendProgress);
        session.appendFiles(paths);
        QVERIFY(session.isScanning()); // Stop is offered while the files are read
        QTRY_COMPARE(m_ui->window->folderFiles().fileCount(), 4);
        QTRY_VERIFY(!session.isScanning());
        // The last progress report is (3, 3), all three files read out of three, and
        // scanningChanged went from true to false; afterwards the gauge is back at 0.
        QCOMPARE(progress.last(), (QList<QVariant>{3, 3}));
        QCOMPARE(scanning.first().first().toBool(), true);
        QCOMPARE(scanning.last().first().toBool(), false);
        auto* gauge = m_ui->window->findChild<QProgressBar*>("Gauge");
        QCOMPARE(gauge->value(), 0);
    }

    void droppedFilesJoinTheCache() {
        // Turning the cache option on and refreshing makes the session list through the cache, so
        // a file appended later must get a cache link and then an entry in the cache database.
        m_ui->window->options().setValue(QStringLiteral("chkCache"), true);
        m_ui->window->reloadOptions();
        QSignalSpy finished(m_ui->window.get(), &app::TFormMain::scanFinished);
        m_ui->window->folderSession().refresh();
        QVERIFY(finished.wait(10000));
        QVERIFY(m_ui->window->folderSession().listsThroughCache());
        const QString b = m_outside->filePath("b.mp3");
        QVERIFY(QFile::copy(kSample, b));
        m_ui->window->folderSession().appendFiles({b});
        QTRY_COMPARE(m_ui->window->folderFiles().fileCount(), 2);
        QVERIFY(m_ui->window->folderFiles().files().last()->cacheLink() != nullptr);
        library::TTagCacheDB cache;
        // Polled, because the entry for b.mp3 may be written after the row appears.
        QTRY_VERIFY(cache.load(b).has_value());
    }

private:
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_music;
    std::unique_ptr<QTemporaryDir> m_outside;
    std::unique_ptr<testing::TestWindow> m_ui;
};

QTEST_MAIN(TestFileDrops)
#include "tst_filedrops.moc"
