// The player list panel and the floating list's placement.
#include "testsupport.h"

#include "playlists/playercontroler.h"
#include "playlists/silentbackend.h"
#include "playlists/ui/formplaylist.h"
#include "playlists/ui/frameplaylistplayer.h"

#include <QListView>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace playlists;

class TestPlayerList : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the button's rect and the rect the list should take inside 1000×800 bounds,
    // for a 200×300 list. In the first row, 329 is 100 (half the width) left of 429, the x of the
    // anchor's QRect::center() with its right edge at 459. The 120 is the anchor's y plus its
    // height.
    void unfolds_data() {
        QTest::addColumn<QRect>("anchor");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<bool>("upward");
        QTest::newRow("below, centred on the button")
            << QRect(400, 100, 60, 20) << QRect(329, 120, 200, 300) << false;
        // Centred, the list would start at 979 - 100 = 879 and end at 1079, past 1000. So it is
        // pushed back to end at the right edge: 800 + 200.
        QTest::newRow("kept inside the right edge")
            << QRect(960, 100, 40, 20) << QRect(800, 120, 200, 300) << false;
        // Centred, the left edge would be 19 - 100 = -81, so it is clamped to 0.
        QTest::newRow("kept inside the left edge")
            << QRect(0, 100, 40, 20) << QRect(0, 120, 200, 300) << false;
        // Opened below, the list would run from 120 + 600 = 720 to 1020, past the 800 bottom. So
        // it opens upward and ends at 670, above the anchor's top at 700.
        QTest::newRow("upward above the toolbar near the bottom")
            << QRect(400, 700, 60, 20) << QRect(329, 370, 200, 300) << true;
    }
    void unfolds() {
        QFETCH(QRect, anchor);
        QFETCH(QRect, expected);
        QFETCH(bool, upward);
        bool up = false;
        QCOMPARE(unfoldGeometry(anchor, 50, QSize(200, 300), QRect(0, 0, 1000, 800), up), expected);
        QCOMPARE(up, upward);
    }

    // Deleting the entry being played must stop playback and clear the bold font that marks it.
    // The current row stays at 1, which now holds c.mp3 since a and c remain.
    void deletingThePlayingEntryLeavesNothingBold() {
        QTemporaryDir dir;
        auto owned = std::make_unique<TSilentBackend>();
        TIPlayerControler controler(std::move(owned));
        // Tags are not read; each file written below holds only the byte "x".
        controler.List().ReadTags = false;
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
            QVERIFY(writeBytes(dir.filePath(QLatin1String(name)), "x"));
            controler.AddFile(dir.filePath(QLatin1String(name)));
        }
        controler.NotifyListChanged();
        TFramePlayListPlayer frame(controler);
        QListView& view = frame.view();
        controler.PlayIndex(1);
        // Precondition: after PlayIndex(1), row 1 (b.mp3) reports a bold font through
        // Qt::FontRole.
        QVERIFY(view.model()->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
        view.selectionModel()->select(view.model()->index(1, 0), QItemSelectionModel::Select);
        QTest::keyClick(&view, Qt::Key_Delete);
        QCOMPARE(view.model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row)
            QVERIFY(!view.model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold());
        QVERIFY(!controler.IsPlaying());
        QCOMPARE(view.currentIndex().row(), 1);
    }

    // Rows d and c are dragged onto row 0 and land before a in one move. The playing d follows to
    // index 1, and both moved rows are still selected afterwards.
    void draggedRowsMoveInOnePassKeepingThePlayingEntry() {
        QTemporaryDir dir;
        TIPlayerControler controler(std::make_unique<TSilentBackend>());
        controler.List().ReadTags = false;
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"}) {
            QVERIFY(writeBytes(dir.filePath(QLatin1String(name)), "x"));
            controler.AddFile(dir.filePath(QLatin1String(name)));
        }
        controler.NotifyListChanged();
        TFramePlayListPlayer frame(controler);
        QAbstractItemModel& model = *frame.view().model();
        controler.PlayIndex(3);
        // The indexes are passed as 3 then 2. The expected c, d order shows the moved block keeps
        // the list's own order, not the order of the indexes.
        std::unique_ptr<QMimeData> rows(model.mimeData({model.index(3, 0), model.index(2, 0)}));
        QVERIFY(model.dropMimeData(rows.get(), Qt::MoveAction, -1, 0, model.index(0, 0)));
        QStringList order;
        for (const PlayListItemPtr& item : controler.List().items())
            order << QFileInfo(item->FileName).fileName();
        QCOMPARE(order, QStringList({"c.mp3", "d.mp3", "a.mp3", "b.mp3"}));
        QCOMPARE(controler.PlayingIndex(), 1);
        QCOMPARE(frame.view().selectionModel()->selectedIndexes().size(), 2);
        // Rows of another player list are not taken.
        TIPlayerControler other(std::make_unique<TSilentBackend>());
        other.List().ReadTags = false;
        other.AddFile(QStringLiteral("/m/x.mp3"));
        other.NotifyListChanged();
        TFramePlayListPlayer otherFrame(other);
        std::unique_ptr<QMimeData> foreign(
            otherFrame.view().model()->mimeData({otherFrame.view().model()->index(0, 0)}));
        QVERIFY(!model.dropMimeData(foreign.get(), Qt::MoveAction, 0, 0, QModelIndex()));
        // The count of four shows nothing from the foreign drop was inserted.
        QCOMPARE(controler.List().Count(), 4);
    }

    // Dropped URLs are not added to the list here. The frame emits filesDropped with the local
    // paths and, for a drop with row -1 and no parent, -1 as the second argument.
    void droppedFilesAreHandedOn() {
        TIPlayerControler controler(std::make_unique<TSilentBackend>());
        TFramePlayListPlayer frame(controler);
        QSignalSpy dropped(&frame, &TFramePlayListPlayer::filesDropped);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(QStringLiteral("/music/folder"))});
        QVERIFY(frame.view().model()->dropMimeData(&data, Qt::CopyAction, -1, 0, {}));
        QCOMPARE(dropped.size(), 1);
        QCOMPARE(dropped.at(0).at(0).toStringList(), QStringList{"/music/folder"});
        QCOMPARE(dropped.at(0).at(1).toInt(), -1);
    }

    // Markup in tags and paths is not interpreted. The title shows in the display text as raw
    // "<i>t</i>", while the tooltip carries the path with its angle brackets escaped as &lt; and
    // &gt;.
    void titlesArePlainText() {
        TIPlayerControler controler(std::make_unique<TSilentBackend>());
        const PlayListItemPtr item = controler.List().AddEmpty();
        item->FileName = QStringLiteral("/m/<b>x</b>.mp3");
        item->Title = QStringLiteral("<i>t</i>");
        controler.NotifyListChanged();
        TFramePlayListPlayer frame(controler);
        const QModelIndex index = frame.view().model()->index(0, 0);
        QVERIFY(index.data(Qt::DisplayRole).toString().contains(QStringLiteral("<i>t</i>")));
        QCOMPARE(index.data(Qt::ToolTipRole).toString(),
                 QStringLiteral("/m/&lt;b&gt;x&lt;/b&gt;.mp3"));
    }
};

QTEST_MAIN(TestPlayerList)
#include "tst_playerlist.moc"
