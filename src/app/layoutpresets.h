#pragma once

#include <QIcon>
#include <QObject>

namespace app {

class TFormMain;

/// The presets the Look & Feel dialog offers, numbered from 1.
inline constexpr int kLayoutPresetCount = 3;

/// Arranges the window's toolbars and panels as preset `number` (1 to 3) and sets the check
/// marks of the commands that mirror them. A panel the window does not have is skipped.
void applyLayoutPreset(TFormMain& window, int number);
/// The preset the window's arrangement equals (visibility, check marks, docks, toolbar
/// rows; sizes are not compared, the user's dragging changes them by pixels); 0 for none.
int matchingLayoutPreset(const TFormMain& window);
/// A small drawing of preset `number`: toolbar rows, panels and the list, at 1x and 2x.
QIcon layoutPresetPicture(int number);

/// The main window's panels as docks ("Navigator", "File summary"): their commands show and
/// hide them, and a dock's close button unchecks its command.
class TLayoutWiring : public QObject {
    Q_OBJECT
public:
    explicit TLayoutWiring(TFormMain& window);
};

} // namespace app
