/*
 * Tests planDrop, which sorts dropped URLs into one path to open, local files to append, and a
 * count of skipped items. initTestCase fills one temporary folder, held in m_dir for every row,
 * with plain files, two folders and a FIFO. Each row turns its names into local-file URLs, keeping
 * "http:" names as URLs, and checks the plan built with the extensions MP3 and OGG.
 */
#include "operations/dropplan.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "testsupport.h"

class TestDropPlan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        for (const char* name : {"Song.MP3", "x.mp", "list.m3u", "a #1 100%.mp3", "notes.txt"})
            QVERIFY(writeBytes(m_dir.filePath(name), "x"));
        for (const char* name : {"Live.mp3", "Other"})
            QVERIFY(QDir(m_dir.path()).mkdir(name));
        // pipe.mp3 has a checked extension but is a FIFO rather than a regular file, and the plan
        // must skip it.
        QCOMPARE(::mkfifo(QFile::encodeName(m_dir.filePath("pipe.mp3")).constData(), 0600), 0);
    }

    void plan_data() {
        QTest::addColumn<QStringList>("names"); // below the folder; "http:" rows stay URLs
        QTest::addColumn<QString>("open");
        QTest::addColumn<QStringList>("append");
        QTest::addColumn<int>("skipped");
        QTest::newRow("a file of a checked type, any case")
            << QStringList{"Song.MP3"} << "" << QStringList{"Song.MP3"} << 0;
        QTest::newRow("a folder named like a file opens")
            << QStringList{"Live.mp3"} << "Live.mp3" << QStringList{} << 0;
        // "mp" is only the start of "MP3", and the extension must match whole, so x.mp is skipped.
        QTest::newRow("the whole extension counts")
            << QStringList{"x.mp"} << "" << QStringList{} << 1;
        QTest::newRow("a playlist opens")
            << QStringList{"list.m3u"} << "list.m3u" << QStringList{} << 0;
        // Once "Other" is chosen to open, Song.MP3 is not appended, and both it and the later
        // Live.mp3 count as skipped.
        QTest::newRow("only the first folder opens, the rest is counted")
            << QStringList{"Song.MP3", "Other", "Live.mp3"} << "Other" << QStringList{} << 2;
        QTest::newRow("a pipe is never read")
            << QStringList{"pipe.mp3"} << "" << QStringList{} << 1;
        // The "#" and "%" in the local name must come back from the URL as part of the path.
        QTest::newRow("URLs are never fetched")
            << QStringList{"http://example.org/a.mp3", "a #1 100%.mp3"} << ""
            << QStringList{"a #1 100%.mp3"} << 1;
        QTest::newRow("other types") << QStringList{"notes.txt"} << "" << QStringList{} << 1;
    }

    void plan() {
        QFETCH(QStringList, names);
        QFETCH(QString, open);
        QFETCH(QStringList, append);
        QList<QUrl> urls;
        for (const QString& name : names)
            urls << (name.startsWith("http:") ? QUrl(name)
                                              : QUrl::fromLocalFile(m_dir.filePath(name)));
        const operations::DropPlan plan = operations::planDrop(urls, {"MP3", "OGG"});
        // An empty open column means plan.open must be a null string.
        QCOMPARE(plan.open, open.isEmpty() ? QString() : m_dir.filePath(open));
        QStringList expected;
        for (const QString& name : append)
            expected << m_dir.filePath(name);
        QCOMPARE(plan.append, expected);
        QTEST(plan.skipped, "skipped");
    }

private:
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestDropPlan)
#include "tst_dropplan.moc"
