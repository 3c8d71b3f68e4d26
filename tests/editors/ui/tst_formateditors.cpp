// The format editors' dialogs and their stepping loop, with a list and answers given by the
// test.
#include "editors/languagelist.h"
#include "editors/pictures.h"
#include "editors/ui/editorhost.h"
#include "editors/ui/formateditflow.h"
#include "editors/ui/formbpmcounter.h"
#include "editors/ui/formid3v2.h"
#include "editors/ui/picturepanel.h"
#include "tags/audiofile.h"
#include "tags/id3picture.h"
#include "testsupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <map>

using namespace editors;

namespace {

// The four kinds of file the tests build; Mp3 is the one for which none of setFormat's flags is
// set.
enum class Kind { Mp3, Ogg, Wma, Wav };

// Builds an in-memory file under /music. Every kind uses the TMP3 class and is told its format
// through setFormat's three flags, passed here as Wma, Ogg, Wav.
library::FileHandle makeFile(Kind kind, const QString& name) {
    auto file = std::make_shared<tags::TMP3>();
    file->setFilePath(QStringLiteral("/music/") + name);
    file->setFormat(kind == Kind::Wma, kind == Kind::Ogg, kind == Kind::Wav);
    return file;
}

/// The dialog's answer for one pass of the loop: the button the user presses.
using Press = std::function<void(TFormFormatTag&)>;

// Clicks the dialog button with the given object name, so the form's own slot handles the press as
// it would for a user.
void pressButton(TFormFormatTag& form, const char* name) {
    form.findChild<QPushButton*>(QLatin1String(name))->click();
}

/// A list, its selection and the editors, all in memory; records what the loop does.
class TestSource : public TFormatEditSource {
public:
    // Kept as a member declared before forms, so it is destroyed after the forms that were built
    // with it.
    TStandardEditorHost host;
    // Two languages for the forms' language boxes.
    LanguageList languages = LanguageList::fromText("eng English\nger German\n");
    // list stands for the rows shown and selection for the highlighted rows. select() replaces the
    // selection with one file, which is how the loop's stepping shows up in the tests.
    QList<library::FileHandle> list, selection;
    // The answers that combinedEditing and displayedVersion give the loop.
    bool combined = true;
    int version = 3;
    QList<Press> presses; ///< one per dialog shown, in order
    QStringList opened;   ///< object names of the dialogs shown
    // Whether the dialog's Next button was enabled at each showing, kept parallel to opened.
    QList<bool> nextEnabled;
    // Keys passed to tellNoFile, in call order.
    QStringList told;
    int commonRuns = 0;
    // Each apply call as a pair of group name and edits; the group name tells a mass application
    // from a single-file one.
    QList<std::pair<QString, EditorEditSet>> applied;
    // One form per editor, created on first request and reused, so every pass of the loop for an
    // editor shows the same dialog object.
    std::map<TagEditor, std::unique_ptr<TFormFormatTag>> forms;

    QList<library::FileHandle> selectedFiles() override { return selection; }
    QList<library::FileHandle> listedFiles() override { return list; }
    void select(const library::FileHandle& file) override { selection = {file}; }
    bool combinedEditing() override { return combined; }
    int displayedVersion() override { return version; }
    // Id3v2 gets its own form class with the extra list editors; every other editor uses the
    // generic form, given the editor it serves.
    TFormFormatTag& form(TagEditor editor) override {
        std::unique_ptr<TFormFormatTag>& form = forms[editor];
        if (!form) {
            if (editor == TagEditor::Id3v2)
                form = std::make_unique<TFormID3v2>(host, languages);
            else
                form = std::make_unique<TFormFormatTag>(editor, host, languages);
            // Each time the dialog shows, the next answer is given.
            form->installEventFilter(&m_showFilter);
        }
        return *form;
    }
    void applyToAll(TagEditor editor, const QList<library::FileHandle>&,
                    const EditorEditSet& edits) override {
        // Records the mass group name so tests can tell it from the single-file group.
        applied.append({massGroupName(editor), edits});
    }
    void applyToOne(TagEditor editor, const library::FileHandle&,
                    const EditorEditSet& edits) override {
        applied.append({singleGroupName(editor), edits});
    }
    // Only counted; the common editor itself is not run here.
    void editCommon() override { ++commonRuns; }
    void tellNoFile(const QString& key) override { told << key; }

private:
    // Watches each form for Show. It records the dialog's name and Next state, then queues that
    // pass's answer.
    struct ShowFilter : QObject {
        TestSource* source;
        explicit ShowFilter(TestSource* s) : source(s) {}
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Show) {
                auto* form = static_cast<TFormFormatTag*>(watched);
                source->opened << form->objectName();
                source->nextEnabled << form->findChild<QPushButton*>("ButtonNext")->isEnabled();
                // A dialog shown with no answer left is rejected, so a test lists only the presses
                // that move the loop on.
                const Press press = source->presses.isEmpty() ? Press(&TFormFormatTag::reject)
                                                              : source->presses.takeFirst();
                // The zero timer runs the answer from the event loop after the showing completes,
                // not inside the Show handling. With the form as context, Qt drops the call if the
                // form is gone first.
                QTimer::singleShot(0, form, [press, form] { press(*form); });
            }
            // Returning false lets the dialog still handle its own Show event.
            return false;
        }
    } m_showFilter{this};
};

} // namespace

class TestFormatEditors : public QObject {
    Q_OBJECT
private slots:
    // An ID3v1 edit of a selection holding only an Ogg file is refused with the "NoMP3InSelection"
    // key, and no dialog appears.
    void id3v1EditorOnAnOggFileTellsNoMp3() {
        TestSource source;
        source.list = source.selection = {makeFile(Kind::Ogg, "a.ogg")};
        runFormatEditor(TagEditor::Id3v1, source);
        QCOMPARE(source.told, QStringList{"NoMP3InSelection"});
        QVERIFY(source.opened.isEmpty());
    }

    // A selection mixing kinds goes to the common editor once, with nothing told.
    void severalKindsOpenTheCommonEditor() {
        TestSource source;
        source.list =
            source.selection = {makeFile(Kind::Mp3, "a.mp3"), makeFile(Kind::Ogg, "b.ogg")};
        runFormatEditor(TagEditor::Id3v1, source);
        QCOMPARE(source.commonRuns, 1);
        QVERIFY(source.told.isEmpty());
    }

    // The single answer is Next on the ID3v2 dialog. The Ogg dialog that follows gets no answer
    // and is rejected, ending the run.
    void steppingFromAnMpegIntoAnOggRowOpensTheOggEditor() {
        TestSource source;
        source.list = {makeFile(Kind::Mp3, "a.mp3"), makeFile(Kind::Wav, "b.wav"),
                       makeFile(Kind::Ogg, "c.ogg")};
        source.selection = {source.list[0]};
        source.presses = {[](TFormFormatTag& f) { pressButton(f, "ButtonNext"); }};
        runFormatEditor(TagEditor::Id3v2, source);
        // The WAV row between opens nothing and passes "Next" on.
        QCOMPARE(source.opened, (QStringList{"FormID3v2", "FormEditOGG"}));
        // The selection has followed the stepping to the Ogg row.
        QCOMPARE(source.selection.first(), source.list[2]);
    }

    // Without combined editing, Next looks only for further Ogg rows. The second Ogg row is the
    // last one, so the MP3 after it is never reached.
    void withoutCombinedEditingNextStopsAtTheLastOggRow() {
        TestSource source;
        source.combined = false;
        source.list = {makeFile(Kind::Ogg, "a.ogg"), makeFile(Kind::Ogg, "b.ogg"),
                       makeFile(Kind::Mp3, "c.mp3")};
        source.selection = {source.list[0]};
        source.presses = {[](TFormFormatTag& f) { pressButton(f, "ButtonNext"); }};
        runFormatEditor(TagEditor::Ogg, source);
        QCOMPARE(source.opened, (QStringList{"FormEditOGG", "FormEditOGG"}));
        // Next is on for the first row because another Ogg row follows, and off on the second.
        QCOMPARE(source.nextEnabled, (QList<bool>{true, false}));
    }

    // setText does not emit textEdited, the signal that user typing sends, so the test emits it by
    // hand to have the field counted as edited.
    void oneFileEditIsAppliedAsItsOwnGroup() {
        TestSource source;
        source.list = source.selection = {makeFile(Kind::Wma, "a.wma")};
        source.presses = {[](TFormFormatTag& f) {
            auto* title = qobject_cast<QLineEdit*>(f.fieldEditor("g_wszWMTitle"));
            title->setText("New");
            emit title->textEdited("New");
            pressButton(f, "ButtonOk");
        }};
        runFormatEditor(TagEditor::Wma, source);
        QCOMPARE(source.applied.size(), 1);
        // A single file is applied under the "EditWma" group.
        QCOMPARE(source.applied[0].first, "EditWma");
        QCOMPARE(source.applied[0].second.fields.size(), 1);
    }

    // Two MP3 files whose ID3v1 titles differ and whose albums agree.
    void massEditShowsDotsForDifferingNamesAndMarksMixedFields() {
        TestSource source;
        auto a = makeFile(Kind::Mp3, "a.mp3");
        auto b = makeFile(Kind::Mp3, "b.mp3");
        a->id3v1().write(tags::ID3v1Block::Title, "One");
        a->id3v1().write(tags::ID3v1Block::Album, "Album");
        b->id3v1().write(tags::ID3v1Block::Title, "Two");
        b->id3v1().write(tags::ID3v1Block::Album, "Album");
        a->setTag(true);
        b->setTag(true);
        source.list = source.selection = {a, b};
        source.presses = {[](TFormFormatTag& f) {
            // Differing file names show as "...", while the folder they share is shown whole.
            QCOMPARE(f.fileNameBox()->text(), "...");
            QCOMPARE(f.folderBox()->text(), "/music");
            QVERIFY(f.isMixedMarked("Title"));
            QVERIFY(!f.isMixedMarked("Album"));
            // Next is hidden when several files are edited together.
            QVERIFY(!f.findChild<QPushButton*>("ButtonNext")->isVisible());
            auto* year = qobject_cast<QLineEdit*>(f.fieldEditor("Year"));
            // Only the year is typed, so it is the one field handed back.
            QTest::keyClicks(year, "19x99");
            pressButton(f, "ButtonOk");
        }};
        runFormatEditor(TagEditor::Id3v1, source);
        QCOMPARE(source.applied.size(), 1);
        // "MassSet1" is the group used for a mass ID3v1 edit.
        QCOMPARE(source.applied[0].first, "MassSet1");
        // Letters are not taken by the year box.
        QCOMPARE(source.applied[0].second.fields.values(), QStringList{"1999"});
    }

    // File a has one user comment and b none, so the comment list is mixed.
    void id3v2ListsAddToAMixedList() {
        TestSource source;
        auto a = makeFile(Kind::Mp3, "a.mp3");
        auto b = makeFile(Kind::Mp3, "b.mp3");
        addUserComment(a->ID3v2(), {"eng", "Note", "a"});
        source.list = source.selection = {a, b};
        source.presses = {[](TFormFormatTag& f) {
            auto& form = static_cast<TFormID3v2&>(f);
            form.addComment({"eng", "Source", "CD"});
            form.reverbBox(0)->setValue(300);
            pressButton(f, "ButtonOk");
        }};
        runFormatEditor(TagEditor::Id3v2, source);
        QCOMPARE(source.applied.size(), 1);
        const EditorEditSet& edits = source.applied[0].second;
        // A mixed list is not replaced as a whole: comments stays unset, and only the addition is
        // handed back.
        QVERIFY(!edits.comments);
        QCOMPARE(edits.addedComments, (QList<UserComment>{{"eng", "Source", "CD"}}));
        // The first reverb value set in the box, 300, is handed back.
        QCOMPARE(edits.reverb.value()[0], 300);
    }

    // A single file with one picture frame described "front".
    void id3v2PicturesAreEditedAsOneList() {
        TestSource source;
        auto a = makeFile(Kind::Mp3, "a.mp3");
        tags::TID3Frame cover;
        QVERIFY(makePictureFrame(QByteArray("\x89PNG\r\n\x1A\n", 8), 3, "front", cover).ok());
        a->ID3v2().AddFrame("APIC") = cover;
        source.list = source.selection = {a};
        source.presses = {[](TFormFormatTag& f) {
            auto& form = static_cast<TFormID3v2&>(f);
            QCOMPARE(form.pictures()->list()->topLevelItemCount(), 1);
            QCOMPARE(form.pictures()->list()->topLevelItem(0)->text(0), QStringLiteral("front"));
            pressButton(f, "ButtonDeletePicture");
            pressButton(f, "ButtonOk");
        }};
        runFormatEditor(TagEditor::Id3v2, source);
        QCOMPARE(source.applied.size(), 1);
        const std::optional<QList<tags::TID3Frame>>& pictures =
            source.applied[0].second.pictures.pictures;
        // With one file the list is not mixed, so the whole list, now empty, is handed back: set
        // but empty, as opposed to unset.
        QVERIFY(pictures && pictures->isEmpty());
    }

    // File a has a picture and b none, so the picture list is mixed.
    void pictureDroppedOnTheId3v2EditorJoinsAMixedList() {
        QTemporaryDir dir;
        const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + "data";
        QVERIFY(writeBytes(dir.filePath("back.png"), png));
        TestSource source;
        auto a = makeFile(Kind::Mp3, "a.mp3");
        tags::TID3Frame cover;
        QVERIFY(makePictureFrame(png, 3, "front", cover).ok());
        a->ID3v2().AddFrame("APIC") = cover;
        source.list = source.selection = {a, makeFile(Kind::Mp3, "b.mp3")};
        const QString path = dir.filePath("back.png");
        source.presses = {[path](TFormFormatTag& f) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            // The drag enter is sent and must be accepted first, since Qt delivers a drop only to
            // a widget that accepted the enter; the position is arbitrary.
            QDragEnterEvent enter({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&f, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop({5, 5}, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&f, &drop);
            pressButton(f, "ButtonOk");
        }};
        runFormatEditor(TagEditor::Id3v2, source);
        QCOMPARE(source.applied.size(), 1);
        const CommonEditSet& pictures = source.applied[0].second.pictures;
        // The mixed list is not replaced: the dropped file becomes one added picture carrying the
        // file's bytes unchanged.
        QVERIFY(!pictures.pictures);
        QCOMPARE(pictures.addedPictures.size(), 1);
        QCOMPARE(tags::PictureData(pictures.addedPictures[0]), png);
    }

    // A tempo needs two taps, so fewer taps, or Cancel, give no result. Taps at 0 and 1000 ms are
    // one second apart, which is 60 beats a minute.
    void bpmCounterOkAndCancelBeforeATapLeaveTheBox_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("taps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Cancel before a tap") << false << 0 << "<none>";
        QTest::newRow("Ok before a tap") << true << 0 << "<none>";
        QTest::newRow("Ok after one tap") << true << 1 << "<none>";
        QTest::newRow("Cancel after two taps") << false << 2 << "<none>";
        QTest::newRow("Ok after two taps a second apart") << true << 2 << "60";
    }
    void bpmCounterOkAndCancelBeforeATapLeaveTheBox() {
        QFETCH(bool, ok);
        QFETCH(int, taps);
        QFETCH(QString, expected);
        TStandardEditorHost host;
        qint64 now = 0;
        // The clock is a lambda reading now, so taps get exact times without waiting.
        TFormBPMCounter counter(host, [&now] { return now; });
        // CountBPM does not return until the dialog is answered, so the taps and the answer are
        // queued beforehand on a zero timer.
        QTimer::singleShot(0, &counter, [&] {
            QVERIFY(counter.findChild<QLabel*>("PlaybackNote")->isVisible());
            for (int i = 0; i < taps; ++i) {
                // The taps fall at 0 ms, then 1000 ms.
                now = i * 1000;
                counter.beatButton()->click();
            }
            ok ? counter.accept() : counter.reject();
        });
        const std::optional<QString> result = counter.CountBPM("/music/a.mp3");
        QCOMPARE(result.value_or("<none>"), expected);
    }
};

QTEST_MAIN(TestFormatEditors)
#include "tst_formateditors.moc"
