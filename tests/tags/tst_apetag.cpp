/*
 * Checks the APE tag reader and remover in TAPEtag against hand-made samples and files from other
 * libraries' test suites. readTag reads each file whole into memory and parses it through a
 * QBuffer. The tests check item lists, refusal of patched headers, footers and items, what
 * TAPEtag::find reports, and what TAPEtag::remove cuts from a file copy. Where python3 with
 * mutagen is available, mutagen reads and strips the same files and its results must match ours;
 * otherwise those tests are skipped.
 */
#include "tags/apetag.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "testsupport.h"

using namespace tags;

namespace {

const QString kData = QStringLiteral(VARLO_TEST_DATA "/ape/");
// Sample files from the test suites of other tag libraries, in folders named after each library.
const QString kPeers = QStringLiteral(VARLO_PEER_DATA "/");

// Returns an empty array when the file cannot be opened; readsTags checks for that.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// bytes is taken by value because QBuffer needs a non-const array, so the caller's data stays
// untouched. The status is passed back through the optional pointer, and the tag is returned even
// when reading failed.
TAPEtag readTag(QByteArray bytes, Status* status = nullptr) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TAPEtag tag;
    const Status result = tag.read(buffer);
    if (status)
        *status = result;
    return tag;
}

/// A Python interpreter that can import mutagen, or empty.
QString pythonWithMutagen() {
    // Tries python3 from PATH, then /usr/bin/python3. A candidate is used only if importing
    // mutagen.apev2 exits with code 0 within 30 seconds. This check runs on every call, once per
    // data row.
    for (const QString& candidate : {QStandardPaths::findExecutable(QStringLiteral("python3")),
                                     QStringLiteral("/usr/bin/python3")}) {
        if (candidate.isEmpty())
            continue;
        QProcess process;
        process.start(candidate, {QStringLiteral("-c"), QStringLiteral("import mutagen.apev2")});
        if (process.waitForFinished(30000) && process.exitCode() == 0)
            return candidate;
    }
    return {};
}

/// Runs a Python snippet on a file and returns its standard output.
QByteArray runPython(const QString& python, const char* script, const QString& path) {
    QProcess process;
    // The script is passed with -c, and the file path follows it so the script reads it as
    // sys.argv[1]. The output is whatever was written before the 30-second wait ended.
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    process.waitForFinished(30000);
    return process.readAllStandardOutput();
}

/// Items as mutagen sees them: [key, kind, hex of the value bytes], sorted; null without tag.
const char* const kMutagenItems = R"(
import json, sys
from mutagen.apev2 import APEv2, APENoHeaderError
try:
    tag = APEv2(sys.argv[1])
except APENoHeaderError:
    print("null"); sys.exit()
items = [[k, v.kind, (v.value if v.kind == 1 else str(v).encode()).hex()] for k, v in tag.items()]
print(json.dumps(sorted(items)))
)";

// Builds the same [key, kind, hex] rows as kMutagenItems from our items, so our kind numbers must
// equal mutagen's. Sorting by key alone matches Python's sort of whole rows as long as no key
// repeats within a tag.
QJsonArray ourItems(const TAPEtag& tag) {
    QList<QJsonArray> items;
    for (const APEItem& item : tag.items())
        items << QJsonArray{item.key, int(item.kind), QString::fromLatin1(item.value.toHex())};
    std::sort(items.begin(), items.end(), [](const QJsonArray& a, const QJsonArray& b) {
        return a[0].toString() < b[0].toString();
    });
    QJsonArray result;
    for (const QJsonArray& item : items)
        result << item;
    return result;
}

// Overwrites with.size() bytes starting at at, in place, so the data keeps its length and only the
// patched field changes.
void patch(QByteArray& bytes, qint64 at, const QByteArray& with) {
    bytes.replace(at, with.size(), with);
}

// APE header and footer fields are 32-bit little-endian, so patches are built in that byte order.
QByteArray le32(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

} // namespace

class TestApeTag : public QObject {
    Q_OBJECT
private slots:
    // An itemCount of -1 marks files in which no tag may be found; key and values are then not
    // checked.
    void readsTags_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("itemCount");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("v2 with header")
            << kData + "ape-v2.mp3" << 4 << "title" << QStringList{"Tïtle ♫"};
        QTest::newRow("v2 before ID3v1")
            << kData + "ape-v2-id3v1.mp3" << 4 << "Artist" << QStringList{"One", "Two"};
        QTest::newRow("v1 before ID3v1")
            << kData + "ape-v1-id3v1.mp3" << 2 << "Year" << QStringList{"1999"};
        QTest::newRow("taglib ape")
            << kPeers + "taglib/ape.mp3" << 1 << "TITLE" << QStringList{"Title"};
        QTest::newRow("taglib ape+id3v1")
            << kPeers + "taglib/ape-id3v1.mp3" << 1 << "TITLE" << QStringList{"Title"};
        QTest::newRow("taglib id3v2+ape")
            << kPeers + "taglib/ape-id3v2.mp3" << 1 << "TITLE" << QStringList{"Title"};
        QTest::newRow("before Lyrics3v2") << kPeers + "mutagen/apev2-lyricsv2.mp3" << 3
                                          << "MP3GAIN_MINMAX" << QStringList{"000,179"};
        // The footer claims more items than are present, yet 17 items are read.
        QTest::newRow("overstated item count tolerated")
            << kPeers + "mutagen/145-invalid-item-count.apev2" << 17 << "BPM" << QStringList{"71"};
        QTest::newRow("junk before header")
            << kPeers + "mutagen/brokentag.apev2" << 4 << "Album" << QStringList{"A test case"};
        QTest::newRow("header and footer flags")
            << kPeers + "mutagen/oldtag.apev2" << 4 << "Title" << QStringList{"Some Music"};
        QTest::newRow("no tag: plain MP3") << kData + "plain.mp3" << -1 << "" << QStringList{};
        // The APE tag here is followed by an ID3v2 tag, so it is not at the end of the file and
        // must not be found.
        QTest::newRow("no tag: APE followed by ID3v2")
            << kPeers + "mutagen/audacious-trailing-id32-apev2.mp3" << -1 << "" << QStringList{};
    }
    void readsTags() {
        QFETCH(QString, path);
        QFETCH(int, itemCount);
        QFETCH(QString, key);
        QFETCH(QStringList, values);
        VARLO_REQUIRE_FILE(path);
        const QByteArray bytes = readFile(path);
        QVERIFY(!bytes.isEmpty());
        Status status;
        const TAPEtag tag = readTag(bytes, &status);
        QVERIFY2(status.ok(), qPrintable(status.message()));
        QCOMPARE(tag.exists(), itemCount >= 0);
        if (itemCount < 0)
            return;
        QCOMPARE(tag.items().size(), itemCount);
        QVERIFY(tag.item(key));
        QCOMPARE(tag.item(key)->values(), values);
        // The tag's offset and length must lie within the file.
        QVERIFY(tag.offset() >= 0 && tag.offset() + tag.length() <= bytes.size());
    }

    void binaryItemKeepsBytes() {
        const TAPEtag tag = readTag(readFile(kData + "ape-v2.mp3"));
        const APEItem* cover = tag.item(QStringLiteral("Cover Art (Front)"));
        QVERIFY(cover);
        QCOMPARE(cover->kind, APEItem::Binary);
        // A binary value keeps every byte, including embedded zeros, which is why the length 20 is
        // given.
        QCOMPARE(cover->value, QByteArray("cover.png\0\x89PNG\r\n\x1a\n\0\xff", 20));
        // A binary item yields no text values.
        QVERIFY(cover->values().isEmpty());
        QCOMPARE(tag.item(QStringLiteral("Homepage"))->kind, APEItem::Locator);
    }

    // Patches a valid tag (APEv2 with header before ID3v1, or APEv1 without header) and
    // expects the reader to refuse it rather than guess.
    void damagedTagsAreRejected_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("region");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("bytes");
        const QString v2 = QStringLiteral("ape-v2-id3v1.mp3");
        const QString v1 = QStringLiteral("ape-v1-id3v1.mp3");
        // Footer offsets count from the start of the footer: the version is at 8, the tag size at
        // 12 and the item count at 16.
        QTest::newRow("size beyond the file") << v2 << "footer" << 12 << le32(100000);
        QTest::newRow("size below the footer") << v2 << "footer" << 12 << le32(31);
        QTest::newRow("unknown version") << v2 << "footer" << 8 << le32(3000);
        QTest::newRow("item count understated") << v2 << "footer" << 16 << le32(3);
        // Header offsets count from the tag's offset, where the preamble starts.
        QTest::newRow("header preamble broken") << v2 << "header" << 0 << QByteArray("X");
        QTest::newRow("header size differs") << v2 << "header" << 12 << le32(160);
        // Item offsets count from the first item: its value size is at 0 and its key at 8.
        QTest::newRow("value overruns the tag") << v2 << "items" << 0 << le32(0xFFFFFFF0);
        QTest::newRow("key with a control byte") << v2 << "items" << 8 << QByteArray("\x01");
        // The valid APEv1 size field here is 66, so 65 and 67 are each one byte off.
        QTest::newRow("v1 size one short") << v1 << "footer" << 12 << le32(65);
        QTest::newRow("v1 size one long") << v1 << "footer" << 12 << le32(67);
    }
    void damagedTagsAreRejected() {
        QFETCH(QString, file);
        QFETCH(QString, region);
        QFETCH(int, offset);
        QFETCH(QByteArray, bytes);
        QByteArray data = readFile(kData + file);
        const TAPEtag valid = readTag(data);
        QVERIFY(valid.exists());
        const qint64 footer = valid.offset() + valid.length() - TAPEtag::kFooterSize;
        // size() counts the items plus the footer but not the header, so footer − size +
        // kFooterSize is the first item. For example, a size of 161 with a 32-byte footer puts the
        // items 129 bytes before the footer.
        const qint64 items = footer - valid.size() + TAPEtag::kFooterSize;
        const qint64 base = region == "footer"   ? footer
                            : region == "header" ? valid.offset()
                                                 : items;
        patch(data, base + offset, bytes);

        Status status;
        const TAPEtag tag = readTag(data, &status);
        // Each patch must be reported as InvalidData with no partial tag, and find must return 0
        // on the same bytes.
        QCOMPARE(status.code(), ErrorCode::InvalidData);
        QVERIFY(!tag.exists());
        QVERIFY(tag.items().isEmpty());
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QCOMPARE(TAPEtag::find(buffer), 0);
    }

    void findReturnsFooterSize() {
        QFile file(kData + "ape-v2-id3v1.mp3");
        QVERIFY(file.open(QIODevice::ReadOnly));
        // 4 items of 129 bytes plus the 32-byte footer; the header is not counted.
        QCOMPARE(TAPEtag::find(file), 161);
    }

    void removeCutsExactlyTheTag_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray plain = readFile(kData + "plain.mp3");
        // The expected output is the plain MP3 plus, where present, the file's trailing 128-byte
        // ID3v1 block behind the APE tag.
        const auto id3v1Of = [](const QString& name) { return readFile(kData + name).right(128); };
        QTest::newRow("v2 keeps ID3v1")
            << kData + "ape-v2-id3v1.mp3" << plain + id3v1Of("ape-v2-id3v1.mp3");
        QTest::newRow("v1 keeps ID3v1")
            << kData + "ape-v1-id3v1.mp3" << plain + id3v1Of("ape-v1-id3v1.mp3");
        QTest::newRow("v2 alone") << kData + "ape-v2.mp3" << plain;
        QTest::newRow("no tag") << kData + "plain.mp3" << plain;
        // The junk block before the header is not part of the validated tag and stays.
        const QByteArray broken = readFile(kPeers + "mutagen/brokentag.apev2");
        QTest::newRow("junk before header")
            << kPeers + "mutagen/brokentag.apev2" << broken.left(broken.size() - 152);
    }
    void removeCutsExactlyTheTag() {
        QFETCH(QString, path);
        QFETCH(QByteArray, expected);
        VARLO_REQUIRE_FILE(path);
        QTemporaryDir dir;
        const QString copy = dir.filePath(QStringLiteral("file.mp3"));
        QVERIFY(QFile::copy(path, copy));
        // remove works on a copy in a temporary folder, so the sample files stay intact.
        const Status status = TAPEtag::remove(copy);
        QVERIFY2(status.ok(), qPrintable(status.message()));
        QCOMPARE(readFile(copy), expected);
    }

    void damagedTagIsNeverCut() {
        QByteArray data = readFile(kData + "ape-v2-id3v1.mp3");
        const TAPEtag valid = readTag(data);
        // Offset 12 of the header is its size field; making it disagree with the footer makes the
        // tag invalid.
        patch(data, valid.offset() + 12, le32(160)); // header disagrees with footer
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("damaged.mp3"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        // remove reports success on a file whose tag fails validation and leaves every byte in
        // place.
        QVERIFY(TAPEtag::remove(path).ok());
        QCOMPARE(readFile(path), data);
    }

    void removeMissingFileFails() {
        // A missing file gives NotFound rather than success.
        QCOMPARE(TAPEtag::remove(QStringLiteral("/nonexistent/file.mp3")).code(),
                 ErrorCode::NotFound);
    }

    void agreesWithMutagen_data() {
        QTest::addColumn<QString>("path");
        // Runs over our samples and the peer files, including files that hold no tag.
        for (const char* name : {"ape-v2.mp3", "ape-v2-id3v1.mp3", "ape-v1-id3v1.mp3", "plain.mp3"})
            QTest::newRow(name) << kData + name;
        for (const char* name :
             {"taglib/ape.mp3", "taglib/ape-id3v1.mp3", "taglib/ape-id3v2.mp3", "taglib/xing.mp3",
              "mutagen/apev2-lyricsv2.mp3", "mutagen/145-invalid-item-count.apev2",
              "mutagen/brokentag.apev2", "mutagen/oldtag.apev2",
              "mutagen/audacious-trailing-id32-apev2.mp3"})
            QTest::newRow(name) << kPeers + name;
    }
    void agreesWithMutagen() {
        QFETCH(QString, path);
        VARLO_REQUIRE_FILE(path);
        const QString python = pythonWithMutagen();
        if (python.isEmpty())
            QSKIP("python3 with mutagen is not installed");
        const QJsonDocument theirs =
            QJsonDocument::fromJson(runPython(python, kMutagenItems, path));
        const TAPEtag tag = readTag(readFile(path));
        // mutagen prints null when it finds no tag, so both readers must agree on whether a tag
        // exists before their items are compared.
        QCOMPARE(tag.exists(), !theirs.isNull());
        if (tag.exists())
            QCOMPARE(ourItems(tag), theirs.array());
    }

    // mutagen's delete on the same peer file leaves the same bytes as ours (keeping
    // Lyrics3v2 and ID3v1 behind the tag).
    void removeAgreesWithMutagen_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"taglib/ape.mp3", "taglib/ape-id3v1.mp3", "taglib/ape-id3v2.mp3",
                                 "mutagen/apev2-lyricsv2.mp3",
                                 "mutagen/145-invalid-item-count.apev2", "mutagen/oldtag.apev2"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void removeAgreesWithMutagen() {
        QFETCH(QString, name);
        VARLO_REQUIRE_FILE(kPeers + name);
        const QString python = pythonWithMutagen();
        if (python.isEmpty())
            QSKIP("python3 with mutagen is not installed");
        QTemporaryDir dir;
        const QString ours = dir.filePath(QStringLiteral("ours"));
        const QString theirs = dir.filePath(QStringLiteral("theirs"));
        QVERIFY(QFile::copy(kPeers + name, ours));
        QVERIFY(QFile::copy(kPeers + name, theirs));
        QVERIFY(TAPEtag::remove(ours).ok());
        // mutagen's delete strips the copy named theirs in place.
        runPython(python, "import sys; from mutagen.apev2 import delete; delete(sys.argv[1])",
                  theirs);
        const QByteArray result = readFile(ours);
        // The result must be smaller, which proves a tag was actually cut, before it is compared
        // byte for byte with mutagen's output.
        QVERIFY(result.size() < QFileInfo(kPeers + name).size());
        QCOMPARE(result, readFile(theirs));
    }
};

QTEST_GUILESS_MAIN(TestApeTag)
#include "tst_apetag.moc"
