/*
 * Tests Ogg Vorbis reading and writing: stream values and property mapping from fixtures and peer
 * samples, the rules by which property edits change the stored Vorbis comments, rewrites that must
 * leave every other packet and any ID3v2 prefix untouched, refusal of layouts that cannot be
 * rewritten, and failure on non-Vorbis input. When mutagen, ffprobe, ogginfo or ffmpeg are
 * installed, their view of a file is compared with ours. The helpers build small single-stream
 * files from hand-made identification, comment and setup packets, and split a file back into
 * packets per stream to compare before and after a write.
 */
#include "tags/oggpage.h"
#include "tags/oggvorbis.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "testsupport.h"

using namespace tags;

namespace {

const QString kData = QStringLiteral(VARLO_TEST_DATA "/ogg/");
const QString kPeers = QStringLiteral(VARLO_PEER_DATA "/");

// A file that cannot be opened reads as empty and cannot be told apart from an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

/// Runs a tool; empty when it is missing or fails.
QByteArray run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    // stderr is merged into the returned output. The exit code is set only when the process
    // finishes within 60 seconds, so callers start it at -1 to read a failed start as failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAll();
}

/// A Python that has mutagen; the distribution's one when the first in PATH lacks it.
QString pythonWithMutagen() {
    // The probe runs once per test process, and the result is reused by every later call.
    static const QString found = [] {
        for (const QString& python :
             {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
            int exitCode = -1;
            run(python, {"-c", "import mutagen"}, &exitCode);
            if (exitCode == 0)
                return python;
        }
        return QString();
    }();
    return found;
}

/// mutagen's view: channels, rate, length and the comments in stored order.
QJsonObject mutagenView(const QString& path) {
    static const char* script = R"(
import json, sys
from mutagen.oggvorbis import OggVorbis
f = OggVorbis(sys.argv[1])
print(json.dumps({"channels": f.info.channels, "rate": f.info.sample_rate,
                  "length": f.info.length, "tags": [[k.lower(), v] for k, v in f.tags]}))
)";
    // When no Python with mutagen exists, the run fails and fromJson gives an empty object. Names
    // are lower-cased here and in ourComments, so the two lists compare regardless of stored case.
    return QJsonDocument::fromJson(run(pythonWithMutagen(), {"-c", script, path})).object();
}

// Lower-cases names and keeps values and order, in the shape mutagenView builds.
QJsonArray ourComments(const TOggVorbis& ogg) {
    QJsonArray list;
    for (const VorbisComment& comment : ogg.comments().comments())
        list.append(QJsonArray{comment.name().toLower(), comment.value()});
    return list;
}

/// Every packet of every logical stream, by serial, reassembled across pages.
QMap<quint32, QList<QByteArray>> packetsByStream(const QByteArray& file, qint64 offset) {
    QMap<quint32, QList<QByteArray>> streams;
    QMap<quint32, QByteArray> partial;
    // The walk stops at the first bytes that do not parse as a page, including the end of the
    // file. Partial packets are kept per serial, so interleaved streams such as Theora plus Vorbis
    // reassemble separately; take() empties a stream's buffer once its packet completes.
    while (const std::optional<OggPage> page =
               OggPage::parse(QByteArrayView(file).sliced(offset))) {
        for (const OggPage::Piece& piece : page->pieces()) {
            partial[page->serial] += page->body.mid(piece.offset, piece.size);
            if (piece.complete)
                streams[page->serial].append(partial.take(page->serial));
        }
        offset += page->size();
    }
    return streams;
}

QByteArray identificationPacket() {
    // The packet is 30 bytes: the 7-byte header type and name, then 23 field bytes, whose first
    // four (the version) stay zero.
    QByteArray id("\x01vorbis", 7);
    char fields[23] = {};
    fields[4] = 1;                               // channels
    // The 8000 Hz rate is what refusesUnsafeFiles checks after reading a synthetic file.
    qToLittleEndian<quint32>(8000, fields + 5);  // sample rate
    qToLittleEndian<qint32>(32000, fields + 13); // nominal bit rate
    fields[21] = char(0xB8);                     // block sizes
    fields[22] = 1;                              // framing
    return id + QByteArray(fields, 23);
}

// The count is passed apart from the list so that it can disagree with it, as the damaged-header
// rows need. {"TITLE=a"} with count 1 gives 31 bytes: 7 header, 4+4 vendor "test", 4 count, 4+7
// comment and the framing byte.
QByteArray commentPacket(const QList<QByteArray>& comments, quint32 count) {
    QByteArray packet("\x03vorbis", 7);
    char length[4];
    qToLittleEndian<quint32>(4, length);
    packet += QByteArray(length, 4) + "test";
    qToLittleEndian<quint32>(count, length);
    packet += QByteArray(length, 4);
    for (const QByteArray& comment : comments) {
        qToLittleEndian<quint32>(quint32(comment.size()), length);
        packet += QByteArray(length, 4) + comment;
    }
    return packet + '\x01';
}

/// A one-stream Ogg file with the given packets on each page.
QByteArray oggFile(const QList<QList<QByteArray>>& pages) {
    QByteArray bytes;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Only the first page paginate makes is kept, so each page's packets must fit on one page.
        // Pages get serial 1, sequence i and granule 0, and only page 0 is marked first of stream.
        OggPage page = OggPage::paginate(pages[i], 1, 1, quint32(i), 0).front();
        page.flags |= i == 0 ? OggPage::FirstOfStream : 0;
        bytes += page.render();
    }
    return bytes;
}

} // namespace

class TestOggVorbis : public QObject {
    Q_OBJECT
private slots:
    void readStreamValues_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<double>("duration");
        QTest::addColumn<int>("kbps");
        QTest::addColumn<QString>("channelText");
        QTest::addColumn<QString>("title");
        // The kbps column is the expected BitRate. The tagged fixture's Title is non-ASCII, which
        // also checks UTF-8 decoding.
        QTest::newRow("mono") << kData + "tagged.ogg" << 1 << 22050 << 1.0 << 16 << "Mono"
                              << QString::fromUtf8("Ünïcödé Title");
        QTest::newRow("six channels")
            << kData + "surround.ogg" << 6 << 48000 << 0.5 << 84 << "6 channels"
            << "";
        QTest::newRow("ID3v2 in front") << kData + "id3v2.ogg" << 1 << 22050 << 1.0 << 16 << "Mono"
                                        << QString::fromUtf8("Ünïcödé Title");
        QTest::newRow("vendor only")
            << kPeers + "mutagen/empty.ogg" << 2 << 44100 << 3.685 << 112 << "Stereo"
            << "";
        QTest::newRow("Vorbis after Theora")
            << kPeers + "taglib/multiplex.ogg" << 2 << 48000 << 2.0 << 96 << "Stereo"
            << "Paper Lights";
        // This sample is still read although its comment page fails its checksum.
        QTest::newRow("bad comment page checksum")
            << kPeers + "taglib/lowercase-fields.ogg" << 2 << 44100 << 3.685 << 112 << "Stereo"
            << "TEST TITLE";
        QTest::newRow("oga") << kPeers + "taglib/empty_vorbis.oga" << 2 << 44100 << 3.685 << 112
                             << "Stereo"
                             << "";
    }
    void readStreamValues() {
        QFETCH(QString, path);
        QFETCH(int, channels);
        VARLO_REQUIRE_FILE(path);
        TOggVorbis ogg;
        const Status status = ogg.ReadOggFile(path);
        QVERIFY2(status, qPrintable(status.message()));
        QCOMPARE(ogg.ChannelModeID(), channels);
        QTEST(ogg.SampleRate(), "rate");
        QFETCH(double, duration);
        QVERIFY2(qAbs(ogg.Duration() - duration) < 0.001,
                 qPrintable(QString::number(ogg.Duration())));
        QTEST(ogg.BitRate(), "kbps");
        QTEST(ogg.ChannelMode(), "channelText");
        QTEST(ogg.field("Title"), "title");
        QCOMPARE(ogg.FileSize(), QFileInfo(path).size());
        // Valid() holds for one or two channels only, so the six-channel file reads but is not
        // valid.
        QCOMPARE(ogg.Valid(), channels <= 2);
    }

    void readProperties_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");
        // The second TITLE shows as SubTitle and the second ARTIST as Band.
        QTest::newRow("second TITLE") << "SubTitle" << QString::fromUtf8("Подзаголовок");
        QTest::newRow("lower-case name") << "Artist" << QString::fromUtf8("アーティスト");
        QTest::newRow("second ARTIST") << "Band" << QString::fromUtf8("Band 🎸");
        QTest::newRow("first of two GENREs") << "Genre"
                                             << "Rock";
        // Comment falls back to DESCRIPTION when the file has no COMMENT.
        QTest::newRow("DESCRIPTION as Comment") << "Comment"
                                                << "Only a description";
        QTest::newRow("track text") << "TrackString"
                                    << "3/12";
        QTest::newRow("absent") << "Composer"
                                << "";
        QTest::newRow("unknown property") << "Replaygain"
                                          << "";
    }
    void readProperties() {
        QFETCH(QString, property);
        TOggVorbis ogg;
        QVERIFY(ogg.ReadOggFile(kData + "tagged.ogg"));
        QTEST(ogg.field(property), "expected");
        // TrackString "3/12" yields track 3.
        QCOMPARE(ogg.Track(), 3);
        QVERIFY(ogg.TagExists() && !ogg.IsEmpty());
    }

    void vendorOnlyFileIsEmpty() {
        TOggVorbis ogg;
        QVERIFY(ogg.ReadOggFile(kData + "plain.ogg"));
        QVERIFY(ogg.IsEmpty());
        QVERIFY(!ogg.TagExists());
        // A vendor string alone counts as neither a tag nor content, though Vendor is still
        // readable as a field.
        QVERIFY(ogg.field("Vendor").startsWith("Xiph.Org libVorbis"));
    }

    void agreesWithMutagenAndFfprobe_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ffprobeAccepts"); // ffprobe refuses a page with a bad checksum
        for (const char* name : {"plain.ogg", "tagged.ogg", "surround.ogg"})
            QTest::newRow(name) << kData + name << true;
        for (const char* name :
             {"mutagen/empty.ogg", "mutagen/multipage-setup.ogg", "mutagen/multipagecomment.ogg",
              "taglib/lowercase-fields.ogg", "taglib/multiplex.ogg", "taglib/test.ogg"})
            QTest::newRow(name) << kPeers + name << !QByteArray(name).contains("lowercase");
    }
    void agreesWithMutagenAndFfprobe() {
        QFETCH(QString, path);
        QFETCH(bool, ffprobeAccepts);
        VARLO_REQUIRE_FILE(path);
        TOggVorbis ogg;
        QVERIFY(ogg.ReadOggFile(path));
        if (!pythonWithMutagen().isEmpty()) {
            const QJsonObject mutagen = mutagenView(path);
            QCOMPARE(ogg.ChannelModeID(), mutagen["channels"].toInt());
            QCOMPARE(ogg.SampleRate(), mutagen["rate"].toInt());
            QVERIFY(qAbs(ogg.Duration() - mutagen["length"].toDouble()) < 0.01);
            // Comments are compared as ordered lists of name and value pairs, so order and
            // duplicates must match too.
            QCOMPARE(ourComments(ogg), mutagen["tags"].toArray());
        }
        // mutagen is checked before ffprobe, so its checks still run when ffprobe is missing.
        if (QStandardPaths::findExecutable("ffprobe").isEmpty())
            QSKIP("ffprobe is not installed");
        const QJsonObject probe =
            QJsonDocument::fromJson(
                run("ffprobe",
                    {"-v", "quiet", "-select_streams", "a:0", "-show_entries",
                     "stream=channels,sample_rate:format=duration", "-of", "json", path}))
                .object();
        const QJsonArray streams = probe["streams"].toArray();
        QCOMPARE(!streams.isEmpty(), ffprobeAccepts);
        if (ffprobeAccepts) {
            QCOMPARE(ogg.ChannelModeID(), streams.first()["channels"].toInt());
            QCOMPARE(ogg.SampleRate(), streams.first()["sample_rate"].toString().toInt());
            // ffprobe gives the duration as a string and is allowed a full second of difference,
            // against 0.01 for mutagen.
            QVERIFY(qAbs(ogg.Duration() -
                         probe["format"].toObject()["duration"].toString().toDouble()) < 1);
        }
        // A run without mutagen is still marked skipped after the ffprobe checks pass.
        if (pythonWithMutagen().isEmpty())
            QSKIP("python3 with mutagen is not installed");
    }

    void editRules_data() {
        QTest::addColumn<QList<QByteArray>>("stored");
        QTest::addColumn<QStringList>("edits"); // "Property=value", or "clear"
        QTest::addColumn<QList<QByteArray>>("expected");
        using L = QList<QByteArray>;
        // Setting a later TITLE position fills the earlier ones with blanks: SubTitle is the
        // second TITLE.
        QTest::newRow("subtitle without title")
            << L{} << QStringList{"SubTitle=S"} << L{"TITLE=", "TITLE=S"};
        QTest::newRow("cleared title keeps its place")
            << L{"TITLE=a", "TITLE=b"} << QStringList{"Title="} << L{"TITLE=", "TITLE=b"};
        // Clearing SubTitle leaves only blank TITLE entries, and blanks with nothing after them
        // are removed.
        QTest::newRow("trailing blanks go")
            << L{"TITLE=", "TITLE=b"} << QStringList{"SubTitle="} << L{};
        QTest::newRow("stored name case kept")
            << L{"artist=x"} << QStringList{"Artist=y"} << L{"artist=y"};
        // Content is the third TITLE; the new entries go right after the existing TITLE group, not
        // at the end.
        QTest::newRow("new entry joins its group")
            << L{"TITLE=a", "GENRE=g"} << QStringList{"Content=c"}
            << L{"TITLE=a", "TITLE=", "TITLE=c", "GENRE=g"};
        QTest::newRow("comment written where it came from")
            << L{"DESCRIPTION=d"} << QStringList{"Comment=e"} << L{"DESCRIPTION=e"};
        // Once COMMENT has been read, clearing it leaves it blank in place, so DESCRIPTION does
        // not take over.
        QTest::newRow("cleared comment does not uncover DESCRIPTION")
            << L{"COMMENT=c", "DESCRIPTION=d"} << QStringList{"Comment="}
            << L{"COMMENT=", "DESCRIPTION=d"};
        QTest::newRow("cleared DESCRIPTION goes")
            << L{"DESCRIPTION=d"} << QStringList{"Comment="} << L{};
        // The blanks stay because the fourth TITLE must keep its position.
        QTest::newRow("fourth TITLE keeps its place")
            << L{"TITLE=a", "TITLE=b", "TITLE=c", "TITLE=d"}
            << QStringList{"Title=", "SubTitle=", "Content="}
            << L{"TITLE=", "TITLE=", "TITLE=", "TITLE=d"};
        QTest::newRow("second GENRE kept")
            << L{"GENRE=a", "GENRE=b"} << QStringList{"Genre="} << L{"GENRE=", "GENRE=b"};
        // A value equal to the stored one after trimming leaves the raw bytes, spaces included,
        // untouched.
        QTest::newRow("same value leaves stored bytes")
            << L{"TITLE= a "} << QStringList{"Title=a"} << L{"TITLE= a "};
        QTest::newRow("value trimmed") << L{} << QStringList{"Genre= Pop "} << L{"GENRE=Pop"};
        QTest::newRow("vendor is read-only") << L{} << QStringList{"Vendor=x"} << L{};
        QTest::newRow("usual name written where it came from")
            << L{"ARTIST=a", "COMPOSER=c"} << QStringList{"Composer=d"}
            << L{"ARTIST=a", "COMPOSER=d"};
        QTest::newRow("cleared usual name goes")
            << L{"DISCNUMBER=1", "ALBUMARTIST=b"} << QStringList{"PartOfSet=", "Band="} << L{};
        // With three ARTIST entries, Composer is the third ARTIST and is written there, not to
        // COMPOSER.
        QTest::newRow("positional entry wins over usual name")
            << L{"ARTIST=a", "ARTIST=b", "ARTIST=c", "COMPOSER=x"} << QStringList{"Composer=d"}
            << L{"ARTIST=a", "ARTIST=b", "ARTIST=d", "COMPOSER=x"};
        QTest::newRow("cleared positional entry does not uncover usual name")
            << L{"ARTIST=a", "ARTIST=b", "ARTIST=c", "COMPOSER=x"} << QStringList{"Composer="}
            << L{"ARTIST=a", "ARTIST=b", "ARTIST=", "COMPOSER=x"};
        // Clearing removes every mapped name, including a lower-case description, and keeps only
        // unmapped entries.
        QTest::newRow("remove tag keeps unmapped comments")
            << L{"TITLE=a", "REPLAYGAIN_TRACK_GAIN=-1 dB", "description=d", "ARTIST=b",
                 "COMPOSER=c"}
            << QStringList{"clear"} << L{"REPLAYGAIN_TRACK_GAIN=-1 dB"};
    }
    void editRules() {
        QFETCH(QList<QByteArray>, stored);
        QFETCH(QStringList, edits);
        VorbisComments comments;
        // Edits go to the parsed comments directly; raw bytes are compared so that name case and
        // untrimmed values are checked too.
        QVERIFY(comments.parse(commentPacket(stored, quint32(stored.size()))));
        for (const QString& edit : edits) {
            if (edit == "clear")
                comments.clearFields();
            else
                comments.setField(edit.section('=', 0, 0), edit.section('=', 1));
        }
        QList<QByteArray> result;
        for (const VorbisComment& comment : comments.comments())
            result.append(comment.raw);
        QTEST(result, "expected");
        QCOMPARE(comments.vendor(), QStringLiteral("test"));
    }

    // Files tagged by other programs keep their comment names through an edit of another field,
    // and files in Varlo's positional layout are written as before.
    void usualNamesReadAndKept_data() {
        QTest::addColumn<QList<QByteArray>>("stored");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<QByteArray>>("written");
        QTest::addColumn<QStringList>("shown"); // "Property=value" after the edit
        using L = QList<QByteArray>;
        const L foreign{"TITLE=t",        "ARTIST=a",    "COMPOSER=c", "ALBUMARTIST=b",
                        "DISCNUMBER=1/2", "CONDUCTOR=k", "LYRICIST=w"};
        // The usual names map to ARTIST as Artist, COMPOSER as Composer, ALBUMARTIST as Band,
        // DISCNUMBER as PartOfSet, CONDUCTOR as Performer and LYRICIST as Writer, and only TITLE
        // changes on write.
        QTest::newRow("other program's names")
            << foreign << "Title=new"
            << L{"TITLE=new",      "ARTIST=a",    "COMPOSER=c", "ALBUMARTIST=b",
                 "DISCNUMBER=1/2", "CONDUCTOR=k", "LYRICIST=w"}
            << QStringList{"Composer=c", "Band=b", "PartOfSet=1/2", "Performer=k", "Writer=w"};
        // RemixedBy is the fourth ARTIST, so two blanks are added. Band still reads from
        // ALBUMARTIST, while Composer reads empty from the blank third ARTIST.
        QTest::newRow("new positional entry leaves usual names visible")
            << L{"ARTIST=a", "ALBUMARTIST=b"} << "RemixedBy=r"
            << L{"ARTIST=a", "ARTIST=", "ARTIST=", "ARTIST=r", "ALBUMARTIST=b"}
            << QStringList{"Band=b", "Composer=", "RemixedBy=r"};
        QTest::newRow("positional layout")
            << L{"TITLE=t", "ARTIST=a", "ARTIST=b", "ARTIST=c"} << "Title=new"
            << L{"TITLE=new", "ARTIST=a", "ARTIST=b", "ARTIST=c"}
            << QStringList{"Band=b", "Composer=c"};
    }
    void usualNamesReadAndKept() {
        QFETCH(QList<QByteArray>, stored);
        QFETCH(QString, edit);
        // The comment header shares the second page with the setup packet and audio follows on its
        // own page; the write must handle this layout, unlike refusesUnsafeFiles.
        const QByteArray bytes = oggFile(
            {{identificationPacket()},
             {commentPacket(stored, quint32(stored.size())), QByteArray("\x05vorbis setup", 13)},
             {"audio"}});
        QTemporaryDir dir;
        const QString path = dir.filePath("other.ogg");
        QVERIFY(writeFile(path, bytes));
        TOggVorbis ogg;
        QVERIFY(ogg.ReadOggFile(path));
        ogg.setField(edit.section('=', 0, 0), edit.section('=', 1));
        QVERIFY(ogg.WriteOggFile(path));

        TOggVorbis reread;
        QVERIFY(reread.ReadOggFile(path));
        QList<QByteArray> written;
        for (const VorbisComment& comment : reread.comments().comments())
            written.append(comment.raw);
        QTEST(written, "written");
        QFETCH(QStringList, shown);
        for (const QString& expected : shown)
            QCOMPARE(reread.field(expected.section('=', 0, 0)), expected.section('=', 1));
    }

    void blankGroupEntriesDroppedWithoutKeepEmptyFields() {
        VorbisComments comments;
        // Without keeping empty fields, only the blank TITLE goes; the unmapped blank FOO stays,
        // giving two comments, and "b" moves into the first TITLE position. With them kept, the
        // packet parses back equal to the original.
        QVERIFY(comments.parse(commentPacket({"TITLE=", "TITLE=b", "FOO="}, 3)));
        VorbisComments written;
        QVERIFY(written.parse(comments.toPacket(false)));
        QCOMPARE(written.comments().size(), 2);
        QCOMPARE(written.field("Title"), QStringLiteral("b"));
        QVERIFY(written.parse(comments.toPacket(true)));
        QCOMPARE(written, comments);
    }

    // What follows the comments (framing bit, padding, other programs' bytes) is written back
    // as read; only an absent framing bit is added.
    void tailAfterTheCommentsKept_data() {
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QByteArray>("writtenTail");
        const QByteArray padding(700, '\0');
        QTest::newRow("framing bit") << QByteArray("\x01") << QByteArray("\x01");
        QTest::newRow("framing bit and padding") << "\x01" + padding << "\x01" + padding;
        QTest::newRow("other bytes and padding")
            << "\x01xyz\0q" + padding << "\x01xyz\0q" + padding;
        // A non-empty tail is written back unchanged even without a framing bit; only an empty
        // tail gets one.
        QTest::newRow("zeros without framing bit") << QByteArray(3, '\0') << QByteArray(3, '\0');
        QTest::newRow("nothing") << QByteArray() << QByteArray("\x01");
    }
    void tailAfterTheCommentsKept() {
        QFETCH(QByteArray, tail);
        QFETCH(QByteArray, writtenTail);
        QByteArray packet = commentPacket({"TITLE=a"}, 1);
        // The framing byte is chopped so that each row supplies the whole tail itself.
        packet.chop(1);
        VorbisComments comments;
        QVERIFY(comments.parse(packet + tail));
        QCOMPARE(comments.toPacket(true), packet + writtenTail);
    }

    void damagedCommentHeader_data() {
        QTest::addColumn<QByteArray>("packet");
        const QByteArray good = commentPacket({"TITLE=a"}, 1);
        QTest::newRow("count beyond the packet") << commentPacket({"TITLE=a"}, 0x40000000);
        // Cutting 3 bytes removes the framing byte and two bytes of "TITLE=a", so its declared
        // length of 7 runs past the packet's end.
        QTest::newRow("length beyond the packet") << good.left(good.size() - 3);
        // 12 bytes hold the header, the vendor length and only one byte of "test".
        QTest::newRow("vendor beyond the packet") << good.left(12);
        QTest::newRow("not a comment header") << QByteArray("\x05vorbis", 7) + good.mid(7);
    }
    void damagedCommentHeader() {
        QFETCH(QByteArray, packet);
        VorbisComments comments;
        QVERIFY(!comments.parse(packet));
        // A failed parse must leave no comments behind.
        QVERIFY(comments.comments().isEmpty());
    }

    void trackNumber() {
        TOggVorbis ogg;
        ogg.setTrack(300);
        QCOMPARE(ogg.field("TrackString"), QStringLiteral("300"));
        // Non-digits around the number are skipped and the leading zero ignored, so "a07b/9" reads
        // as track 7.
        ogg.setField("TrackString", "a07b/9");
        QCOMPARE(ogg.Track(), 7);
        // Track 0 clears the field, leaving no comment at all.
        ogg.setTrack(0);
        QCOMPARE(ogg.field("TrackString"), QString());
        QVERIFY(ogg.comments().comments().isEmpty());
    }

    void saveKeepsEverythingElse_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("edit");
        QTest::newRow("Unicode values") << kData + "tagged.ogg"
                                        << "unicode";
        QTest::newRow("ID3v2 in front") << kData + "id3v2.ogg"
                                        << "unicode";
        QTest::newRow("comment grows over pages") << kData + "tagged.ogg"
                                                  << "large";
        QTest::newRow("remove tag") << kData + "tagged.ogg"
                                    << "clear";
        QTest::newRow("setup split over pages") << kPeers + "mutagen/multipage-setup.ogg"
                                                << "unicode";
        QTest::newRow("comment over 34 pages") << kPeers + "mutagen/multipagecomment.ogg"
                                               << "unicode";
        QTest::newRow("comment shrinks back") << kData + "tagged.ogg"
                                              << "shrink";
        QTest::newRow("Vorbis after Theora") << kPeers + "taglib/multiplex.ogg"
                                             << "large";
        QTest::newRow("bad comment checksum") << kPeers + "taglib/lowercase-fields.ogg"
                                              << "unicode";
        QTest::newRow("vendor only") << kData + "plain.ogg"
                                     << "unicode";
    }
    void saveKeepsEverythingElse() {
        QFETCH(QString, path);
        QFETCH(QString, edit);
        VARLO_REQUIRE_FILE(path);
        QTemporaryDir dir;
        const QString copy = dir.filePath("copy.ogg");
        QVERIFY(QFile::copy(path, copy));
        const QByteArray before = readFile(copy);

        TOggVorbis ogg;
        QVERIFY(ogg.ReadOggFile(copy));
        const qint64 id3Size = ogg.ID3v2Size();
        // The copy keeps the pre-edit state to compare duration, vendor and (through operator==)
        // that the edit changed something.
        TOggVorbis original = ogg;
        if (edit == "unicode") {
            ogg.setField("Title", QString::fromUtf8("Café Déjà vu"));
            ogg.setField("Artist", QString::fromUtf8("Кино"));
            ogg.setField("Album", QString::fromUtf8("東京事変 教育"));
            ogg.setField("Comment", QString::fromUtf8("🎵 emoji 👍"));
            ogg.setField("OriginalYear", "1999");
        } else if (edit == "large") {
            ogg.setField("Lyrics", QString(300000, QChar(0x3042)));
        } else if (edit == "shrink") {
            // The first write grows the comment over many pages, so the second write must shrink
            // it back from that state.
            ogg.setField("Lyrics", QString(300000, QChar(0x3042)));
            QVERIFY(ogg.WriteOggFile(copy));
            ogg.setField("Lyrics", QString());
            ogg.setField("Title", "short");
        } else {
            ogg.clearFields();
        }
        QVERIFY(!(ogg == original));
        const Status status = ogg.WriteOggFile(copy);
        QVERIFY2(status, qPrintable(status.message()));

        TOggVorbis reread;
        QVERIFY(reread.ReadOggFile(copy));
        QCOMPARE(reread.comments(), ogg.comments());
        QCOMPARE(reread.Duration(), original.Duration());
        QCOMPARE(reread.field("Vendor"), original.field("Vendor"));

        const QByteArray after = readFile(copy);
        // An ID3v2 prefix must be kept byte for byte; the packet walks start after it.
        QCOMPARE(after.left(id3Size), before.left(id3Size));
        auto oldPackets = packetsByStream(before, id3Size);
        auto newPackets = packetsByStream(after, id3Size);
        QCOMPARE(newPackets.keys(), oldPackets.keys());
        for (quint32 serial : oldPackets.keys()) {
            // Only the Vorbis stream's second packet, the comment header, may differ. Any other
            // stream, such as Theora in the multiplexed sample, must match packet for packet.
            if (oldPackets[serial].value(0).startsWith("\x01vorbis")) {
                oldPackets[serial].removeAt(1); // the comment header, the only change
                newPackets[serial].removeAt(1);
            }
            QVERIFY2(newPackets[serial] == oldPackets[serial], qPrintable(QString::number(serial)));
        }

        const QString oggOnly = dir.filePath("ogg-only.ogg");
        // The outside tools get only the Ogg part of the file.
        QVERIFY(writeFile(oggOnly, after.mid(id3Size)));
        if (!pythonWithMutagen().isEmpty())
            QCOMPARE(mutagenView(oggOnly)["tags"].toArray(), ourComments(ogg));
        if (!QStandardPaths::findExecutable("ogginfo").isEmpty()) {
            int exitCode = -1;
            const QByteArray report = run("ogginfo", {oggOnly}, &exitCode);
            QVERIFY2(exitCode == 0 && !report.contains("WARNING") && !report.contains("ERROR"),
                     report.constData());
        }
        if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
            QSKIP("ffmpeg is not installed");
        const QString oldOggOnly = dir.filePath("old-ogg-only.ogg");
        QVERIFY(writeFile(oldOggOnly, before.mid(id3Size)));
        const auto audioMd5 = [](const QString& file) {
            return run("ffmpeg",
                       {"-v", "quiet", "-i", file, "-map", "0:a", "-c", "copy", "-f", "md5", "-"});
        };
        const QByteArray oldMd5 = audioMd5(oldOggOnly); // empty when ffmpeg rejects a damaged page
        // ffmpeg must accept the rewritten file even when it rejected the original.
        QVERIFY(audioMd5(oggOnly).startsWith("MD5="));
        if (!oldMd5.isEmpty())
            QCOMPARE(audioMd5(oggOnly), oldMd5);
    }

    void refusesUnsafeFiles_data() {
        QTest::addColumn<QList<QList<QByteArray>>>("pages"); // packets of each page
        QTest::addColumn<int>("error");
        const QByteArray id = identificationPacket();
        const QByteArray comment = commentPacket({"TITLE=t"}, 1);
        const QByteArray setup("\x05vorbis setup", 13);
        // A read may succeed on these layouts, but a write must fail with the given code and leave
        // the file byte for byte as it was.
        QTest::newRow("audio shares the setup page")
            << QList<QList<QByteArray>>{{id}, {comment, setup, "audio"}}
            << int(ErrorCode::Unsupported);
        QTest::newRow("comment on the first page")
            << QList<QList<QByteArray>>{{id, comment}, {setup}, {"audio"}}
            << int(ErrorCode::Unsupported);
        // Nine comments are declared but only one is present; reading still succeeds, and the
        // write fails with InvalidData.
        QTest::newRow("damaged comment header")
            << QList<QList<QByteArray>>{{id}, {commentPacket({"TITLE=t"}, 9), setup}, {"audio"}}
            << int(ErrorCode::InvalidData);
    }
    void refusesUnsafeFiles() {
        QFETCH(QList<QList<QByteArray>>, pages);
        const QByteArray bytes = oggFile(pages);
        QTemporaryDir dir;
        const QString path = dir.filePath("made.ogg");
        QVERIFY(writeFile(path, bytes));
        TOggVorbis ogg;
        QVERIFY(ogg.ReadOggFile(path));
        QCOMPARE(ogg.SampleRate(), 8000);
        ogg.setField("Title", "new");
        const Status status = ogg.WriteOggFile(path);
        QVERIFY(!status);
        QTEST(int(status.code()), "error");
        QCOMPARE(readFile(path), bytes);
    }

    void notOggVorbis_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("zeros") << QByteArray(256, '\0');
        QTest::newRow("page without Vorbis")
            << OggPage::paginate({"\x80theora"}, 1, 1, 0, 0).front().render();
        // The header declares a tag far longer than the 10-byte file.
        QTest::newRow("ID3v2 larger than the file")
            << QByteArray("ID3\x03\0\0\x7f\x7f\x7f\x7f", 10);
    }
    void notOggVorbis() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.ogg");
        QVERIFY(writeFile(path, bytes));
        TOggVorbis ogg;
        const Status status = ogg.ReadOggFile(path);
        // Every row must fail with InvalidData, name the path in its message, leave no channels
        // and refuse to write over the file.
        QCOMPARE(status.code(), ErrorCode::InvalidData);
        QVERIFY(status.message().contains(path));
        QCOMPARE(ogg.ChannelModeID(), 0);
        QVERIFY(!ogg.WriteOggFile(path));
        QCOMPARE(readFile(path), bytes);
    }
};

QTEST_GUILESS_MAIN(TestOggVorbis)
#include "tst_oggvorbis.moc"
