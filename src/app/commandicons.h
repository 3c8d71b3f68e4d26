#pragma once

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

/// The theme name of the icons bundled with the program, used for names the desktop's icon
/// theme lacks.
inline constexpr char kFallbackIconTheme[] = "varlo-tango";

/// Makes the bundled icons the fallback theme and gives the commands their icons, from the
/// desktop's theme where it has them.
void installCommandIcons(TCommandSet& commands);

} // namespace app
