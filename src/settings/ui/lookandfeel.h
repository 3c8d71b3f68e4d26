#pragma once

#include "settings/themes.h"

#include <QObject>
#include <QPalette>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace settings {

/// The Fusion palette of a theme.
QPalette themePalette(const ThemeColours& colours);

/// Switches the application's look: a theme's Fusion palette, or for "NewDefaultTheme" (and
/// unknown names) the desktop's own style, turned dark when the desktop prefers dark over a
/// light palette. The desktop's preference is read from the portal without waiting.
class TLookAndFeel : public QObject {
    Q_OBJECT
public:
    explicit TLookAndFeel(QObject* parent = nullptr);

    void applyTheme(const QString& name);
    QString currentTheme() const { return m_theme; }
    /// The look follows the desktop's colour scheme as its answer arrives (the portal's
    /// "color-scheme": 1 prefers dark). Does nothing without a session bus or off screen.
    void followDesktopScheme();
    /// Called with the portal's answer; public for tests.
    void desktopPrefersDark(bool dark);

    /// Gives every second row of `view` the list colour, with black or white text by contrast.
    static void applyListColour(QAbstractItemView& view, Rgb colour);

signals:
    void themeApplied(const QString& name);

private:
    QString m_theme;
    QString m_desktopStyle;
    bool m_prefersDark = false;
};

/// Draws every second row's text black or white, whichever reads on the list colour.
class TContrastRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace settings
