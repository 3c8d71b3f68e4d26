// The common tag editor dialog: mixed marks, only edited fields handed back, pictures.
#include "editors/commonfields.h"
#include "editors/languagelist.h"
#include "editors/pictures.h"
#include "editors/ui/commontagflow.h"
#include "editors/ui/editorhost.h"
#include "editors/ui/formcommontag.h"
#include "editors/ui/picturepanel.h"
#include "tags/audiofile.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace editors;

namespace {

/// Answers without boxes: the pictures to add are given, the hint is counted.
class TestHost : public TStandardEditorHost {
public:
    // pictures is what the file picker returns, hints counts big-picture hints, and messages
    // records the texts passed to showMessage.
    QStringList pictures;
    int hints = 0;
    QStringList messages;
    QStringList pickPictureFiles(QWidget*, const QString&) override { return pictures; }
    bool showBigPictureHint(QWidget*, const QString&, const QString&) override {
        ++hints;
        // Counted and answered true, so the test can check the hint is asked exactly once for the
        // two files picked.
        return true;
    }
    void showMessage(QWidget*, const QString& text) override { messages << text; }
};

// An MP3 whose ID3v2 tag holds an artist (TPE1) and a title (TIT2) frame.
library::FileHandle mp3(const QString& artist, const QString& title) {
    auto file = std::make_shared<tags::TMP3>();
    tags::SetFrameText(file->ID3v2().AddFrame("TPE1"), artist);
    tags::SetFrameText(file->ID3v2().AddFrame("TIT2"), title);
    return file;
}

} // namespace

// One host is shared by all slots on this object, so a value set in one slot, such as pictures,
// stays for the next.
class TestFormCommonTag : public QObject {
    Q_OBJECT
    TestHost m_host;
    LanguageList m_languages = LanguageList::fromText("eng English\nger German\n");

private slots:
    void mixedFieldsMarkedAndOnlyEditsHandedBack() {
        TFormCommonTag form(m_host, m_languages);
        form.Reset(true);
        // Three files with the same artist and three titles, so only the title is mixed.
        form.Fill(
            gatherCommonValues({mp3("Band", "One"), mp3("Band", "Two"), mp3("Band", "Three")}));
        QVERIFY(form.isMixedMarked("TIT2"));
        QVERIFY(!form.isMixedMarked("TPE1"));
        QCOMPARE(qobject_cast<QLineEdit*>(form.fieldEditor("TPE1"))->text(),
                 QStringLiteral("Band"));
        // A field these files cannot hold is disabled yet carries a tooltip.
        QVERIFY(!form.fieldEditor("OriginalLyricist")->isEnabled());
        QVERIFY(!form.fieldEditor("OriginalLyricist")->toolTip().isEmpty());
        QVERIFY(!form.findChild<QPushButton*>("ButtonNext")->isVisibleTo(&form));
        auto* ok = form.findChild<QPushButton*>("ButtonOk");
        // With nothing edited the button reads Close; after an edit it reads Ok.
        QCOMPARE(ok->text(), QStringLiteral("Close"));

        auto* title = qobject_cast<QLineEdit*>(form.fieldEditor("TIT2"));
        // Typing into a mixed field clears its mark. Backspace then empties it, and that emptying
        // is still an edit, so the title comes back as an empty string.
        QTest::keyClicks(title, "x");
        QVERIFY(!form.isMixedMarked("TIT2"));
        QTest::keyClick(title, Qt::Key_Backspace);
        QTest::keyClicks(form.fieldEditor("TALB"), "Album");
        QCOMPARE(ok->text(), QStringLiteral("Ok"));
        const CommonEditSet edits = form.edits();
        // Two fields come back, the emptied title and the album; the artist, untouched, does not.
        QCOMPARE(edits.fields.size(), 2);
        QCOMPARE(edits.fields.value(commonFieldIndex("TIT2")), QString());
        QCOMPARE(edits.fields.value(commonFieldIndex("TALB")), QStringLiteral("Album"));
        // pictures stays unset because the picture list was not touched.
        QVERIFY(!edits.pictures);
    }

    // A stored value longer than four characters is shown in full; only typing is limited, so
    // "199912" stops at "1999".
    void yearLimitBoundsTypingNotShowing() {
        TFormCommonTag form(m_host, m_languages);
        auto file = mp3("a", "b");
        tags::SetFrameText(file->ID3v2().AddFrame("TYER"), "2004-05-12");
        form.Fill(gatherCommonValues({file}));
        auto* year = qobject_cast<QLineEdit*>(form.fieldEditor("TYER"));
        QCOMPARE(year->text(), QStringLiteral("2004-05-12"));
        year->clear();
        QTest::keyClicks(year, "199912");
        QCOMPARE(year->text(), QStringLiteral("1999"));
    }

    void languageCodesShownAndKept() {
        TFormCommonTag form(m_host, m_languages);
        auto file = mp3("a", "b");
        // "xyz" is not in the language list: it is shown as the raw code and not counted as an
        // edit, while choosing German hands back its code "ger".
        tags::SetFrameText(file->ID3v2().AddFrame("TLAN"), "xyz");
        form.Fill(gatherCommonValues({file}));
        auto* language = qobject_cast<QComboBox*>(form.fieldEditor("TLAN"));
        QCOMPARE(language->currentText(), QStringLiteral("xyz"));
        QVERIFY(form.edits().isEmpty());
        language->setCurrentIndex(language->findText("German"));
        QCOMPARE(form.edits().fields.value(commonFieldIndex("TLAN")), QStringLiteral("ger"));
    }

    void massLengthButtonPutsAuto() {
        TFormCommonTag form(m_host, m_languages);
        form.Reset(true);
        form.Fill(gatherCommonValues({mp3("a", "b"), mp3("a", "c")}));
        form.findChild<QPushButton*>("ButtonTLEN")->click();
        // In a mass edit the length button puts kAutoLength into the field, and the BPM button is
        // disabled.
        QCOMPARE(form.edits().fields.value(commonFieldIndex("TLEN")), QString(kAutoLength));
        QVERIFY(!form.findChild<QPushButton*>("ButtonTBPM")->isEnabled());

        // Ogg files have no length field: its button goes off with it.
        auto ogg = std::make_shared<tags::TMP3>();
        // Flags passed as Wma false, Ogg true, Wav false, which makes this file an Ogg.
        ogg->setFormat(false, true, false);
        form.Reset(true);
        form.Fill(gatherCommonValues({ogg}));
        QVERIFY(!form.fieldEditor("TLEN")->isEnabled());
        QVERIFY(!form.findChild<QPushButton*>("ButtonTLEN")->isEnabled());
    }

    void addingToAMixedListAddsToEachFile() {
        QTemporaryDir dir;
        // A PNG signature followed by 60000 bytes, saved under a .jpg name. The list reports
        // image/png, so the content decides the type, not the extension. notes.jpg holds plain
        // text.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(60000, 'x');
        QVERIFY(writeBytes(dir.filePath("front.jpg"), png));
        QVERIFY(writeBytes(dir.filePath("notes.jpg"), "text"));
        auto a = mp3("a", "b");
        auto b = mp3("a", "c");
        tags::TID3Frame back;
        // File a gets a 20-byte picture and b none, so the list carries the "mixed" property.
        QVERIFY(makePictureFrame(png.left(20), 4, "back", back).ok());
        a->ID3v2().AddFrame("APIC") = back;
        TFormCommonTag form(m_host, m_languages);
        form.Reset(true);
        form.Fill(gatherCommonValues({a, b}));
        QVERIFY(form.pictures()->list()->property("mixed").toBool());
        m_host.pictures = {dir.filePath("front.jpg"), dir.filePath("notes.jpg")};
        form.findChild<QPushButton*>("ButtonAddPicture")->click();
        // The large picture asks the big-picture hint once, and the text file produces one
        // message; only the large picture is added to the list.
        QCOMPARE(m_host.hints, 1);
        QCOMPARE(m_host.showImageSizeHint(), false);
        QCOMPARE(m_host.messages.size(), 1);
        QCOMPARE(form.pictures()->list()->topLevelItemCount(), 1);
        QCOMPARE(form.pictures()->list()->topLevelItem(0)->text(2), QStringLiteral("image/png"));
        const CommonEditSet edits = form.edits();
        // The mixed list is not replaced; the one new picture is handed back as an addition.
        QVERIFY(!edits.pictures);
        QCOMPARE(edits.addedPictures.size(), 1);
    }

    // editableNeighbour steps over the WAV file in either direction. Past the end of the list, or
    // from a file not in it, it gives a null handle.
    void neighboursSkipWavFiles() {
        auto wav = std::make_shared<tags::TMP3>();
        wav->setFormat(false, false, true);
        const QList<library::FileHandle> list = {mp3("a", "1"), wav, mp3("a", "2")};
        QCOMPARE(editableNeighbour(list, list[0], +1), list[2]);
        QCOMPARE(editableNeighbour(list, list[2], -1), list[0]);
        QCOMPARE(editableNeighbour(list, list[2], +1), library::FileHandle());
        QCOMPARE(editableNeighbour(list, mp3("x", "y"), +1), library::FileHandle());
    }
};

QTEST_MAIN(TestFormCommonTag)
#include "tst_formcommontag.moc"
