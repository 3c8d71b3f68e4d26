/*
 * Turns a theme's colours into a QPalette and applies themes to the whole application.
 * TLookAndFeel records the desktop's style name at construction so the desktop theme can return to
 * it. It asks the desktop portal for the colour scheme without blocking, and the answer re-applies
 * the desktop theme when that theme is current. If the desktop prefers dark but its palette is
 * light, the dark fallback theme is used instead. applyListColour() sets the alternate-row colour
 * and installs a delegate that gives those rows black or white text.
 */
#include "lookandfeel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>

namespace settings {

namespace {

QColor colour(Rgb rgb) {
    // Rgb has no alpha byte, so full opacity is added.
    return QColor::fromRgb(QRgb(0xFF000000 | rgb));
}

bool isLight(const QPalette& palette) {
    // Lightness runs from 0 to 255; a window colour above 128 counts as light.
    return palette.color(QPalette::Window).lightness() > 128;
}

} // namespace

// Roles that ThemeColours lacks are derived. Tooltips reuse base and text, disabled text is a
// fixed grey, and the 3D shades come from the window colour. For example, lighter(150) gives a
// colour 1.5 times as bright.
QPalette themePalette(const ThemeColours& c) {
    QPalette p;
    p.setColor(QPalette::Window, colour(c.window));
    p.setColor(QPalette::WindowText, colour(c.windowText));
    p.setColor(QPalette::Base, colour(c.base));
    p.setColor(QPalette::AlternateBase, colour(c.alternateBase));
    p.setColor(QPalette::Text, colour(c.text));
    p.setColor(QPalette::Button, colour(c.button));
    p.setColor(QPalette::ButtonText, colour(c.buttonText));
    p.setColor(QPalette::Highlight, colour(c.highlight));
    p.setColor(QPalette::HighlightedText, colour(c.highlightedText));
    p.setColor(QPalette::ToolTipBase, colour(c.base));
    p.setColor(QPalette::ToolTipText, colour(c.text));
    p.setColor(QPalette::PlaceholderText, colour(c.dark ? 0x909090 : 0x707070));
    const QColor disabled = colour(c.dark ? 0x7A7A7A : 0x8A8A8A);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    p.setColor(QPalette::Light, colour(c.window).lighter(150));
    p.setColor(QPalette::Midlight, colour(c.window).lighter(120));
    p.setColor(QPalette::Mid, colour(c.window).darker(130));
    p.setColor(QPalette::Dark, colour(c.window).darker(160));
    p.setColor(QPalette::Shadow, Qt::black);
    return p;
}

TLookAndFeel::TLookAndFeel(QObject* parent)
    : QObject(parent), m_desktopStyle(QApplication::style()->name()) {}

void TLookAndFeel::applyTheme(const QString& name) {
    const Theme* theme = themeNamed(name);
    // An unknown name is treated as the desktop theme and recorded under that theme's name.
    m_theme = theme ? QString::fromLatin1(theme->name) : QString::fromLatin1(kDesktopTheme);
    if (theme && theme->colours) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(themePalette(*theme->colours));
    } else {
        // The desktop style and its standard palette are restored first. Only if that result is
        // light while dark is preferred are they replaced with Fusion and the fallback palette.
        QApplication::setStyle(QStyleFactory::create(m_desktopStyle));
        QApplication::setPalette(QApplication::style()->standardPalette());
        if (m_prefersDark && isLight(QApplication::palette())) {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
            QApplication::setPalette(themePalette(*darkFallbackTheme().colours));
        }
    }
    // Emitted on every call, whichever branch ran.
    emit themeApplied(m_theme);
}

void TLookAndFeel::followDesktopScheme() {
    // Off screen there is no desktop to follow (and no call may be left pending at exit).
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // Asynchronous: a portal that does not answer would otherwise hold the start for 25 s.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        // A failed or absent portal leaves the current preference unchanged.
        if (reply.isError())
            return;
        QVariant value = reply.value().variant();
        if (value.canConvert<QDBusVariant>())
            value = value.value<QDBusVariant>().variant(); // the portal nests the value
        // Any value other than 1, including one that does not convert, counts as not preferring
        // dark.
        desktopPrefersDark(value.toUInt() == 1);
    });
}

void TLookAndFeel::desktopPrefersDark(bool dark) {
    m_prefersDark = dark;
    // An empty m_theme means no theme has been applied yet, so the desktop theme is applied then
    // as well. An explicit palette theme is left alone.
    if (m_theme.isEmpty() || m_theme == QLatin1String(kDesktopTheme))
        applyTheme(QString::fromLatin1(kDesktopTheme));
}

void TLookAndFeel::applyListColour(QAbstractItemView& view, Rgb rgb) {
    QPalette palette = view.palette();
    palette.setColor(QPalette::AlternateBase, colour(rgb));
    view.setPalette(palette);
    view.setAlternatingRowColors(true);
    // The delegate is installed only once, so repeated calls do not stack delegates. It is
    // parented to the view.
    if (!qobject_cast<TContrastRowDelegate*>(view.itemDelegate()))
        view.setItemDelegate(new TContrastRowDelegate(&view));
}

void TContrastRowDelegate::initStyleOption(QStyleOptionViewItem* option,
                                           const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Rows 0, 2, 4 … sit on the base colour and keep the style's text; only odd rows sit on
    // AlternateBase.
    if (index.row() % 2 == 0)
        return;
    const QColor background = option->palette.color(QPalette::AlternateBase);
    // The alpha byte is masked off before the contrast test. Example: a dark alternate colour such
    // as 0x202020 gives white text.
    const QColor text = colour(contrastText(background.rgb() & 0xFFFFFF));
    option->palette.setColor(QPalette::Text, text);
    option->palette.setColor(QPalette::WindowText, text);
}

} // namespace settings
