/*
 * Exercises app::TCommandSet and its command table: command uniqueness and placement, shortcuts,
 * enabling and visibility for given CommandState values, and how toolbar buttons and double clicks
 * route to editor commands. It also covers the change warning, the tag-mode radio items, menus and
 * toolbars, the track counter, the rename field's filename rules and the genre drop-down. Most
 * tests build a Fixture whose handlers only record the names of the commands that ran, so a test
 * can compare which command a trigger reached. States start from oneMp3Selected and change only
 * the fields a row is about.
 */
#include "app/commandset.h"
#include "app/commandtable.h"
#include "app/commandwidgets.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <memory>

using app::CommandState;
using app::FileKind;

// Registers both types so they can serve as data-table columns read back with QFETCH.
Q_DECLARE_METATYPE(app::CommandState)
Q_DECLARE_METATYPE(app::FileKind)

namespace {

/// Answers the change warning without showing anything and counts the questions.
class FakeWarning : public app::ChangeWarning {
public:
    // Reply returned by every ask(); tests replace it between triggers. As
    // changeWarningAsksOncePerCommand shows, {true, true} switches the warning off.
    Answer answer{true, false};
    // How many times the command set asked; tests use it to prove there is one question per
    // command.
    int asked = 0;
    Answer ask() override {
        ++asked;
        return answer;
    }
};

/// A window with the command set and a handler on every command that takes one, except
/// those named (work not built yet).
struct Fixture {
    // Built before commands, which receives its address, and destroyed after it, because members
    // are destroyed in reverse order.
    QMainWindow window;
    // Declared before commands so the object exists when the next line hands over its ownership;
    // the raw pointer lets tests set the answer and read the count afterwards.
    FakeWarning* warning = new FakeWarning;
    app::TCommandSet commands{&window, std::unique_ptr<app::ChangeWarning>(warning)};
    // Names of the commands whose handlers ran, in the order they ran.
    QStringList ran;

    explicit Fixture(const QStringList& withoutHandler = {}) {
        for (const app::CommandSpec& spec : app::commandTable()) {
            const QString name = QLatin1String(spec.name);
            // BuiltIn commands get no handler here. Names listed in withoutHandler are left
            // without one to mimic editors that are not built yet, which leaves those commands
            // disabled.
            if (!(spec.flags & app::BuiltIn) && !withoutHandler.contains(name))
                commands.setHandler(name, [this, name] { ran.append(name); });
        }
    }
};

// The four format editors, left without handlers in rows where the common editor has to stand in.
const QStringList kFormatEditors = {"EditID3v1", "EditID3v2", "EditOgg", "EditWma"};

/// One MP3 file of a three-file folder selected and focused.
CommandState oneMp3Selected() {
    // A folder of three rows with a file in the first row, one row selected and focused as MPEG;
    // every other field keeps CommandState's default.
    CommandState state;
    state.folderOpen = true;
    state.rows = 3;
    state.firstRowHasFile = true;
    state.selectedRows = 1;
    state.focused = FileKind::Mpeg;
    return state;
}

} // namespace

class TestCommandSet : public QObject {
    Q_OBJECT
private slots:
    void everyCommandHasAUniqueNameAndAPlace() {
        // Command names must be unique. Each command needs a menu path, a toolbar or the
        // template-menu flag, and *spec.menuPath is false only for an empty path. Per-file step
        // names must not clash with command names either.
        QSet<QString> names;
        for (const app::CommandSpec& spec : app::commandTable()) {
            const QString name = QLatin1String(spec.name);
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            QVERIFY2(*spec.menuPath || spec.toolBar != app::ToolBarId::None ||
                         (spec.flags & app::InTemplateMenu),
                     qPrintable(name));
        }
        for (const app::PerFileStep& step : app::perFileSteps())
            QVERIFY2(!names.contains(QLatin1String(step.name)), step.name);
    }

    void removedFeaturesAreAbsent_data() {
        QTest::addColumn<QString>("word");
        // Matched as case-insensitive substrings of names and captions, so "Normali" catches any
        // word that starts with it.
        for (const char* word : {"Burn", "Rip", "Encode", "Convert", "Normali", "StreamWeaver",
                                 "Cutter", "Recorder", "Volume", "broken header"})
            QTest::newRow(word) << QString::fromLatin1(word);
    }
    void removedFeaturesAreAbsent() {
        QFETCH(QString, word);
        for (const app::CommandSpec& spec : app::commandTable()) {
            QVERIFY2(!QString::fromLatin1(spec.name).contains(word, Qt::CaseInsensitive),
                     spec.name);
            QVERIFY2(!QString::fromUtf8(spec.caption).contains(word, Qt::CaseInsensitive),
                     spec.caption);
        }
    }

    void shortcutsAreValidAndUnique() {
        QMainWindow window;
        // Built without a Fixture, so no handler is set; shortcuts do not depend on handlers.
        app::TCommandSet commands(&window);
        QHash<QKeySequence, QString> owners;
        for (const app::CommandSpec& spec : app::commandTable()) {
            // Only commands with a shortcut string are checked. The string must parse to a
            // non-empty key sequence, and the hash names the earlier owner when two commands share
            // keys.
            if (!*spec.shortcut)
                continue;
            const QKeySequence keys = commands.action(QLatin1String(spec.name))->shortcut();
            QVERIFY2(!keys.isEmpty(), spec.shortcut);
            QVERIFY2(!owners.contains(keys), qPrintable(owners.value(keys) + " and " + spec.name));
            owners.insert(keys, QLatin1String(spec.name));
        }
    }

    void enabling_data() {
        QTest::addColumn<CommandState>("state");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");

        // No selection and nothing focused, but still an open folder of three rows.
        CommandState none = oneMp3Selected();
        none.selectedRows = 0;
        none.focused = FileKind::None;
        QTest::newRow("no selection: per-file off") << none << "UnderscoreToSpace" << false << true;
        QTest::newRow("no selection: select all on") << none << "SelectAll" << true << true;
        QTest::newRow("no selection: copy tag off") << none << "ActionCopyTag" << false << true;

        const CommandState one = oneMp3Selected();
        QTest::newRow("selection: per-file on") << one << "UnderscoreToSpace" << true << true;
        QTest::newRow("selection: copy tag on") << one << "ActionCopyTag" << true << true;
        QTest::newRow("selection: paste without tag") << one << "ActionPasteTag" << false << true;
        QTest::newRow("selection: nothing to undo") << one << "Undo" << false << true;
        QTest::newRow("selection: stop off") << one << "ActStopBrowse" << false << true;

        // A single row with no file in it turns find off even though a folder is open.
        CommandState info = none;
        info.rows = 1;
        info.firstRowHasFile = false;
        QTest::newRow("information row: find off") << info << "ActFind" << false << true;

        // Scanning turns stop on and refresh off, but per-file commands stay usable.
        CommandState scanning = one;
        scanning.scanning = true;
        QTest::newRow("scanning: stop on") << scanning << "ActStopBrowse" << true << true;
        QTest::newRow("scanning: refresh off") << scanning << "ActRefresh" << false << true;
        QTest::newRow("scanning: per-file on") << scanning << "UnderscoreToSpace" << true << true;

        // On the search page, close and refresh are off while per-file commands such as revert
        // still work.
        CommandState search = one;
        search.page = CommandState::Page::Search;
        QTest::newRow("search page: per-file on") << search << "ActRevert" << true << true;
        QTest::newRow("search page: close off") << search << "FileClose" << false << true;
        QTest::newRow("search page: refresh off") << search << "ActRefresh" << false << true;

        // Saving a playlist follows playlistModified; the row before the flag is set expects it
        // off.
        CommandState playlist = none;
        playlist.playlistMode = true;
        QTest::newRow("playlist unmodified: save off")
            << playlist << "SaveChanges" << false << true;
        playlist.playlistModified = true;
        QTest::newRow("playlist modified: save on") << playlist << "SaveChanges" << true << true;

        // Two rows of different kinds: the format editors and copy tag go off, while the common
        // tag editor stays on.
        CommandState mixed = one;
        mixed.selectedRows = 2;
        mixed.selectionOneKind = false;
        QTest::newRow("mp3 and ogg: ID3v1 editor off") << mixed << "EditID3v1" << false << true;
        QTest::newRow("mp3 and ogg: tags editor on") << mixed << "EditCommon" << true << true;
        QTest::newRow("mp3 and ogg: copy tag off") << mixed << "ActionCopyTag" << false << true;
        QTest::newRow("mp3: Ogg/WMA editor off") << one << "ActTagCaseEdit" << false << true;

        CommandState ogg = one;
        ogg.focused = FileKind::Ogg;
        QTest::newRow("ogg: Ogg editor on") << ogg << "EditOgg" << true << true;
        QTest::newRow("ogg: ID3v2 editor off") << ogg << "EditID3v2" << false << true;
        QTest::newRow("ogg: Ogg/WMA editor on") << ogg << "ActTagCaseEdit" << true << true;
        QTest::newRow("mp3 and ogg: Ogg/WMA editor off")
            << mixed << "ActTagCaseEdit" << false << true;
        // Switching Ogg support off hides the Ogg editor instead of only disabling it.
        ogg.oggEnabled = false;
        QTest::newRow("ogg switched off: Ogg editor hidden") << ogg << "EditOgg" << false << false;

        // Common mode enables Edit Tag and hides both the ID3v1 editor and the version items.
        CommandState common = one;
        common.commonMode = true;
        QTest::newRow("common mode: Edit Tag on") << common << "EditTag" << true << true;
        QTest::newRow("common mode: ID3v1 editor hidden")
            << common << "EditID3v1" << false << false;
        QTest::newRow("common mode: version items hidden")
            << common << "VersionID3v1" << false << false;

        // For WAV, tag generation is off and APE removal is hidden.
        CommandState wav = one;
        wav.focused = FileKind::Wav;
        QTest::newRow("wav: generate tag off") << wav << "ActGenerateTag" << false << true;
        QTest::newRow("wav: APE removal hidden") << wav << "APERemove" << false << false;

        // While saving, open and save are both off, even with pending changes.
        CommandState saving = one;
        saving.saving = true;
        saving.hasChanges = true;
        QTest::newRow("saving: open off") << saving << "FileOpen" << false << true;
        QTest::newRow("saving: save off") << saving << "SaveChanges" << false << true;
    }
    void enabling() {
        QFETCH(CommandState, state);
        QFETCH(QString, command);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        // Each row gets a fresh Fixture that gives every non-built-in command a handler, so only
        // the state decides enabling and visibility.
        Fixture f;
        f.commands.updateEnabling(state);
        QCOMPARE(f.commands.action(command)->isEnabled(), enabled);
        QCOMPARE(f.commands.action(command)->isVisible(), visible);
    }

    void commandWithoutHandlerStaysDisabled() {
        // No Fixture here, so no command has a handler.
        QMainWindow window;
        app::TCommandSet commands(&window);
        commands.updateEnabling(oneMp3Selected());
        QAction* automatic = commands.action(QStringLiteral("ActAutomatic"));
        // Without a handler the action stays off even though the state would allow it, and its
        // tooltip says why.
        QVERIFY(!automatic->isEnabled());
        QVERIFY(automatic->toolTip().contains(QLatin1String("not available yet")));

        int runs = 0;
        // Setting a handler enables the action at once, with no further updateEnabling call, and
        // removes the notice from the tooltip.
        commands.setHandler(QStringLiteral("ActAutomatic"), [&runs] { ++runs; });
        QVERIFY(automatic->isEnabled());
        QVERIFY(!automatic->toolTip().contains(QLatin1String("not available yet")));
        automatic->trigger();
        QCOMPARE(runs, 1);

        // An empty handler counts as none and disables the action again.
        commands.setHandler(QStringLiteral("ActAutomatic"), {});
        QVERIFY(!automatic->isEnabled());
    }

    void toolBarButtonsRoute_data() {
        QTest::addColumn<CommandState>("state");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("expected");

        CommandState id3v1 = oneMp3Selected();
        // With the ID3v1 view shown, the edit button goes to the ID3v1 editor.
        id3v1.displayedVersion = 1;
        QTest::newRow("edit, ID3v1 shown") << id3v1 << "EditTagButton" << QStringList{"EditID3v1"};
        CommandState wma = oneMp3Selected();
        wma.focused = FileKind::Wma;
        QTest::newRow("edit, WMA") << wma << "EditTagButton" << QStringList{"EditWma"};
        CommandState mixed = oneMp3Selected();
        mixed.selectedRows = 2;
        mixed.selectionOneKind = false;
        QTest::newRow("edit, two kinds") << mixed << "EditTagButton" << QStringList{"EditCommon"};
        // With the state's default displayed version, the remove button runs both ID3 removals,
        // ID3v1 first.
        QTest::newRow("remove, mixed view")
            << oneMp3Selected() << "RemoveTagButton" << QStringList{"ID31Remove", "ID32Remove"};
        CommandState common = oneMp3Selected();
        common.commonMode = true;
        QTest::newRow("remove, common mode")
            << common << "RemoveTagButton" << QStringList{"TagRemove"};
    }
    void toolBarButtonsRoute() {
        QFETCH(CommandState, state);
        QFETCH(QString, button);
        QFETCH(QStringList, expected);
        Fixture f;
        f.commands.updateEnabling(state);
        // Through the recording handlers, the trigger shows which command or commands the button
        // reached.
        f.commands.action(button)->trigger();
        QCOMPARE(f.ran, expected);
    }

    /// The common editor opens wherever the selection's format editor is not built, and
    /// the format editors take over their files as soon as they have handlers.
    void commonEditorStandsInForMissingFormatEditors_data() {
        QTest::addColumn<CommandState>("state");
        QTest::addColumn<QStringList>("withoutHandler");
        QTest::addColumn<bool>("editTagsEnabled");
        QTest::addColumn<bool>("editTagsVisible");
        QTest::addColumn<QStringList>("editButtonRuns");

        const CommandState mp3 = oneMp3Selected();
        const QStringList id3Editors = {"EditID3v1", "EditID3v2"};
        QTest::newRow("mp3, ID3 editors missing")
            << mp3 << id3Editors << true << true << QStringList{"EditCommon"};
        // Even with only the ID3v1 editor missing, the common editor takes the edit button.
        QTest::newRow("mp3, only the ID3v1 editor missing")
            << mp3 << QStringList{"EditID3v1"} << true << true << QStringList{"EditCommon"};
        // With the ID3 editors present, the common editor is off but still visible, and the button
        // reaches the ID3v2 editor.
        QTest::newRow("mp3, ID3 editors there")
            << mp3 << QStringList{} << false << true << QStringList{"EditID3v2"};
        CommandState id3v1 = mp3;
        id3v1.displayedVersion = 1;
        QTest::newRow("mp3 shown as ID3v1, editors there")
            << id3v1 << QStringList{} << false << true << QStringList{"EditID3v1"};

        CommandState ogg = mp3;
        ogg.focused = FileKind::Ogg;
        QTest::newRow("ogg, Ogg editor missing")
            << ogg << kFormatEditors << true << true << QStringList{"EditCommon"};
        // For Ogg with its editor present, the common editor is hidden, not just disabled.
        QTest::newRow("ogg, Ogg editor there")
            << ogg << id3Editors << false << false << QStringList{"EditOgg"};
        CommandState wma = mp3;
        wma.focused = FileKind::Wma;
        QTest::newRow("wma, WMA editor missing")
            << wma << kFormatEditors << true << true << QStringList{"EditCommon"};

        CommandState twoKinds = mp3;
        twoKinds.selectedRows = 2;
        twoKinds.selectionOneKind = false;
        QTest::newRow("two kinds, editors missing")
            << twoKinds << kFormatEditors << true << true << QStringList{"EditCommon"};
        // A selection of two kinds uses the common editor whether or not the format editors exist.
        QTest::newRow("two kinds, editors there")
            << twoKinds << QStringList{} << true << true << QStringList{"EditCommon"};

        CommandState common = mp3;
        common.commonMode = true;
        QTest::newRow("common mode: Edit Tag instead")
            << common << kFormatEditors << false << false << QStringList{"EditTag"};
        CommandState wav = mp3;
        wav.focused = FileKind::Wav;
        // WAV has nothing to edit: the common editor is hidden and the button reaches no handler.
        QTest::newRow("wav: nothing to edit")
            << wav << kFormatEditors << false << false << QStringList{};
    }
    void commonEditorStandsInForMissingFormatEditors() {
        QFETCH(CommandState, state);
        QFETCH(QStringList, withoutHandler);
        Fixture f(withoutHandler);
        f.commands.updateEnabling(state);
        const QAction* editTags = f.commands.action(QStringLiteral("EditCommon"));
        QTEST(editTags->isEnabled(), "editTagsEnabled");
        QTEST(editTags->isVisible(), "editTagsVisible");
        // The remove commands exist for every format: no stand-in for them.
        QCOMPARE(f.commands.action(QStringLiteral("CommonRemove"))->isEnabled(),
                 state.selectedRows >= 2 && !state.selectionOneKind);
        // The edit button must reach exactly the commands listed for the row; an empty list means
        // no handler ran.
        f.commands.action(QStringLiteral("EditTagButton"))->trigger();
        QTEST(f.ran, "editButtonRuns");
    }

    void doubleClickEditor_data() {
        QTest::addColumn<bool>("commonMode");
        QTest::addColumn<bool>("editorsReady");
        QTest::addColumn<int>("choice");
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<int>("workVersion");
        QTest::addColumn<QString>("expected");

        using C = app::RowEditChoice;
        QTest::newRow("common mode")
            << true << true << int(C::ID3v1) << FileKind::Ogg << 2 << "EditTag";
        QTest::newRow("ID3v1 chosen")
            << false << true << int(C::ID3v1) << FileKind::Mpeg << 2 << "EditID3v1";
        QTest::newRow("ID3v2 chosen")
            << false << true << int(C::ID3v2) << FileKind::Mpeg << 1 << "EditID3v2";
        // The Displayed choice follows workVersion: 1 gives the ID3v1 editor and 2 the ID3v2 one.
        QTest::newRow("displayed, works on ID3v1")
            << false << true << int(C::Displayed) << FileKind::Mpeg << 1 << "EditID3v1";
        QTest::newRow("displayed, works on ID3v2")
            << false << true << int(C::Displayed) << FileKind::Mpeg << 2 << "EditID3v2";
        // For Ogg and WMA the ID3 choice is ignored, and the format's own editor is returned.
        QTest::newRow("ogg whatever chosen")
            << false << true << int(C::ID3v1) << FileKind::Ogg << 2 << "EditOgg";
        QTest::newRow("wma whatever chosen")
            << false << true << int(C::ID3v2) << FileKind::Wma << 2 << "EditWma";
        // With formatEditorReady false, even an explicit ID3v1 choice goes to the common editor.
        QTest::newRow("format editor missing")
            << false << false << int(C::ID3v1) << FileKind::Mpeg << 1 << "EditCommon";
    }
    void doubleClickEditor() {
        QFETCH(bool, commonMode);
        QFETCH(bool, editorsReady);
        // The choice is carried through the data table as an int and cast back to RowEditChoice
        // below.
        QFETCH(int, choice);
        QFETCH(FileKind, kind);
        QFETCH(int, workVersion);
        CommandState state = oneMp3Selected();
        state.focused = kind;
        state.commonMode = commonMode;
        state.formatEditorReady = editorsReady;
        // Called directly, with the state's focused kind and the kind argument set to the same
        // value.
        QTEST(app::rowEditCommandFor(state, app::RowEditChoice(choice), kind, workVersion),
              "expected");
    }

    void kindsOfASelection_data() {
        QTest::addColumn<QList<FileKind>>("kinds");
        QTest::addColumn<bool>("oneKind");
        // An empty selection counts as one kind, and MPEG with WAV also counts as one, while WAV
        // with WMA does not.
        QTest::newRow("nothing") << QList<FileKind>{} << true;
        QTest::newRow("mpeg and wav") << QList<FileKind>{FileKind::Mpeg, FileKind::Wav} << true;
        QTest::newRow("ogg only") << QList<FileKind>{FileKind::Ogg, FileKind::Ogg} << true;
        QTest::newRow("mpeg and ogg") << QList<FileKind>{FileKind::Mpeg, FileKind::Ogg} << false;
        QTest::newRow("wav and wma") << QList<FileKind>{FileKind::Wav, FileKind::Wma} << false;
    }
    void kindsOfASelection() {
        QFETCH(QList<FileKind>, kinds);
        QTEST(app::oneKind(kinds), "oneKind");
    }

    void changeWarningAsksOncePerCommand() {
        Fixture f;
        QList<bool> answers;
        // Calls confirmChange twice within one command to show that the second call reuses the
        // first answer instead of asking again.
        f.commands.setHandler(QStringLiteral("ActAutomatic"), [&] {
            answers << f.commands.confirmChange() << f.commands.confirmChange();
        });
        f.commands.updateEnabling(oneMp3Selected());
        QAction* automatic = f.commands.action(QStringLiteral("ActAutomatic"));

        f.warning->answer = {false, false};
        automatic->trigger();
        QCOMPARE(answers, (QList<bool>{false, false})); // a "No" is not turned into a "Yes"
        QCOMPARE(f.warning->asked, 1);

        QSignalSpy switchedOff(&f.commands, &app::TCommandSet::showChangeWarningChanged);
        // Answer {true, true} switches the warning off: the user is asked once more, the signal
        // fires once, and the next trigger asks nothing.
        f.warning->answer = {true, true};
        automatic->trigger();
        QCOMPARE(f.warning->asked, 2);
        QCOMPARE(switchedOff.size(), 1);
        QVERIFY(!f.commands.showChangeWarning());
        automatic->trigger();
        QCOMPARE(f.warning->asked, 2);
    }

    void changeWarningIsNotAskedForMenuCommands() {
        Fixture f;
        bool fromMenu = false;
        f.commands.setHandler(QStringLiteral("ActAutomatic"), [&] {
            // Records whether the command set saw this trigger as coming from a menu.
            fromMenu = f.commands.triggeredFromMenu();
            f.commands.confirmChange();
        });
        f.commands.updateEnabling(oneMp3Selected());
        QMenuBar* bar = f.window.menuBar();
        // The menus must be built and the window shown so the real Tag menu can receive a key
        // press.
        f.commands.buildMenus(bar);
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));

        QMenu* tagMenu = f.window.findChild<QMenu*>(QStringLiteral("TagMenu"));
        QVERIFY(tagMenu);
        tagMenu->popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(tagMenu));
        // Return on the active item triggers it from inside the menu, the way a user would.
        tagMenu->setActiveAction(f.commands.action(QStringLiteral("ActAutomatic")));
        QTest::keyClick(tagMenu, Qt::Key_Return);
        QVERIFY(fromMenu);
        QCOMPARE(f.warning->asked, 0);

        QTest::qWait(1); // the menu's key press belongs to the past now
        // A direct trigger afterwards is not from a menu, so the warning is asked.
        f.commands.action(QStringLiteral("ActAutomatic"))->trigger();
        QVERIFY(!fromMenu);
        QCOMPARE(f.warning->asked, 1);
    }

    void tagModeRadioItems() {
        Fixture f;
        QSignalSpy modes(&f.commands, &app::TCommandSet::tagModeChanged);
        QSignalSpy versions(&f.commands, &app::TCommandSet::displayedVersionChanged);
        // The sequence picks ID3v2, switches to common mode (the view becomes 3), then back to
        // advanced (the view returns to 2): two mode changes and three version changes.
        f.commands.action(QStringLiteral("VersionID3v2"))->trigger();
        QCOMPARE(f.commands.displayedVersion(), 2);

        f.commands.action(QStringLiteral("ModeCommon"))->trigger();
        QVERIFY(f.commands.commonMode());
        QVERIFY(!f.commands.action(QStringLiteral("ModeAdvanced"))->isChecked());
        QCOMPARE(f.commands.displayedVersion(), 3); // common mode shows the mixed view

        f.commands.action(QStringLiteral("ModeAdvanced"))->trigger();
        QCOMPARE(f.commands.displayedVersion(), 2); // and advanced mode gets its own back
        QCOMPARE(modes.size(), 2);
        QCOMPARE(versions.size(), 3);

        // The view button cycles the view: from 2 it goes to 3, from 3 to 1, and the mixed radio
        // item follows.
        f.commands.action(QStringLiteral("ViewModeButton"))->trigger();
        QCOMPARE(f.commands.displayedVersion(), 3);
        f.commands.action(QStringLiteral("ViewModeButton"))->trigger();
        QCOMPARE(f.commands.displayedVersion(), 1);
        QVERIFY(!f.commands.action(QStringLiteral("VersionMixed"))->isChecked());
    }

    void menusAndToolBarsHoldEveryCommand() {
        Fixture f;
        f.commands.buildMenus(f.window.menuBar());
        const QList<QToolBar*> bars = f.commands.buildToolBars(&f.window);
        // Toolbar object names must be set, and the set's size equal to the list's proves they are
        // unique.
        QSet<QString> barNames;
        for (const QToolBar* bar : bars) {
            QVERIFY(!bar->objectName().isEmpty());
            barNames.insert(bar->objectName());
        }
        QCOMPARE(barNames.size(), bars.size());
        // Each command needs a place besides the window: a menu, a toolbar, or for template
        // commands the action of a template menu.
        for (const app::CommandSpec& spec : app::commandTable()) {
            QAction* action = f.commands.action(QLatin1String(spec.name));
            QMenu* templates = f.commands.templateMenu(QLatin1String(spec.name));
            // The window itself holds every action for its shortcut; a place is more than that.
            const qsizetype places =
                action->associatedObjects().size() +
                (templates ? templates->menuAction()->associatedObjects().size() : 0);
            QVERIFY2(places > 1, spec.name);
        }
        f.window.resize(2400, 600); // wide enough that no toolbar folds its end away
        f.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The genre drop-down and the play and track buttons show on the toolbars, while the
        // rename bar starts hidden.
        QVERIFY(f.commands.genreDropDown()->isVisible());
        QVERIFY(f.commands.playButton()->isVisible());
        QVERIFY(f.commands.trackButton()->isVisible());
        QVERIFY(!f.commands.renameBar()->isVisible());
    }

    void stickyTrackCounter() {
        Fixture f;
        app::TTrackButton* track = f.commands.trackButton();
        // Unchecked, the counter shows "?". Checking it starts the count at 1, and each
        // takeNextTrack returns the current number and moves on.
        QCOMPARE(track->text(), QStringLiteral("Track: ?"));
        track->setChecked(true);
        QCOMPARE(track->text(), QStringLiteral("Track: 1"));
        QCOMPARE(track->takeNextTrack(), 1);
        QCOMPARE(track->takeNextTrack(), 2);
        QCOMPARE(track->text(), QStringLiteral("Track: 3"));

        f.commands.updateEnabling(oneMp3Selected());
        f.commands.action(QStringLiteral("Play"))->trigger(); // any command ends numbering
        QVERIFY(!track->isChecked());
        QCOMPARE(track->text(), QStringLiteral("Track: ?"));
        // Checking it again restarts the count at 1.
        track->setChecked(true);
        QCOMPARE(track->takeNextTrack(), 1);
    }

    void renameFilter_data() {
        QTest::addColumn<QString>("name");
        // typeable is whether the validator accepts the text while it is typed; acceptable is the
        // stricter check on a finished name.
        QTest::addColumn<bool>("typeable");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("slash") << "a/b" << false << false;
        QTest::newRow("NUL") << QString(QChar(0)) + "x" << false << false;
        QTest::newRow("tab") << "a\tb" << false << false;
        QTest::newRow("line break") << "a\nb" << false << false;
        // Dot names, empty names and 256-character names can be typed but are refused as final
        // names.
        QTest::newRow("dot") << "." << true << false;
        QTest::newRow("dot dot") << ".." << true << false;
        QTest::newRow("empty") << "" << true << false;
        QTest::newRow("too long") << QString(256, QLatin1Char('x')) << true << false;
        QTest::newRow("plain") << "x.mp3" << true << true;
        // Characters that only Windows forbids are allowed, as are non-ASCII letters and names
        // that merely start with dots.
        QTest::newRow("windows-only specials") << "a: b? \"c\" <d>|*" << true << true;
        QTest::newRow("unicode") << QStringLiteral("Björk – Jóga") << true << true;
        QTest::newRow("leading dots") << "..x" << true << true;
    }
    void renameFilter() {
        QFETCH(QString, name);
        QFETCH(bool, typeable);
        QFETCH(bool, acceptable);
        app::FileNameValidator validator;
        int pos = 0;
        QCOMPARE(validator.validate(name, pos) == QValidator::Acceptable, typeable);
        QCOMPARE(app::FileNameValidator::isAcceptableName(name), acceptable);
    }

    void renameBarAppliesOnlyAcceptableNames() {
        app::TRenameBar bar;
        QSignalSpy renamed(&bar, &app::TRenameBar::renameAccepted);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QLineEdit* field = bar.field();
        field->setFocus();

        field->clear();
        QTest::keyClicks(field, QStringLiteral("a/b"));
        QCOMPARE(field->text(), QStringLiteral("ab")); // the slash never gets in

        // showName sets the name the field returns to when a typed name is refused.
        bar.showName(QStringLiteral("old"));
        field->setText(QStringLiteral(".."));
        // ".." is refused on Return: no signal fires, and the field goes back to the shown name.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(renamed.size(), 0);
        QCOMPARE(field->text(), QStringLiteral("old"));

        field->setText(QString());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("old"));

        field->setText(QStringLiteral("new name"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(renamed.at(0).at(0).toString(), QStringLiteral("new name"));

        field->setText(QStringLiteral("typed"));
        // Escape hides the bar without a signal and restores the last accepted name.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(bar.isHidden());
        QCOMPARE(renamed.size(), 1);
        QCOMPARE(field->text(), QStringLiteral("new name"));
    }

    void genreDropDownSortsAndRunsSetGenre() {
        Fixture f;
        f.commands.updateEnabling(oneMp3Selected());
        app::TGenreDropDown* genres = f.commands.genreDropDown();
        // Expected back sorted case-insensitively, behind a leading "None" entry.
        genres->setGenres(
            {QStringLiteral("rock"), QStringLiteral("Blues"), QStringLiteral("acid")});
        QStringList shown;
        for (int i = 0; i < genres->count(); ++i)
            shown << genres->itemText(i);
        QCOMPARE(shown, (QStringList{"None", "acid", "Blues", "rock"}));

        QSignalSpy chosen(genres, &app::TGenreDropDown::genreChosen);
        // Sets the index and emits activated by hand, as a user's pick would.
        genres->setCurrentIndex(2);
        emit genres->activated(2);
        QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("Blues"));
        // Choosing a genre also runs the SetGenre command through the Fixture's handler.
        QCOMPARE(f.ran, QStringList{"SetGenre"});
        QCOMPARE(genres->genre(), QStringLiteral("Blues"));
    }
};

QTEST_MAIN(TestCommandSet)
#include "tst_commandset.moc"
