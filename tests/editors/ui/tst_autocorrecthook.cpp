// Auto-correct in real boxes: typed text only, focus leave, one undo step.
#include "editors/ui/autocorrecthook.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace editors;

namespace {

// "teh" is a Word entry and is replaced only once the word ends. "c" is a Character entry and is
// replaced as soon as it is typed, which is why "tehx" stays as it is and "abc" becomes "ab(c)".
operations::TAutoCorrectList sampleList() {
    operations::TAutoCorrectList list;
    list.add({"teh", "the", operations::AutoCorrectEntry::Word});
    list.add({"c", "(c)", operations::AutoCorrectEntry::Character});
    return list;
}

// A combo's editor is a QLineEdit, so it takes the first branch; only the plain edit reaches the
// cast below.
QString textOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    return qobject_cast<QPlainTextEdit*>(box)->toPlainText();
}

} // namespace

class TestAutoCorrectHook : public QObject {
    Q_OBJECT
    QWidget* m_form = nullptr;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QComboBox* m_combo = nullptr;
    QLineEdit* m_other = nullptr;
    operations::TAutoCorrectList m_list = sampleList();
    // The hook's lambda reads this flag on each check, so setting it inside a test takes effect
    // without rebuilding the hook.
    bool m_enabled = true;
    TAutoCorrectHook* m_hook = nullptr;

    // The "combo" row sends keys to the combo's line edit, because that is where typed text lands.
    QWidget* box(const QString& name) {
        return name == "line"    ? static_cast<QWidget*>(m_line)
               : name == "plain" ? static_cast<QWidget*>(m_plain)
                                 : m_combo->lineEdit();
    }

private slots:
    // Builds a fresh form for every test. The boxes are added before HookAutoCorrect is called on
    // the form. The hook is a child of the form, so cleanup deletes it along with the form.
    void init() {
        m_form = new QWidget;
        auto* layout = new QVBoxLayout(m_form);
        layout->addWidget(m_line = new QLineEdit);
        layout->addWidget(m_plain = new QPlainTextEdit);
        layout->addWidget(m_combo = new QComboBox);
        m_combo->setEditable(true);
        layout->addWidget(m_other = new QLineEdit);
        m_hook = new TAutoCorrectHook(
            m_list, [this] { return m_enabled; }, m_form);
        m_hook->HookAutoCorrect(m_form);
        m_form->show();
        // Waiting until the window is shown lets focus changes and key events reach the boxes.
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }
    void cleanup() { delete m_form; }

    void typing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("result");
        for (const char* name : {"line", "plain", "combo"}) {
            const QByteArray prefix = QByteArray(name) + ": ";
            QTest::newRow(prefix + "word") << name << "a teh b"
                                           << "a the b";
            QTest::newRow(prefix + "longer word") << name << "tehx "
                                                  << "tehx ";
            QTest::newRow(prefix + "character") << name << "abc"
                                                << "ab(c)";
        }
        QTest::newRow("plain: line break") << "plain"
                                           << "teh\n"
                                           << "the\n";
    }
    void typing() {
        QFETCH(QString, name);
        QFETCH(QString, keys);
        QFETCH(QString, result);
        QWidget* target = box(name);
        target->setFocus();
        // Sends one key at a time and processes events after each, so a correction triggered by
        // one key lands before the next key arrives.
        for (QChar key : keys) {
            if (key == '\n')
                QTest::keyClick(target, Qt::Key_Return);
            else
                QTest::keyClicks(target, QString(key));
            QCoreApplication::processEvents();
        }
        QCOMPARE(textOf(target), result);
    }

    // After "c" has become "(c)", Backspace removes only the ")". Home, End and Shift insert
    // nothing, so the remaining "c" is not corrected again.
    void keysThatInsertNothingChangeNothing() {
        m_line->setFocus();
        QTest::keyClicks(m_line, "c");
        QCoreApplication::processEvents();
        QCOMPARE(m_line->text(), QStringLiteral("(c)"));
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Home, Qt::Key_End, Qt::Key_Shift}) {
            QTest::keyClick(m_line, key);
            QCoreApplication::processEvents();
        }
        QCOMPARE(m_line->text(), QStringLiteral("(c"));
    }

    void leavingCorrectsOnlyAtAWordEnd_data() {
        QTest::addColumn<int>("caretFromEnd");
        QTest::addColumn<QString>("result");
        QTest::newRow("at the end") << 0 << "the";
        QTest::newRow("inside teh|x") << 1 << "tehx";
    }
    // Moving focus to the other box corrects the word only when the caret sits at a word end. With
    // the caret in "teh|x", "tehx" stays as typed.
    void leavingCorrectsOnlyAtAWordEnd() {
        QFETCH(int, caretFromEnd);
        QFETCH(QString, result);
        m_line->setFocus();
        QTest::keyClicks(m_line, caretFromEnd ? "tehx" : "teh");
        QCoreApplication::processEvents();
        m_line->setCursorPosition(m_line->text().size() - caretFromEnd);
        m_other->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(m_line->text(), result);
    }

    void ctrlZTakesTheCorrectionBack_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("line") << "line";
        QTest::newRow("plain") << "plain";
    }
    // One Ctrl+Z must undo the whole replacement as a single step, bringing back "teh" while
    // keeping the space that was typed.
    void ctrlZTakesTheCorrectionBack() {
        QFETCH(QString, name);
        QWidget* target = box(name);
        target->setFocus();
        QTest::keyClicks(target, "x teh ");
        QCoreApplication::processEvents();
        QCOMPARE(textOf(target), QStringLiteral("x the "));
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(textOf(target), QStringLiteral("x teh "));
    }

    // With the flag off, "teh " passes through even though the list would correct it.
    void switchedOffDoesNothing() {
        m_enabled = false;
        m_line->setFocus();
        QTest::keyClicks(m_line, "teh ");
        QCoreApplication::processEvents();
        QCOMPARE(m_line->text(), QStringLiteral("teh "));
    }
};

// QTEST_MAIN creates a full application object here because the tests build real widgets.
QTEST_MAIN(TestAutoCorrectHook)
#include "tst_autocorrecthook.moc"
