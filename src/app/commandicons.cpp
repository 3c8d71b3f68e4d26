/*
 * Maps command names to freedesktop icon names and puts those icons on the matching actions.
 * commandIcon() asks the desktop's icon theme first and falls back to an SVG bundled under the
 * resource folder named by kFallbackIconTheme. installCommandIcons() walks the table once and sets
 * an icon only on commands the set actually holds.
 */
#include "commandicons.h"

#include "commandset.h"

#include <QAction>
#include <QIcon>

namespace app {

namespace {

// Several commands may share one icon name. An entry whose command the set does not hold is
// skipped by installCommandIcons().
const CommandIcon kCommandIcons[] = {
    {"FileOpen", "document-open"},
    {"SaveChanges", "document-save"},
    {"ActExport", "document-save-as"},
    {"ActPrintTemplates", "document-print"},
    {"FileExit", "system-log-out"},
    {"Undo", "edit-undo"},
    {"EditTagButton", "accessories-text-editor"},
    {"EditTag", "accessories-text-editor"},
    {"ActionCopyTag", "edit-copy"},
    {"ActionPasteTag", "edit-paste"},
    {"ActFind", "edit-find"},
    {"ActReplace", "edit-find-replace"},
    {"ActRecycle", "user-trash"},
    {"SelectAll", "edit-select-all"},
    {"aMoveUp", "go-up"},
    {"aMoveDown", "go-down"},
    {"ActColumns", "document-properties"},
    {"ActRefresh", "view-refresh"},
    {"ActStopBrowse", "process-stop"},
    {"Play", "media-playback-start"},
    {"InternalPlayerPlay", "media-playback-start"},
    {"InternalPlayerPause", "media-playback-pause"},
    {"InternalPlayerStop", "media-playback-stop"},
    {"InternalPlayerPreviouse", "media-skip-backward"},
    {"InternalPlayerNext", "media-skip-forward"},
    {"SettingsAct", "preferences-system"},
    {"ActNewFavourite", "bookmark-new"},
    {"HelpContents", "help-browser"},
    {"ActCheckForUpdates", "system-software-update"},
};

} // namespace

std::span<const CommandIcon> commandIcons() {
    return kCommandIcons;
}

QIcon commandIcon(const char* name) {
    // For "edit-undo", the fallback is the resource ":/icons/" + kFallbackIconTheme +
    // "/scalable/edit-undo.svg". That file is used only when the desktop theme has no such name.
    const QString icon = QLatin1String(name);
    // The bundled file, not a fallback theme: Qt consults a fallback theme only on some
    // platforms and not at all without a desktop theme.
    return QIcon::fromTheme(icon, QIcon(QStringLiteral(":/icons/%1/scalable/%2.svg")
                                            .arg(QLatin1String(kFallbackIconTheme), icon)));
}

void installCommandIcons(TCommandSet& commands) {
    for (const CommandIcon& entry : kCommandIcons) {
        // action() gives null for a name it does not know, so table entries without a matching
        // command change nothing.
        if (QAction* action = commands.action(QLatin1String(entry.command)))
            action->setIcon(commandIcon(entry.icon));
    }
}

} // namespace app
