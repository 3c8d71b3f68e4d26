// The guided template editor: templates built by picking fields, separators and folders.
#include "operations/ui/templateguidededitor.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using operations::TemplateSection;
using operations::TFormUserFriendlyEditor;

Q_DECLARE_METATYPE(TemplateSection)

namespace {

/// Double-clicks the field whose code is `code` in the named list.
bool pickField(TFormUserFriendlyEditor& editor, const char* list, const QString& code) {
    // If the list is not found, the loop condition ends at once and the function returns false.
    // play passes that result to QVERIFY2, which reports the failing step.
    auto* fields = editor.findChild<QListWidget*>(list);
    for (int i = 0; fields && i < fields->count(); ++i)
        if (fields->item(i)->data(Qt::UserRole).toString() == code) {
            // The current row is set before the signal is emitted, so a handler that reads the
            // current row sees the picked item. Emitting the signal drives the editor without
            // mouse events.
            fields->setCurrentRow(i);
            emit fields->itemDoubleClicked(fields->item(i));
            return true;
        }
    return false;
}

/// Plays one step of a row: "field:#Art", "swap:#Art>#Tit", "backspace", "text:NAME=VALUE"
/// (types into a line edit), "click:BUTTON", "base:N".
bool play(TFormUserFriendlyEditor& editor, const QString& step) {
    // section(':', 1) keeps everything after the first colon, so later colons stay in the
    // argument. For example, "text:edtSeparator= (" gives "edtSeparator= (".
    const QString argument = step.section(':', 1);
    if (step.startsWith("field:"))
        return pickField(editor, "lstFields", argument);
    if (step.startsWith("swap:")) {
        // The step must contain '>', because pair[1] is read without a check.
        const QStringList pair = argument.split('>');
        pickField(editor, "lstSwapFrom", pair[0]);
        pickField(editor, "lstSwapTo", pair[1]);
        editor.findChild<QPushButton*>("btnAddSwap")->click();
        return true;
    }
    if (step == "backspace") {
        QTest::keyClick(editor.findChild<QLineEdit*>("edtTemplate"), Qt::Key_Backspace);
        return true;
    }
    if (step.startsWith("text:")) {
        // The part before the first '=' names the line edit and the rest is the text, so the text
        // itself may contain '='. For example, "edtSeparator= (" sets edtSeparator to " (".
        auto* edit = editor.findChild<QLineEdit*>(argument.section('=', 0, 0));
        if (edit)
            edit->setText(argument.section('=', 1));
        // The pointer converts to bool, so a missing line edit fails the step.
        return edit;
    }
    if (step.startsWith("click:")) {
        auto* button = editor.findChild<QPushButton*>(argument);
        if (button)
            button->click();
        return button;
    }
    if (step.startsWith("base:")) {
        // The data rows use index 1 to start with ".\" and index 3 to start in the home folder.
        editor.findChild<QComboBox*>("cmbStartFrom")->setCurrentIndex(argument.toInt());
        return true;
    }
    // An unknown kind of step fails the row, which keeps typos in the data from passing silently.
    return false;
}

} // namespace

class TestGuidedEditor : public QObject {
    Q_OBJECT
private slots:
    void buildsTheTemplate_data() {
        QTest::addColumn<TemplateSection>("section");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("stored");
        const QString home = QDir::homePath() + "/";
        // With no separator typed, Rename joins fields with " - ".
        QTest::newRow("rename: fields joined by the separator")
            << TemplateSection::Rename << "" << QStringList{"field:#Art", "field:#Tit"}
            << "#Art - #Tit";
        // Backspace removes "#Tit" as a whole. "#Alb" is then joined with the "_" typed earlier.
        QTest::newRow("rename: backspace takes the last field back")
            << TemplateSection::Rename << ""
            << QStringList{"field:#Art", "text:edtSeparator=_", "field:#Tit", "backspace",
                           "field:#Alb"}
            << "#Art_#Alb";
        // The separator " (" opens a bracket that is never closed; on OK a ")" is added, giving
        // "#Art (#Yea)".
        QTest::newRow("rename: an open bracket is closed on OK")
            << TemplateSection::Rename << ""
            << QStringList{"field:#Art", "text:edtSeparator= (", "field:#Yea"} << "#Art (#Yea)";
        // In GenerateTag, fields are joined by "|", a folder adds "\", and the excluded text is
        // stored in double quotes at the end.
        QTest::newRow("generate: universal separators, a folder, excluded text")
            << TemplateSection::GenerateTag << ""
            << QStringList{"field:#Art", "click:btnAddFolder", "field:#Alb", "text:edtExclude=CD1",
                           "field:#Tit"}
            << "#Art\\#Alb|#Tit\"CD1\"";
        // The starting text is kept, and the picked field is appended after "|".
        QTest::newRow("extract: an existing template goes on")
            << TemplateSection::Extract << "#Tra" << QStringList{"field:#Nil"} << "#Tra|#Nil";
        // Each swap pair is stored as "X & Y;" after the pairs already present.
        QTest::newRow("swap: pairs, each closed by \";\"")
            << TemplateSection::Swap << "#Art & #Tit;" << QStringList{"swap:#Alb>#Com"}
            << "#Art & #Tit;#Alb & #Com;";
        // Restructure starts from the volume root "\"; btnNewFolder closes the current folder with
        // "\". Worked: "\" + "#Art - #Yea" + "\" + "#Alb" + "\".
        QTest::newRow("restructure: fields below the volume root")
            << TemplateSection::Restructure << ""
            << QStringList{"field:#Art", "field:#Yea", "click:btnNewFolder", "field:#Alb"}
            << "\\#Art - #Yea\\#Alb\\";
        // Base 1 replaces the leading root "\" with ".\".
        QTest::newRow("restructure: below the open folder")
            << TemplateSection::Restructure << "\\#Art\\" << QStringList{"base:1"} << ".\\#Art\\";
        // Base 3 puts the home path, with a trailing "/", in front of a template that has no
        // leading root.
        QTest::newRow("restructure: a selected folder starts at home")
            << TemplateSection::Restructure << "#Gen\\" << QStringList{"base:3"} << home + "#Gen\\";
        // In Restructure, backspace removes the last folder "#Alb\" as a whole.
        QTest::newRow("restructure: backspace removes the current folder")
            << TemplateSection::Restructure << ".\\#Art\\#Alb\\" << QStringList{"backspace"}
            << ".\\#Art\\";
    }
    void buildsTheTemplate() {
        QFETCH(TemplateSection, section);
        QFETCH(QString, start);
        QFETCH(QStringList, steps);
        QFETCH(QString, stored);
        operations::TemplateEditorContext context;
        TFormUserFriendlyEditor editor(section, "", start, context);
        // The editor is shown so that accept() can hide it. result() and the visibility checks in
        // the next test depend on this.
        editor.show();
        for (const QString& step : steps)
            QVERIFY2(play(editor, step), qPrintable(step));
        editor.accept();
        // An empty problem() means accept() found nothing to refuse.
        QCOMPARE(editor.problem(), QString());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(editor.templateText(), stored);
    }

    // A new Restructure template starts as "\". Accepting that alone is refused: the dialog stays
    // open and a problem is set. Once a field is added, accept() closes it.
    void theVolumeRootAloneIsRefused() {
        operations::TemplateEditorContext context;
        TFormUserFriendlyEditor editor(TemplateSection::Restructure, "", "", context);
        editor.show();
        QCOMPARE(editor.findChild<QLineEdit*>("edtTemplate")->text(), QString("\\"));
        editor.accept();
        QVERIFY(editor.isVisible());
        QVERIFY(!editor.problem().isEmpty());
        QVERIFY(play(editor, "field:#Art"));
        editor.accept();
        QVERIFY(!editor.isVisible());
    }

    // btnAddSwap is enabled only when the two lists hold different fields. Picking the same code
    // in both leaves it disabled.
    void swapNeedsTwoDifferentFields() {
        operations::TemplateEditorContext context;
        TFormUserFriendlyEditor editor(TemplateSection::Swap, "", "", context);
        pickField(editor, "lstSwapFrom", "#Art");
        pickField(editor, "lstSwapTo", "#Art");
        QVERIFY(!editor.findChild<QPushButton*>("btnAddSwap")->isEnabled());
        pickField(editor, "lstSwapTo", "#Tit");
        QVERIFY(editor.findChild<QPushButton*>("btnAddSwap")->isEnabled());
    }
};

QTEST_MAIN(TestGuidedEditor)
#include "tst_templateguidededitor.moc"
