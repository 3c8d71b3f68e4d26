#pragma once

#include <QIcon>

#include <span>

namespace app {

class TCommandSet;

/// A command and the freedesktop icon name it shows.
struct CommandIcon {
    const char* command;
    const char* icon;
};

/// The commands that show an icon, with their icon names.
std::span<const CommandIcon> commandIcons();

/// The folder of the icons bundled with the program, used for names the desktop's icon theme
/// lacks.
inline constexpr char kFallbackIconTheme[] = "varlo-tango";

/// The icon of a freedesktop name: the desktop's, else the bundled one.
QIcon commandIcon(const char* name);

/// Gives the commands their icons.
void installCommandIcons(TCommandSet& commands);

} // namespace app
