// The finder window as a user drives it, with a prompter that answers without boxes.
#include "testsupport.h"

#include "duplicates/ui/formfd.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>

using duplicates::TFormFD;

namespace {

// FakePrompter stands in for dialogs: it records every question and message, answers confirm with
// `answer`, and returns `folder` from chooseFolder.
class FakePrompter : public duplicates::TFinderPrompter {
public:
    bool answer = true;
    QString folder;
    QStringList questions;
    QStringList messages;
    bool confirm(const QString& question) override {
        questions << question;
        return answer;
    }
    void inform(const QString& text) override { messages << text; }
    void showProblems(const QString& intro, const QStringList& lines) override {
        // The intro and lines are joined into one entry, so the number of messages equals the
        // number of calls.
        messages << intro + lines.join(QLatin1Char(','));
    }
    QString chooseFolder(const QString&) override { return folder; }
};

// Writes a 128-byte ID3v1 block: "TAG" at offset 0 and the title from offset 3, with the rest
// zero; tests later read bytes from offset 3 to tell which file is on disk.
void writeId3v1File(const QString& path, const QByteArray& title) {
    QByteArray bytes(128, '\0');
    bytes.replace(0, 3, "TAG");
    bytes.replace(3, title.size(), title);
    QVERIFY(writeBytes(path, bytes));
}

/// Finds the groups of `folder` with the window's defaults (file name, 80 %).
void findGroups(TFormFD& window, const QString& folder) {
    window.setFolder(folder);
    // Finding runs without blocking, so the result is polled for up to ten seconds until the
    // window reports Collected.
    window.pressFind();
    QTRY_COMPARE_WITH_TIMEOUT(window.phase(), TFormFD::Phase::Collected, 10000);
}

} // namespace

class TstFormFD : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Test mode and a settings path inside m_settings keep the window's saved settings out of
        // the user's real locations, and each run starts from empty settings.
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
    }

    void moveOntoATakenNameKeepsBoth() {
        QTemporaryDir dir;
        // The first two names differ only in punctuation, so they form one group; Other.mp3 stays
        // out, and target already holds the name the moved file would take.
        writeId3v1File(dir.filePath("music/Queen - Bohemian Rhapsody.mp3"), "a");
        writeId3v1File(dir.filePath("music/b/Queen (Bohemian Rhapsody).mp3"), "b");
        writeId3v1File(dir.filePath("music/Other.mp3"), "c");
        writeId3v1File(dir.filePath("target/Queen (Bohemian Rhapsody).mp3"), "taken");
        FakePrompter prompter;
        prompter.folder = dir.filePath("target");
        TFormFD window(prompter, nullptr);
        findGroups(window, dir.filePath("music"));
        QCOMPARE(window.model().groupPaths().size(), 1);
        const QModelIndex head = window.model().index(0, 0);
        // Only the group's child is checked; that is the file in music/b, because the head is the
        // one left afterwards.
        window.model().setChecked(window.model().index(0, 0, head), true);
        QSignalSpy relocated(&window, &TFormFD::filesRelocated);
        window.moveChecked();
        // The title bytes at offset 3 still read "taken", so the existing file was kept and the
        // moved one got the " (1)" suffix.
        QCOMPARE(fileBytes(dir.filePath("target/Queen (Bohemian Rhapsody).mp3")).mid(3, 5),
                 QByteArray("taken"));
        QVERIFY(QFileInfo::exists(dir.filePath("target/Queen (Bohemian Rhapsody) (1).mp3")));
        // One move of checked files emits filesRelocated once.
        QCOMPARE(relocated.size(), 1);
        // The moved file leaves the group, so only the head remains.
        QCOMPARE(window.model().groupPaths(),
                 QList<QStringList>{{dir.filePath("music/Queen - Bohemian Rhapsody.mp3")}});
    }

    void renameKeepsTheExtensionAndRefusesSlash_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("new name") << "Renamed"
                                  << "Renamed";
        // "a/b" is refused: the head keeps its old name "ab cd", and the refusal is reported as
        // one message.
        QTest::newRow("slash refused") << "a/b"
                                       << "ab cd";
    }
    void renameKeepsTheExtensionAndRefusesSlash() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        writeId3v1File(dir.filePath("ab cd.mp3"), "a");
        writeId3v1File(dir.filePath("sub/ab-cd.mp3"), "b");
        FakePrompter prompter;
        TFormFD window(prompter, nullptr);
        findGroups(window, dir.path());
        const QModelIndex head = window.model().index(0, 0);
        // Editing the head's text renames the file on disk; the prompter is asked to confirm
        // exactly once in both rows.
        window.model().setData(head, typed, Qt::EditRole);
        QCOMPARE(prompter.questions.size(), 1);
        QCOMPARE(window.model().index(0, 0).data().toString(), shown);
        QCOMPARE(QFileInfo::exists(dir.filePath(shown + ".mp3")), true);
        QCOMPARE(prompter.messages.size(), shown == typed ? 0 : 1);
    }

    void deleteAsksNamingGroupsThatLoseEveryCopy() {
        QTemporaryDir dir;
        writeId3v1File(dir.filePath("ab cd.mp3"), "a");
        writeId3v1File(dir.filePath("sub/ab-cd.mp3"), "b");
        FakePrompter prompter;
        // Declining the confirmation must leave every file in place.
        prompter.answer = false;
        TFormFD window(prompter, nullptr);
        findGroups(window, dir.path());
        // With both copies checked, the group loses every copy, so the question must name its head
        // path.
        window.model().setAllChecked(true);
        window.deleteChecked();
        QCOMPARE(prompter.questions.size(), 1);
        QVERIFY(prompter.questions.first().contains(dir.filePath("ab cd.mp3")));
        QVERIFY(QFileInfo::exists(dir.filePath("sub/ab-cd.mp3")));
    }

private:
    // Holds the redirected settings folder for as long as the test object lives.
    QTemporaryDir m_settings;
};

QTEST_MAIN(TstFormFD)
#include "tst_formfd.moc"
