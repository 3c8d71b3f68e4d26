#pragma once

#include <QString>

#include <functional>

namespace app {

class TPrompter;

/// The "Repair file-name encoding" command on the open folder: asks in which encoding the
/// old names were written (Windows-1252 proposed), renames every name below the folder that
/// is not valid UTF-8 and shows one report of what was renamed, what was left as it was and
/// which playlists still name old names. True when anything was renamed, so the list has to
/// be read again.
bool repairNameEncoding(const QString& folder, TPrompter& prompter,
                        const std::function<QString(const QString& key)>& text);

} // namespace app
