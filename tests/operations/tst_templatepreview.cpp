// The editors' preview: what a template would do to the first few files, on copies.
#include "operations/templatepreview.h"
#include "sampletrack.h"

#include <QTest>

using operations::PreviewRow;
using operations::TemplateCheck;
using operations::TemplateSection;

// Registering TemplateSection lets it be used as a QTest data column.
Q_DECLARE_METATYPE(TemplateSection)

namespace {

// Builds numbered tracks whose tags ("Artist i", "Title i") differ from the file name ("Band -
// Song i"). Reading from the name and from the tags therefore give different results.
QList<library::FileHandle> sampleFiles(int count) {
    QList<library::FileHandle> files;
    for (int i = 1; i <= count; ++i)
        files << library::FileHandle(
            sampleTrack({{tags::Field::Artist, QString("Artist %1").arg(i)},
                         {tags::Field::Title, QString("Title %1").arg(i)}},
                        QString("/music/in/Band - Song %1.mp3").arg(i)));
    return files;
}

} // namespace

class TestTemplatePreview : public QObject {
    Q_OBJECT
private slots:
    void firstRowShowsTheResult_data() {
        QTest::addColumn<TemplateSection>("section");
        QTest::addColumn<QString>("text");
        QTest::addColumn<PreviewRow>("row");
        // A rename keeps the extension and the folder; only the base name changes.
        QTest::newRow("rename")
            << TemplateSection::Rename << "#Tit (#Art)"
            << PreviewRow{"Band - Song 1.mp3", "Title 1 (Artist 1).mp3", "/music/in/", {}, {}};
        // With rootFolder "/music/", the ".\\" is resolved against it, so the file would move from
        // /music/in/ to /music/Artist 1/ with forward slashes.
        QTest::newRow("restructure below the open folder")
            << TemplateSection::Restructure << ".\\#Art\\"
            << PreviewRow{"Band - Song 1.mp3", "Band - Song 1.mp3", "/music/Artist 1/", {}, {}};
        // Generate reads the file name: "Band - Song 1" split by " - " gives Artist=Band and
        // Title=Song 1, listed as "Field=value" with the title first.
        QTest::newRow("generate sets fields") << TemplateSection::GenerateTag << "#Art - #Tit"
                                              << PreviewRow{"Band - Song 1.mp3",
                                                            "Band - Song 1.mp3",
                                                            "/music/in/",
                                                            {"Title=Song 1", "Artist=Band"},
                                                            {}};
        // Swap exchanges the artist and title values taken from the tags.
        QTest::newRow("swap") << TemplateSection::Swap << "#Art & #Tit;"
                              << PreviewRow{"Band - Song 1.mp3",
                                            "Band - Song 1.mp3",
                                            "/music/in/",
                                            {"Title=Artist 1", "Artist=Title 1"},
                                            {}};
        // The template passes the check, yet its row cannot be built here. The row keeps the old
        // name and folder and carries an error; "(any)" in the expected row means any non-empty
        // reason.
        QTest::newRow("a folder template that cannot be built says why")
            << TemplateSection::Restructure << "C:\\#Art\\"
            << PreviewRow{"Band - Song 1.mp3", "Band - Song 1.mp3", "/music/in/", {}, "(any)"};
    }
    void firstRowShowsTheResult() {
        QFETCH(TemplateSection, section);
        QFETCH(QString, text);
        QFETCH(PreviewRow, row);
        const QList<library::FileHandle> files = sampleFiles(1);
        operations::TemplateRunOptions options;
        // Only the restructure rows depend on this root folder.
        options.restructure.rootFolder = "/music/";
        const operations::TemplatePreview preview =
            operations::previewTemplate(section, text, files, options);
        // Every row's template passes checkTemplate, including the one whose row then fails.
        QVERIFY(preview.check.ok());
        QCOMPARE(preview.rows.size(), 1);
        PreviewRow shown = preview.rows[0];
        // The reason's wording belongs to the operation; here it only has to be there.
        if (row.error == "(any)" && !shown.error.isEmpty())
            shown.error = row.error;
        QCOMPARE(shown, row);
        // The file itself is untouched.
        QCOMPARE(files[0]->FileName(), QString("Band - Song 1"));
        QCOMPARE(files[0]->get(tags::Field::Title), QString("Title 1"));
        QVERIFY(!files[0]->Changed());
    }

    // Seven files are given, but only kPreviewFiles rows are built. The last row naming "Title 5"
    // shows that the rows come from the first files in order.
    void atMostFiveFilesAreShown() {
        const operations::TemplatePreview preview = operations::previewTemplate(
            TemplateSection::Rename, "#Tit", sampleFiles(7), operations::TemplateRunOptions());
        QCOMPARE(preview.rows.size(), operations::kPreviewFiles);
        QCOMPARE(preview.rows.last().newName, QString("Title 5.mp3"));
    }

    // A template that fails the check yields its problem and code and no rows, so no file is
    // previewed.
    void anInvalidTemplateShowsNoRows() {
        const operations::TemplatePreview preview =
            operations::previewTemplate(TemplateSection::Restructure, "#Art\\#Tit\\",
                                        sampleFiles(2), operations::TemplateRunOptions());
        QCOMPARE(preview.check.problem, TemplateCheck::InvalidVariable);
        QCOMPARE(preview.check.code, QString("#Tit"));
        QVERIFY(preview.rows.isEmpty());
    }
};

QTEST_MAIN(TestTemplatePreview)
#include "tst_templatepreview.moc"
