// The places the folder tree offers above the whole file system.
#include "app/folderplaces.h"

#include "testsupport.h"

class TestFolderPlaces : public QObject {
    Q_OBJECT
private slots:
    void placesInOrder() {
        QTemporaryDir dir;
        // Creates each folder under the temporary root and returns its path.
        const auto folder = [&dir](const char* name) {
            QDir().mkpath(dir.filePath(name));
            return dir.filePath(name);
        };
        const QString home = folder("home/ann");
        const QString music = folder("home/ann/Music");
        folder("media/ann/USB STICK");
        folder("media/ann/.hidden");
        folder("media/bob/Not Ann's");
        folder("mnt/nas");
        // Each %1 in a mount root is filled with the user name "ann"; the mnt root has none, so
        // nas is listed.
        const QList<app::FolderPlace> places = app::folderPlaces(
            home, music, "ann",
            {dir.filePath("media/%1"), dir.filePath("run/media/%1"), dir.filePath("mnt")});
        // Home, music, ann's visible media, mounts, then "/"; the hidden folder, bob's folder and
        // the missing run/media root give nothing.
        const QList<app::FolderPlace> expected{{"Home", home},
                                               {"Music", music},
                                               {"USB STICK", dir.filePath("media/ann/USB STICK")},
                                               {"nas", dir.filePath("mnt/nas")},
                                               {"File system", "/"}};
        QCOMPARE(places, expected);
    }

    void missingMusicFolderLeftOut() {
        const QList<app::FolderPlace> places =
            app::folderPlaces(QDir::tempPath(), "/nonexistent/Music", "ann", {});
        // Without the music folder only home and "/" remain.
        QCOMPARE(places.size(), 2);
        QCOMPARE(places.back().path, QStringLiteral("/"));
    }
};

QTEST_MAIN(TestFolderPlaces)
#include "tst_folderplaces.moc"
