/*
 * Holds a fixed table of fourteen themes, each with a caption, a stored name and an optional
 * palette built by light() or dark(). Lookup is by exact stored name, and the desktop entry has no
 * palette. Stored list colours keep red in the low byte and are converted to 0xRRGGBB by swapping
 * bytes. Black or white text is chosen by comparing relative-luminance contrast ratios.
 */
#include "themes.h"

#include <array>
#include <cmath>

namespace settings {

namespace {

// Light themes use black text, a white base and buttons in the window colour. Highlighted text
// comes from contrastText(), so it works with any accent colour.
ThemeColours light(Rgb window, Rgb alternate, Rgb highlight) {
    return {window,    0x000000,  0xFFFFFF,
            alternate, 0x000000,  window,
            0x000000,  highlight, contrastText(highlight),
            false};
}

// Dark themes use light grey text on the given base, with buttons again in the window colour.
ThemeColours dark(Rgb window, Rgb base, Rgb highlight) {
    return {window,   0xE8E8E8,  base,
            window,   0xE8E8E8,  window,
            0xE8E8E8, highlight, contrastText(highlight),
            true};
}

// One palette per name; the originals were toolbar skins, these keep their spirit (light or
// dark, the accent colour) in the Fusion style.
const std::array<Theme, 14> kThemes = {{
    {"Athen X", "AthenX", light(0xE4E7EB, 0xEEF1F5, 0x3C6EB4)},
    {"Nexos", "Nexos", dark(0x2E3138, 0x24272D, 0x4A7FC1)},
    {"Nexos 2", "Nexos2", dark(0x353535, 0x2A2A2A, 0x2A82DA)},
    {"Nexos 3", "Nexos3", light(0xDDE3EA, 0xEAF0F6, 0x2F6DB5)},
    {"Nexos 4", "Nexos4", dark(0x26302B, 0x1E2622, 0x3E9A6B)},
    {"Office 11 Adaptive", "Office11Adaptive", light(0xDCE6F4, 0xEEF3FA, 0x316AC5)},
    {"Office C", "OfficeC", light(0xECE9D8, 0xF5F3E9, 0x316AC5)},
    {"Office K", "OfficeK", light(0xE0E0E0, 0xF0F0F0, 0x5A5A5A)},
    {"Office 2003", "Office2003", light(0xC3DAF9, 0xE3EFFF, 0xFFC870)},
    {"Tristan", "Tristan", light(0xE8E2D6, 0xF3EFE7, 0xA0522D)},
    {"Tristan 2", "Tristan2", dark(0x3A3430, 0x2E2926, 0xC07A3A)},
    {"Xito", "Xito", light(0xF0F0F0, 0xF7F7F7, 0x6A8CAF)},
    {"New Default Theme", kDesktopTheme, std::nullopt},
    {"New OfficeXP Theme", "NewOfficeXPTheme", light(0xF6F6F6, 0xEEEEF2, 0xB6BDD2)},
}};

// Turns a 0–255 channel into linear light. Example: 10/255 ≈ 0.0392 is at or below the threshold
// and gives about 0.00304, while 255 gives 1.0.
double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights sum to 1, so white gives 1.0 and black gives 0.0.
double luminance(Rgb colour) {
    return 0.2126 * channel(int(colour >> 16 & 0xFF)) + 0.7152 * channel(int(colour >> 8 & 0xFF)) +
           0.0722 * channel(int(colour & 0xFF));
}

} // namespace

std::span<const Theme> themes() {
    return kThemes;
}

const Theme* themeNamed(const QString& name) {
    for (const Theme& theme : kThemes) {
        if (name == QLatin1String(theme.name))
            return &theme;
    }
    return nullptr;
}

const Theme& darkFallbackTheme() {
    // The third table entry, built with dark(); reordering the table changes which theme this
    // returns.
    return kThemes[2];
}

Rgb fromStoredColour(int stored) {
    const auto v = quint32(stored);
    // Swaps the low and high bytes and drops the top byte. Example: a stored 0x0000FF gives
    // 0xFF0000.
    return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
}

int toStoredColour(Rgb colour) {
    return int(fromStoredColour(int(colour))); // swapping red and blue is its own inverse
}

double contrastRatio(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Goes from 1 for equal colours up to (1 + 0.05) / (0 + 0.05) = 21 for black against white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb contrastText(Rgb background) {
    // Ties go to black. Example: on white, black gives 21 and white gives 1, so the result is
    // black.
    return contrastRatio(background, 0x000000) >= contrastRatio(background, 0xFFFFFF) ? 0x000000
                                                                                      : 0xFFFFFF;
}

} // namespace settings
