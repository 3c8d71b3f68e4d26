#pragma once

#include <QString>

#include <functional>

namespace operations {
class TListSession;
class TPrompter;
} // namespace operations

namespace app {

class TCommandSet;

/// The "Repair file-name encoding" command on the open folder: asks in which encoding the
/// old names were written (Windows-1252 proposed), renames every name below the folder that
/// is not valid UTF-8 and shows one report of what was renamed, what was left as it was and
/// which playlists still name old names. True when anything was renamed.
bool repairNameEncoding(const QString& folder, operations::TPrompter& prompter,
                        const std::function<QString(const QString& key)>& text);

/// Attaches the command to the window's command set: it repairs the folder `session` lists
/// (a playlist's folder in playlist mode) and lists it again when anything was renamed. The
/// listed files keep their names (no name the repair touches can be listed), so the list
/// is read again through the session's usual leave check.
void connectNameRepairCommand(TCommandSet& commands, operations::TListSession& session,
                              operations::TPrompter& prompter,
                              std::function<QString(const QString& key)> text);

} // namespace app
