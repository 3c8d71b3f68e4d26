// What the template editors accept, store and complete before a template is kept.
#include "operations/templatecheck.h"

#include <QTest>

using operations::TemplateCheck;
using operations::TemplateSection;

// Registering these types lets QTest data columns and QFETCH carry them.
Q_DECLARE_METATYPE(TemplateSection)
Q_DECLARE_METATYPE(TemplateCheck::Problem)

class TestTemplateCheck : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the editor section, the typed text, the problem checkTemplate must report and
    // the offending code, which stays empty when there is none.
    void check_data() {
        QTest::addColumn<TemplateSection>("section");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TemplateCheck::Problem>("problem");
        QTest::addColumn<QString>("code");
        const auto R = TemplateSection::Restructure;
        const auto N = TemplateSection::Rename;
        // "#tit" in lower case passes, which shows codes are matched without regard to case.
        QTest::newRow("rename with a title") << N << "#Art - #tit" << TemplateCheck::None << "";
        // Folder templates refuse the title code, and the code is reported as it was written.
        QTest::newRow("folders may not use the title")
            << R << "#Art\\#Tit\\" << TemplateCheck::InvalidVariable << "#Tit";
        QTest::newRow("folders use artist and album, any case")
            << R << ".\\#ART\\#alb\\" << TemplateCheck::None << "";
        // An unknown code is named in the result so the editor can point at it.
        QTest::newRow("an unknown code")
            << N << "#Art #Xyz" << TemplateCheck::InvalidVariable << "#Xyz";
        // A lone "#" at the end counts as an invalid variable, reported as the code "#".
        QTest::newRow("a hash at the end")
            << N << "Track #" << TemplateCheck::InvalidVariable << "#";
        // A shortened code is not taken as a prefix of a real one; "#Ar" is reported whole.
        QTest::newRow("a code cut short") << N << "#Ar" << TemplateCheck::InvalidVariable << "#Ar";
        QTest::newRow("swap of two fields")
            << TemplateSection::Swap << "#Art & #Tit;" << TemplateCheck::None << "";
        // A folder template made only of the volume root is refused. Blanks around it do not
        // change that.
        QTest::newRow("the volume root alone") << R << "\\" << TemplateCheck::VolumeRootOnly << "";
        QTest::newRow("the volume root with blanks")
            << R << " \\ " << TemplateCheck::VolumeRootOnly << "";
        // Unlike the bare root, the open folder or an absolute folder on its own is accepted even
        // though it holds no variable.
        QTest::newRow("the open folder alone stays valid")
            << R << ".\\" << TemplateCheck::None << "";
        QTest::newRow("a chosen folder alone stays valid")
            << R << "/home/me/Music/" << TemplateCheck::None << "";
        QTest::newRow("below the volume root") << R << "\\#Art\\" << TemplateCheck::None << "";
        // Empty text has its own problem value, distinct from an invalid variable.
        QTest::newRow("empty") << N << "" << TemplateCheck::Empty << "";
        // A line break is reported as LineBreak even though both codes around it are valid.
        QTest::newRow("a line break") << N << "#Art\n#Tit" << TemplateCheck::LineBreak << "";
    }
    void check() {
        QFETCH(TemplateSection, section);
        QFETCH(QString, text);
        QFETCH(TemplateCheck::Problem, problem);
        QFETCH(QString, code);
        const TemplateCheck check = operations::checkTemplate(section, text);
        QCOMPARE(check.problem, problem);
        QCOMPARE(check.code, code);
    }

    // For Restructure, storedTemplateText appends a backslash only when one is missing, so a text
    // is never doubled. Rename text is stored unchanged.
    void folderTemplatesAreStoredWithATrailingBackslash() {
        QCOMPARE(operations::storedTemplateText(TemplateSection::Restructure, "#Art"),
                 QString("#Art\\"));
        QCOMPARE(operations::storedTemplateText(TemplateSection::Restructure, "#Art\\"),
                 QString("#Art\\"));
        QCOMPARE(operations::storedTemplateText(TemplateSection::Rename, "#Art"), QString("#Art"));
    }

    void completeBrackets_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("completed");
        QTest::newRow("balanced") << "(#Yea) [#Alb]"
                                  << "(#Yea) [#Alb]";
        // Missing closers are appended at the end, and missing openers are put at the start.
        QTest::newRow("an open round bracket") << "#Art (#Yea"
                                               << "#Art (#Yea)";
        QTest::newRow("a closing square bracket") << "#Alb] #Tit"
                                                  << "[#Alb] #Tit";
        // Closers are appended innermost first, "]" before ")", so the result nests properly.
        QTest::newRow("two kinds open, closed nested") << "(#Yea [#Alb"
                                                       << "(#Yea [#Alb])";
        // Openers are prepended so that the bracket closed first ends up innermost: "([" for "]"
        // followed by ")".
        QTest::newRow("two kinds closed, opened nested") << "#Alb] #Tit)"
                                                         << "([#Alb] #Tit)";
        // One opener and one closer of different kinds count as balanced, so nothing is added.
        QTest::newRow("mixed kinds with equal totals stay") << "(#Yea]"
                                                            << "(#Yea]";
        // Two openers against one closer make closers the short side. Only closers are added, two
        // ")" for the unclosed round brackets, and the stray "]" gets no "[".
        QTest::newRow("only the short side is completed") << "(( #Art ]"
                                                          << "(( #Art ]))";
    }
    void completeBrackets() {
        QFETCH(QString, text);
        QFETCH(QString, completed);
        QCOMPARE(operations::completeBrackets(text), completed);
    }

    // Joining the codes with commas makes the comparison check both the set of variables offered
    // and their order.
    void editorsOfferTheirOperationsVariables_data() {
        QTest::addColumn<TemplateSection>("section");
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("codes");
        // The editor kind travels through the table as an int and is cast back when the variables
        // are requested.
        const int guided = int(operations::TemplateEditor::Guided);
        const int expert = int(operations::TemplateEditor::Expert);
        // The folder list has no #Tit, which matches checkTemplate refusing the title in folder
        // templates.
        QTest::newRow("restructure")
            << TemplateSection::Restructure << expert
            << "#Art,#Alb,#Gen,#Yea,#Moo,#Ban,#Con,#Sit,#Tem,#Lan,#Bps,#Ext";
        // Only here do #Rem and #Any appear at the end. #Any stands for text that is read but not
        // stored.
        QTest::newRow("generate, guided, reads any text")
            << TemplateSection::GenerateTag << guided
            << "#Art,#Tit,#Alb,#Yea,#Com,#Gen,#Tra,#Con,#Lan,#Ban,#Sub,#Bpm,#Rem,#Any";
        // This list equals the guided generate list without #Rem and #Any.
        QTest::newRow("extract, expert, as rename")
            << TemplateSection::Extract << expert
            << "#Art,#Tit,#Alb,#Yea,#Com,#Gen,#Tra,#Con,#Lan,#Ban,#Sub,#Bpm";
        QTest::newRow("swap") << TemplateSection::Swap << guided
                              << "#Art,#Tit,#Alb,#Com,#Con,#Ban,#Sub,#Rem";
    }
    void editorsOfferTheirOperationsVariables() {
        QFETCH(TemplateSection, section);
        QFETCH(int, editor);
        QFETCH(QString, codes);
        QStringList offered;
        // variableCode turns each offered TVN into the code text compared below.
        for (operations::TVN variable :
             operations::offeredVariables(section, operations::TemplateEditor(editor)))
            offered << operations::variableCode(variable);
        QCOMPARE(offered.join(','), codes);
    }
};

// QTEST_MAIN creates the application object that Qt's test library picks from the linked modules,
// unlike the GUI-less main used for the store and clipboard tests.
QTEST_MAIN(TestTemplateCheck)
#include "tst_templatecheck.moc"
