/*
 * Checks the export writers against hostile field values, template expansion, HTML table
 * attributes, the skip-empty option, M3U relative paths and a missing template. Each case builds
 * in-memory sample tracks, sets ExportOptions and passes them to the local write helper. That
 * helper creates a writer for the options and calls begin, add for each file and finish, in that
 * order, into a QBuffer. Output is compared byte for byte or read back by separate readers:
 * Python's csv module run as a subprocess, the project's playlist reader and QXmlStreamReader. The
 * hostile cases compare markup counts with a run on neutral values, so only the values' own effect
 * is measured.
 */
#include "../operations/sampletrack.h"
#include "testsupport.h"

#include "export/exportwriter.h"
#include "playlists/playlistreader.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QXmlStreamReader>

using exporting::ExportFormat;
using exporting::ExportOptions;
using operations::TVN;
using tags::Field;

class TstExportWriters : public QObject {
    Q_OBJECT

private slots:
    void hostileValues_data();
    void hostileValues();
    void templateRows_data();
    void templateRows();
    void tableStartCarriesOnlyWhatIsSet();
    void skipEmptyDropsFieldsNotSeparators();
    void m3uPathsRelativeToTheOutputFolder();
    void missingTemplateIsAnError();
};

namespace {

using Files = std::vector<std::unique_ptr<tags::TMP3>>;

// Returns an empty array when no writer could be created, and the text "write failed" when finish
// reports failure, so either case fails the comparisons that follow.
QByteArray write(const ExportOptions& options, const Files& files) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::unique_ptr<exporting::TExportWriter> writer;
    if (!exporting::createExportWriter(options, buffer, writer))
        return {};
    writer->begin();
    for (const auto& file : files)
        writer->add(*file);
    return writer->finish() ? buffer.data() : QByteArray("write failed");
}

/// The rows python's csv module reads from `text`; nothing when python3 is missing.
std::optional<QList<QStringList>> readWithPython(const QByteArray& text, const QString& delimiter) {
    // findExecutable searches PATH and returns an empty string when python3 is not found.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return std::nullopt;
    QProcess process;
    // The script decodes stdin as UTF-8 and reads it with csv.reader, with newline='' so a CR LF
    // inside a quoted value stays part of that value. It prints the rows as JSON, with the
    // delimiter taken from argv[1].
    process.start(python, {QStringLiteral("-c"),
                           QStringLiteral("import csv,io,json,sys\n"
                                          "text = sys.stdin.buffer.read().decode('utf-8')\n"
                                          "rows = list(csv.reader(io.StringIO(text, newline=''), "
                                          "delimiter=sys.argv[1]))\n"
                                          "print(json.dumps(rows))"),
                           delimiter});
    process.write(text);
    process.closeWriteChannel();
    // If python fails or times out after 30 s, the output does not parse, the array is empty and
    // no rows come back, which fails the row count check.
    process.waitForFinished(30000);
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(process.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

/// The ARTIST attributes of an NML document; an error text when it does not parse.
QStringList nmlArtists(const QByteArray& document) {
    QXmlStreamReader reader(document);
    QStringList artists;
    // The loop stops at the first error (Invalid) or at the document's end; every ENTRY element
    // adds its ARTIST attribute.
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd())
        if (reader.isStartElement() && reader.name() == QLatin1String("ENTRY"))
            artists << reader.attributes().value(QStringLiteral("ARTIST")).toString();
    if (reader.hasError())
        return {QStringLiteral("XML error: ") + reader.errorString()};
    return artists;
}

} // namespace

void TstExportWriters::hostileValues_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("fileName"); ///< a hostile name for the file itself

    // Each row pairs a hostile tag value with a hostile file name, since the file name and path
    // are exported too.
    QTest::newRow("script") << "<script>alert(1)</script>"
                            << "a\" onclick=\"x";
    QTest::newRow("quotes") << "say \"hi\" & 'bye'"
                            << "#1";
    QTest::newRow("comma") << "Earth, Wind & Fire"
                           << "a,b";
    QTest::newRow("tab") << "left\tright"
                         << "tab\tname";
    QTest::newRow("crlf") << "line one\r\nline two"
                          << "plain";
    QTest::newRow("extinf") << "#EXTINF:1,x"
                            << "#EXTINF:1,x";
    // The bell is a control character; the NML check below expects it replaced.
    QTest::newRow("control character") << QStringLiteral("bell\x07here") << "bell";
    QTest::newRow("non-ASCII") << QStringLiteral("Bj\u00f6rk \u2014 \u65e5\u672c")
                               << "\u00e9t\u00e9";
    QTest::newRow("doubled separators") << "a,,b"
                                        << "x";
}

void TstExportWriters::hostileValues() {
    QFETCH(QString, value);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName + QStringLiteral(".mp3"));
    Files files;
    // One hostile and one plain file. neutral has the same shape with plain values, so any
    // difference in '<' counts can only come from the values.
    files.push_back(sampleTrack({{Field::Artist, value}, {Field::Title, value}}, path));
    files.push_back(
        sampleTrack({{Field::Artist, QStringLiteral("x")}, {Field::Title, QStringLiteral("x")}},
                    dir.filePath(QStringLiteral("plain.mp3"))));
    const Files neutral = [&] {
        Files plain;
        plain.push_back(sampleTrack({{Field::Artist, "x"}, {Field::Title, "x"}},
                                    dir.filePath(QStringLiteral("n.mp3"))));
        plain.push_back(sampleTrack({{Field::Artist, "x"}, {Field::Title, "x"}},
                                    dir.filePath(QStringLiteral("plain.mp3"))));
        return plain;
    }();

    ExportOptions options;
    // The CSV check below shows these come out in order as file name, artist, title and path.
    options.fields = {TVN::vNam, TVN::vArt, TVN::vTit, TVN::vPat};

    // HTML: a value adds no markup, a link still names the file.
    for (ExportFormat format : {ExportFormat::HtmlTable, ExportFormat::HtmlLinks}) {
        options.format = format;
        const QString html = QString::fromUtf8(write(options, files));
        // Equal '<' counts mean that any '<' in a value was written escaped.
        QCOMPARE(html.count(QLatin1Char('<')),
                 QString::fromUtf8(write(options, neutral)).count('<'));
        if (format == ExportFormat::HtmlLinks) {
            // The 6 skips the characters of href=". The link runs to the next quote, and &amp; is
            // undone before decoding, so a name such as a" onclick="x must stay inside the
            // attribute and lead back to the file.
            const qsizetype href = html.indexOf(QStringLiteral("href=\"")) + 6;
            const QString link = html.mid(href, html.indexOf(QLatin1Char('"'), href) - href)
                                     .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            QCOMPARE(QUrl(link).toLocalFile(), path);
        }
    }
    const QString templatePath = dir.filePath(QStringLiteral("t.htm"));
    // The block holds one row template with the artist and title codes.
    QVERIFY(writeBytes(templatePath, "<table><!--Varlo.Block--><!--Varlo.File--><tr><td>#Art</td>"
                                     "<td>#Tit</td></tr><!--/Varlo.File--><!--/Varlo.Block-->"
                                     "</table>\r\n"));
    options.format = ExportFormat::Template;
    options.templatePath = templatePath;
    const QByteArray filled = write(options, files);
    QCOMPARE(filled.count('<'), write(options, neutral).count('<'));
    // Every byte must stay below 0x80, so non-ASCII values such as the Björk row are written as
    // character references.
    QVERIFY2(std::all_of(filled.begin(), filled.end(), [](char c) { return uchar(c) < 0x80; }),
             "values go in as ASCII with references");

    // Comma and tab text: python's csv module gets every value back whole.
    options.header = false;
    for (ExportFormat format : {ExportFormat::Csv, ExportFormat::Tsv}) {
        options.format = format;
        const auto rows =
            readWithPython(write(options, files), format == ExportFormat::Csv ? "," : "\t");
        // QSKIP ends the whole test here, so the playlist and NML checks do not run either when
        // python3 is missing.
        if (!rows)
            QSKIP("python3 is not available");
        QCOMPARE(rows->size(), 2);
        // The first row holds the file name, the value twice (artist and title), then the path.
        QCOMPARE(rows->at(0), QStringList({files[0]->FileName(), value, value, path}));
    }

    // Playlists: our reader finds both files, whatever the titles hold.
    for (ExportFormat format : {ExportFormat::M3u, ExportFormat::Pls}) {
        options.format = format;
        const QString list = dir.filePath(format == ExportFormat::M3u ? "out.m3u" : "out.pls");
        // outputPath is set because playlist entries are written relative to the list's folder.
        options.outputPath = list;
        QVERIFY(writeBytes(list, write(options, files)));
        // Titles such as "#EXTINF:1,x", or ones with line breaks, must not add or split entries;
        // exactly the two paths must come back.
        QCOMPARE(playlists::readPlaylistPaths(list),
                 QStringList({path, dir.filePath(QStringLiteral("plain.mp3"))}));
    }

    // NML: well-formed, the value kept (control characters as U+FFFD).
    options.format = ExportFormat::Nml;
    QString expected = value;
    // Only the bell becomes U+FFFD in the expectation; tab and line breaks are expected back as
    // they were.
    expected.replace(QChar(0x07), QChar(0xFFFD));
    QCOMPARE(nmlArtists(write(options, files)), QStringList({expected, QStringLiteral("x")}));
}

void TstExportWriters::templateRows_data() {
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<int>("files");
    QTest::addColumn<QByteArray>("expected");

    // Two row templates alternate, the first for rows 1, 3 and 5 and the second for 2 and 4, with
    // #Cou counting from 1. The rows take the block's place, and the emptied block markers stay
    // after them.
    QTest::newRow("two row templates alternate")
        << QByteArray("<ul><!--Varlo.Block--><!--Varlo.File-->[1:#Cou]<!--/Varlo.File-->"
                      "<!--Varlo.File-->[2:#Cou]<!--/Varlo.File--><!--/Varlo.Block--></ul>")
        << 5
        << QByteArray("<ul>[1:1][2:2][1:3][2:4][1:5]<!--Varlo.Block--><!--/Varlo.Block--></ul>");
    // Without row markers the block's content is the row; the lowercase #tit still gives the
    // title.
    QTest::newRow("block content as the row, counter from 1")
        << QByteArray("a\r\n<!--Varlo.Block-->(#Cou #tit)<!--/Varlo.Block-->\r\nb") << 2
        << QByteArray("a\r\n(1 T1)(2 T2)<!--Varlo.Block--><!--/Varlo.Block-->\r\nb");
    // Without a block the rows, "1;2;", go before everything else, and the row template with its
    // markers is removed.
    QTest::newRow("no block: rows at the very beginning")
        << QByteArray("page<!--Varlo.File-->#Cou;<!--/Varlo.File-->end") << 2
        << QByteArray("1;2;pageend");
    // The closing marker that comes before any opening one is kept as text, while the block after
    // it is filled as usual.
    QTest::newRow("stray closing marker stays, the scan ends")
        << QByteArray("<!--/Varlo.File-->x<!--Varlo.Block--><!--Varlo.File-->#Cou<!--/Varlo.File-->"
                      "<!--/Varlo.Block-->")
        << 2 << QByteArray("<!--/Varlo.File-->x12<!--Varlo.Block--><!--/Varlo.Block-->");
    // The raw 0xE9 byte of the template is copied unchanged, and #Les and #Lyr are left as written
    // while #Cou is replaced.
    QTest::newRow("codes outside the export stay; bytes of the template kept")
        << QByteArray("\xe9<!--Varlo.Block-->#Les #Lyr #Cou|<!--/Varlo.Block-->") << 1
        << QByteArray("\xe9#Les #Lyr 1|<!--Varlo.Block--><!--/Varlo.Block-->");
    // The artist "#Pat & é" goes in as "#Pat &amp; &#233;" (é is U+00E9, 233). The #Pat inside it
    // is not replaced by a path, since inserted values are not scanned again.
    QTest::newRow("a value holding a code is not expanded again")
        << QByteArray("<!--Varlo.Block-->#Art<!--/Varlo.Block-->") << 1
        << QByteArray("#Pat &amp; &#233;<!--Varlo.Block--><!--/Varlo.Block-->");
}

void TstExportWriters::templateRows() {
    QFETCH(QByteArray, templateText);
    QFETCH(int, files);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath("t.htm"), templateText));
    Files list;
    for (int i = 1; i <= files; ++i)
        list.push_back(sampleTrack({{Field::Title, QStringLiteral("T%1").arg(i)},
                                    {Field::Artist, QStringLiteral("#Pat & \u00e9")}}));
    ExportOptions options;
    options.format = ExportFormat::Template;
    options.templatePath = dir.filePath("t.htm");
    QCOMPARE(write(options, list), expected);
}

void TstExportWriters::tableStartCarriesOnlyWhatIsSet() {
    exporting::THtml html;
    // By default only the white background attribute is written.
    QCOMPARE(html.TableStart(), QStringLiteral("<table bgcolor=\"#FFFFFF\" >"));
    html.TableOptions.Border = 2;
    html.TableOptions.BGColor = 0x0000FF; // red in the lowest byte
    // Border adds its attribute only once set. The colour's byte order is reversed on output:
    // 0x0000FF becomes #FF0000.
    QCOMPARE(html.TableStart(), QStringLiteral("<table border=\"2\" bgcolor=\"#FF0000\" >"));
}

void TstExportWriters::skipEmptyDropsFieldsNotSeparators() {
    Files files;
    files.push_back(sampleTrack({{Field::Artist, "a,,b"}, {Field::Album, "c"}}));
    ExportOptions options;
    options.format = ExportFormat::Csv;
    options.fields = {TVN::vArt, TVN::vTit, TVN::vAlb};
    options.header = false;
    options.skipEmpty = true;
    // The artist is quoted because it holds the delimiter. With skipEmpty the empty title column
    // goes away together with its comma, giving two columns; without it there are three.
    QCOMPARE(write(options, files), QByteArray("\"a,,b\",c\r\n"));
    options.skipEmpty = false;
    QCOMPARE(write(options, files), QByteArray("\"a,,b\",,c\r\n"));
}

void TstExportWriters::m3uPathsRelativeToTheOutputFolder() {
    Files files;
    files.push_back(sampleTrack({{Field::Title, "A"}}, "/music/Pop/a.mp3"));
    files.push_back(sampleTrack({{Field::Title, "B"}}, "/music/#b.mp3"));
    files.push_back(sampleTrack({{Field::Title, "C"}}, "/other/c.mp3"));
    ExportOptions options;
    options.format = ExportFormat::M3u;
    // The output path resolves to /music. a.mp3 below it becomes Pop/a.mp3, and "#b.mp3" gets "./"
    // so its line does not start with '#', which M3U reads as a directive. /other/c.mp3, outside
    // that folder, stays absolute.
    options.outputPath = "/music/./lists/../list.m3u";
    QCOMPARE(write(options, files), QByteArray("#EXTM3U\r\n#EXTINF:0,A\r\nPop/a.mp3\r\n"
                                               "#EXTINF:0,B\r\n./#b.mp3\r\n"
                                               "#EXTINF:0,C\r\n/other/c.mp3\r\n"));
    options.fullPaths = true;
    // fullPaths writes every path absolute.
    QVERIFY(write(options, files).contains("\r\n/music/Pop/a.mp3\r\n"));
}

void TstExportWriters::missingTemplateIsAnError() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ExportOptions options;
    options.format = ExportFormat::Template;
    options.templatePath = "/nonexistent/t.htm";
    std::unique_ptr<exporting::TExportWriter> writer;
    // A template that cannot be read makes creation fail and leaves the writer null.
    QVERIFY(!exporting::createExportWriter(options, buffer, writer));
    QVERIFY(!writer);
}

// No widgets are used, so a non-GUI application object is enough.
QTEST_GUILESS_MAIN(TstExportWriters)
#include "tst_exportwriters.moc"
