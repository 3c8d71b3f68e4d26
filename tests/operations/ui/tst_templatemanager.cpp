// The template manager and the expert editor with its live preview, offscreen.
#include "../sampletrack.h"
#include "operations/ui/templateexperteditor.h"
#include "operations/ui/templateguidededitor.h"
#include "operations/ui/templatemanagerform.h"
#include "operations/ui/templatepreviewpane.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using operations::StoredTemplate;
using operations::TemplateSection;
using operations::TTemplateManagerForm;
using operations::TTemplateStore;

Q_DECLARE_METATYPE(TemplateSection)
Q_DECLARE_METATYPE(StoredTemplate)

namespace {

// Fills only the Rename section, with lines in "name=template" form.
TTemplateStore renameStore(const QStringList& lines) {
    TTemplateStore store;
    store.WriteSection(TemplateSection::Rename, lines);
    return store;
}

// Adds files titled "Song 1" to "Song N" at "/music/in/track N.mp3". The check at 536 relies on
// the first file's name being "track 1".
operations::TemplateEditorContext contextWithFiles(int count) {
    operations::TemplateEditorContext context;
    for (int i = 1; i <= count; ++i)
        context.files << library::FileHandle(
            sampleTrack({{tags::Field::Title, QString("Song %1").arg(i)}},
                        QString("/music/in/track %1.mp3").arg(i)));
    return context;
}

/// Opens the guided editor of a new template, as the manager's button does, and goes on to
/// the expert editor with "Advanced".
operations::TEditTemplate* openExpertEditor(TTemplateManagerForm& form) {
    // The spy records each dialog the form opens. newTemplate must open exactly one, the guided
    // editor.
    QSignalSpy opened(&form, &TTemplateManagerForm::editorOpened);
    form.newTemplate();
    if (opened.size() != 1)
        return nullptr;
    // Closing the guided editor with Advanced must open the expert editor right away, so the spy
    // holds a second dialog before the next line runs.
    opened[0][0].value<QDialog*>()->done(operations::TFormUserFriendlyEditor::Advanced);
    // Returns nullptr unless exactly two dialogs were opened and the second one is a
    // TEditTemplate.
    return opened.size() != 2
               ? nullptr
               : qobject_cast<operations::TEditTemplate*>(opened[1][0].value<QDialog*>());
}

// Collects the row texts in list order, so rows can be compared as one QStringList.
QStringList rowNames(const TTemplateManagerForm& form) {
    QStringList names;
    for (int i = 0; i < form.list().count(); ++i)
        names << form.list().item(i)->text();
    return names;
}

} // namespace

class TestTemplateManager : public QObject {
    Q_OBJECT
private slots:
    // Row 1 ("Title") is renamed by editing its text. "artist" differs from "Artist" only by case
    // and becomes "artist 1". An empty name restores "Title". "a=b" is refused, since stored lines
    // use "=" between name and template.
    void renamingInPlace_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("a case twin gets a unique name")
            << "artist" << QStringList{"Artist", "artist 1"};
        QTest::newRow("empty takes the old name back") << "" << QStringList{"Artist", "Title"};
        QTest::newRow("\"=\" is refused") << "a=b" << QStringList{"Artist", "Title"};
    }
    void renamingInPlace() {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        operations::TemplateEditorContext context;
        TTemplateManagerForm form(renameStore({"Artist=#Art", "Title=#Tit"}),
                                  TemplateSection::Rename, context);
        form.list().item(1)->setText(typed);
        QCOMPARE(rowNames(form), names);
        // The store must follow the list, so the last Rename template carries the same name as the
        // last row.
        QCOMPARE(form.store().templates(TemplateSection::Rename).last().name, names.last());
    }

    // The form edits its own copy of the store. Deleting the only Swap template empties that tab
    // and sets changed(), while the caller's store still holds one Swap template.
    void opensOnTheAskedTabAndKeepsOtherTabs() {
        operations::TemplateEditorContext context;
        TTemplateStore store = renameStore({"Artist=#Art"});
        store.SetTemplate(TemplateSection::Swap, "Swap it", "#Art & #Tit;");
        TTemplateManagerForm form(store, TemplateSection::Swap, context);
        QCOMPARE(rowNames(form), QStringList{"Swap it"});
        form.deleteTemplate();
        QCOMPARE(form.list().count(), 0);
        // Switching tabs must not bring back the deleted template or touch the Rename rows.
        form.showSection(TemplateSection::Rename);
        QCOMPARE(rowNames(form), QStringList{"Artist"});
        QVERIFY(form.changed());
        QVERIFY(form.store().templates(TemplateSection::Swap).isEmpty());
        QCOMPARE(store.templates(TemplateSection::Swap).size(), 1);
    }

    void expertEditorRefusesWhatCannotBeSaved_data() {
        QTest::addColumn<TemplateSection>("section");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("accepted");
        QTest::addColumn<StoredTemplate>("stored");
        // Restructure needs more than "\". "\#Art" is accepted and stored with a closing "\", and
        // its name is built from the field name: "\Artist\".
        QTest::newRow("the volume root alone")
            << TemplateSection::Restructure << "\\"
            << "\"\\\" alone"
            << "\\#Art" << StoredTemplate{"\\Artist\\", "\\#Art\\"};
        // "#Tit" is refused inside a Restructure template, while "#Alb" is accepted, giving the
        // name ".\Album\".
        QTest::newRow("a title in a folder")
            << TemplateSection::Restructure << ".\\#Tit"
            << "Invalid variable: #Tit"
            << ".\\#Alb" << StoredTemplate{".\\Album\\", ".\\#Alb\\"};
        // An unknown code such as "#Foo" is refused. "#Tit" alone is stored under the name
        // "Title".
        QTest::newRow("an unknown code in a name") << TemplateSection::Rename << "#Tit #Foo"
                                                   << "Invalid variable: #Foo"
                                                   << "#Tit" << StoredTemplate{"Title", "#Tit"};
    }
    void expertEditorRefusesWhatCannotBeSaved() {
        QFETCH(TemplateSection, section);
        QFETCH(QString, refused);
        QFETCH(QString, problem);
        QFETCH(QString, accepted);
        QFETCH(StoredTemplate, stored);
        operations::TemplateEditorContext context;
        TTemplateManagerForm form(TTemplateStore(), section, context);
        operations::TEditTemplate* editor = openExpertEditor(form);
        QVERIFY(editor);
        auto* text = editor->findChild<QLineEdit*>("edtTemplate");
        text->setText(refused);
        editor->accept();
        // A refused template keeps the dialog open so the text can be corrected.
        QVERIFY(editor->isVisible());
        QVERIFY2(editor->problem().contains(problem), qPrintable(editor->problem()));
        text->setText(accepted);
        editor->accept();
        QVERIFY(!editor->isVisible());
        QCOMPARE(form.store().templates(section), QList<StoredTemplate>{stored});
    }

    // Four quick edits give no refresh at once. After the pause there is exactly one refresh, and
    // waiting three more delays confirms that no second refresh follows.
    void previewFollowsTheTypingAfterAPause() {
        const operations::TemplateEditorContext context = contextWithFiles(7);
        operations::TEditTemplate editor(TemplateSection::Rename, "", "", context);
        operations::TTemplatePreviewPane& preview = editor.preview();
        QSignalSpy refreshed(&preview, &operations::TTemplatePreviewPane::refreshed);
        auto* text = editor.findChild<QLineEdit*>("edtTemplate");
        for (const char* typed : {"#", "#T", "#Ti", "#Tit"})
            text->setText(typed);
        QCOMPARE(refreshed.size(), 0);
        QVERIFY(refreshed.wait(2000));
        QTest::qWait(3 * operations::TTemplatePreviewPane::kDelayMs);
        QCOMPARE(refreshed.size(), 1);
        // The preview shows kPreviewFiles rows from the seven files and no message.
        QCOMPARE(preview.rowCount(), operations::kPreviewFiles);
        QCOMPARE(preview.message(), QString());

        text->setText("#Tit #Xyz");
        QVERIFY(refreshed.wait(2000));
        // An invalid code replaces the rows with a message and leaves no rows.
        QCOMPARE(preview.message(), QString("Invalid variable: #Xyz"));
        QCOMPARE(preview.rowCount(), 0);
        // Previewing a rename must not change the files themselves: the first file is still "track
        // 1".
        QCOMPARE(context.files[0]->FileName(), QString("track 1"));
    }

    // Escape in an edited line edit brings back the text it had when the dialog opened, for the
    // name as well as the template. It does not close the dialog.
    void escapeTakesTheTypingBack() {
        operations::TemplateEditorContext context;
        operations::TEditTemplate editor(TemplateSection::Rename, "Old", "#Art", context);
        editor.show();
        auto* text = editor.findChild<QLineEdit*>("edtTemplate");
        auto* name = editor.findChild<QLineEdit*>("edtName");
        text->setText("#Tit");
        name->setText("New");
        QTest::keyClick(text, Qt::Key_Escape);
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(text->text(), QString("#Art"));
        QCOMPARE(name->text(), QString("Old"));
        QVERIFY(editor.isVisible());
    }
};

QTEST_MAIN(TestTemplateManager)
#include "tst_templatemanager.moc"
