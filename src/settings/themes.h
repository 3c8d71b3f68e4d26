#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace settings {

/// An RGB colour as 0xRRGGBB (Qt's order; stored list colours use 0xBBGGRR, see
/// fromStoredColour).
using Rgb = quint32;

/// The colours of one theme of the "Look & Feel" dialog. Every theme is the Fusion style with
/// this palette; "NewDefaultTheme" has none and keeps the desktop's own look.
struct ThemeColours {
    Rgb window;
    Rgb windowText;
    Rgb base;
    Rgb alternateBase;
    Rgb text;
    Rgb button;
    Rgb buttonText;
    Rgb highlight;
    Rgb highlightedText;
    bool dark;
};

/// One entry of the theme box: the text shown and the stored name (the text without blanks).
struct Theme {
    const char* caption;
    const char* name;
    std::optional<ThemeColours> colours; ///< none: the desktop's look
};

/// The fourteen themes in the box's order.
std::span<const Theme> themes();
/// The theme stored as `name` (compared exactly); nullptr for an unknown name.
const Theme* themeNamed(const QString& name);
/// The theme new users get and the one that follows the desktop.
inline constexpr char kDesktopTheme[] = "NewDefaultTheme";
/// The dark theme used when the desktop prefers dark but its palette is light.
const Theme& darkFallbackTheme();

/// The list colour as stored ("ListViewCustomColor": red in the low byte) as 0xRRGGBB.
Rgb fromStoredColour(int stored);
int toStoredColour(Rgb colour);
/// Black or white, whichever reads better on `background`; either gives a contrast ratio of
/// at least 4.5 on any colour.
Rgb contrastText(Rgb background);
/// The contrast ratio of two colours (1 to 21), by relative luminance.
double contrastRatio(Rgb a, Rgb b);

} // namespace settings
