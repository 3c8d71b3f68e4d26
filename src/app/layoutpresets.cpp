/*
 * Holds three fixed window arrangements and one table of toolbar rows, and applies, recognises and
 * draws them. Applying rebuilds the top toolbar rows from kToolBars, redocks the three panels in
 * table order with their sizes, and sets the check marks of the commands that mirror them.
 * Matching runs the same tables backwards and uses pixel sizes only to choose between presets that
 * agree in everything else. TLayoutWiring keeps each dock's visibility and its command's check
 * mark in step outside the presets.
 */
#include "layoutpresets.h"

#include "commandset.h"
#include "mainwindow.h"

#include <QAction>
#include <QDockWidget>
#include <QPainter>
#include <QToolBar>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace app {

namespace {

/// Where a panel goes in a preset; `extent` is its width at a side, its height at the bottom.
struct PanelLayout {
    // The dock's object name, looked up with findChild on the main window.
    const char* dock;
    const char* command; ///< the command whose check mark mirrors the panel
    bool shown;
    Qt::DockWidgetArea area;
    int extent;
};

/// One arrangement. Panels are listed in the order they are docked: the first docked in
/// an area sits on top (or at the left) of it.
struct LayoutPreset {
    // The navigator, favourites and summary docks in that order in every preset; summaryOf reads
    // index 2 and TLayoutWiring walks the first preset's list to reach all three docks.
    std::array<PanelLayout, 3> panels;
    bool playerInToolBar;
    int navigatorHeight; ///< with the favourites below it in one area; 0 when not sharing
    int favouritesHeight;
};

constexpr char kNavigator[] = "NavigatorDock";
constexpr char kFavourites[] = "FavouritesDock";
constexpr char kSummary[] = "FileSummaryDock";
constexpr auto kLeft = Qt::LeftDockWidgetArea;
constexpr auto kRight = Qt::RightDockWidgetArea;
constexpr auto kBottom = Qt::BottomDockWidgetArea;

// Preset 2 hides the summary and puts the player in the toolbar; preset 3 stacks navigator and
// favourites in the left area, split 203 above and 360 below.
const std::array<LayoutPreset, kLayoutPresetCount> kPresets = {{
    {{{{kNavigator, "ActShowTreeView", true, kLeft, 250},
       {kFavourites, "ActFavourites", true, kRight, 200},
       {kSummary, "ActFileSummary", true, kBottom, 143}}},
     false,
     0,
     0},
    {{{{kNavigator, "ActShowTreeView", true, kLeft, 250},
       {kFavourites, "ActFavourites", true, kBottom, 207},
       {kSummary, "ActFileSummary", false, kBottom, 143}}},
     true,
     0,
     0},
    {{{{kNavigator, "ActShowTreeView", true, kLeft, 334},
       {kFavourites, "ActFavourites", true, kLeft, 334},
       {kSummary, "ActFileSummary", true, kBottom, 143}}},
     false,
     203,
     360},
}};

/// The toolbar rows of every preset (the design's dock rows become breaks); a bar listed
/// with `false` is hidden. The player bar follows its "Integrated in toolbar" command, and
/// the Tools bar keeps its visibility (it is not part of the presets) at the end of row 2.
struct ToolBarPlace {
    const char* name;
    int row;
    bool shown;
};
// Row numbers must not decrease down the table: arranging adds a break each time the row changes,
// so EditTagToolBar, the first row-1 bar, starts the second row.
const std::array<ToolBarPlace, 7> kToolBars = {{
    {"BasicToolBar", 0, true},
    {"EditFilenameToolBar", 0, true},
    {"EditTagToolBar", 1, true},
    {"ViewToolBar", 1, false},
    {"ToolsToolBar", 1, true},
    {"PlayerToolBar", 2, false},
    {"RenameToolBar", 3, false},
}};

const QString kPlayerInToolBar = QStringLiteral("InternalPlayerIntegratedInToolBar");
const QString kPlayerInSummary = QStringLiteral("InternalPLayerIntegratedInFileSummary");

// These two keep the visibility they had before arranging instead of the table's `shown`, and
// toolBarsMatch ignores their visibility.
bool isPlacedByItsCommand(const ToolBarPlace& place) {
    return place.name == QLatin1String("PlayerToolBar") ||
           place.name == QLatin1String("ToolsToolBar");
}

// Two passes: every bar is first taken out with its visibility recorded, since removing a bar
// hides it, and then added back in table order. A bar the window lacks keeps a null slot so `bars`
// and `wasHidden` stay aligned with kToolBars.
void arrangeToolBars(TFormMain& window) {
    QList<QToolBar*> bars;
    QList<bool> wasHidden;
    for (const ToolBarPlace& place : kToolBars) {
        auto* bar = window.findChild<QToolBar*>(QLatin1String(place.name));
        bars.append(bar);
        wasHidden.append(bar && bar->isHidden());
        if (bar) {
            window.removeToolBarBreak(bar);
            window.removeToolBar(bar); // hides it
        }
    }
    int row = 0;
    for (size_t i = 0; i < kToolBars.size(); ++i) {
        QToolBar* bar = bars[qsizetype(i)];
        if (!bar)
            continue;
        // One break per change of row whatever the gap: if no row-1 bar exists, the row-2 bar
        // follows row 0 after a single break, and a missing first bar of a row lets the next bar
        // of that row start it.
        if (kToolBars[i].row != row) {
            window.addToolBarBreak(Qt::TopToolBarArea);
            row = kToolBars[i].row;
        }
        window.addToolBar(Qt::TopToolBarArea, bar);
        bar->setVisible(isPlacedByItsCommand(kToolBars[i]) ? !wasHidden[qsizetype(i)]
                                                           : kToolBars[i].shown);
    }
}

bool toolBarsMatch(const TFormMain& window) {
    int row = 0;
    for (const ToolBarPlace& place : kToolBars) {
        const auto* bar = window.findChild<QToolBar*>(QLatin1String(place.name));
        if (!bar)
            continue;
        const bool startsRow = place.row != row;
        row = place.row;
        if (window.toolBarArea(const_cast<QToolBar*>(bar)) != Qt::TopToolBarArea ||
            window.toolBarBreak(const_cast<QToolBar*>(bar)) != startsRow || bar->isFloating())
            return false;
        // The player bar's visibility is compared per preset in matchingLayoutPreset; the Tools
        // bar's is never compared.
        if (!isPlacedByItsCommand(place) && bar->isHidden() == place.shown)
            return false;
    }
    return true;
}

QAction* command(const TFormMain& window, const QString& name) {
    return window.commands().action(name);
}

// Each dock is removed and added back so that docking order within an area follows the table,
// putting the first one on top or at the left. Side docks get their widths in one horizontal
// resize, bottom docks their heights in one vertical resize.
void dockPanels(TFormMain& window, const LayoutPreset& preset) {
    QList<QDockWidget*> sideDocks;
    QList<int> widths;
    QList<QDockWidget*> bottomDocks;
    QList<int> heights;
    for (const PanelLayout& panel : preset.panels) {
        auto* dock = window.findChild<QDockWidget*>(QLatin1String(panel.dock));
        if (!dock)
            continue;
        window.removeDockWidget(dock);
        dock->setFloating(false);
        window.addDockWidget(panel.area, dock);
        dock->setVisible(panel.shown);
        command(window, QLatin1String(panel.command))->setChecked(panel.shown);
        const bool bottom = panel.area == kBottom;
        (bottom ? bottomDocks : sideDocks).append(dock);
        (bottom ? heights : widths).append(panel.extent);
    }
    window.resizeDocks(sideDocks, widths, Qt::Horizontal);
    window.resizeDocks(bottomDocks, heights, Qt::Vertical);
    auto* navigator = window.findChild<QDockWidget*>(QLatin1String(kNavigator));
    auto* favourites = window.findChild<QDockWidget*>(QLatin1String(kFavourites));
    // Only preset 3 sets navigatorHeight: after both left docks are made 334 wide, their vertical
    // split is set to 203 and 360.
    if (preset.navigatorHeight > 0 && navigator && favourites)
        window.resizeDocks({navigator, favourites},
                           {preset.navigatorHeight, preset.favouritesHeight}, Qt::Vertical);
}

// A dock the window lacks counts as matching; sizes are left to extentDistance.
bool panelsMatch(const TFormMain& window, const LayoutPreset& preset) {
    for (const PanelLayout& panel : preset.panels) {
        auto* dock = window.findChild<QDockWidget*>(QLatin1String(panel.dock));
        if (!dock)
            continue;
        if (dock->isHidden() == panel.shown || dock->isFloating() ||
            window.dockWidgetArea(dock) != panel.area ||
            command(window, QLatin1String(panel.command))->isChecked() != panel.shown)
            return false;
    }
    return true;
}

/// How far the shown panels' sizes are from the preset's.
int extentDistance(const TFormMain& window, const LayoutPreset& preset) {
    int distance = 0;
    for (const PanelLayout& panel : preset.panels) {
        const auto* dock = window.findChild<QDockWidget*>(QLatin1String(panel.dock));
        if (dock && !dock->isHidden())
            distance +=
                std::abs((panel.area == kBottom ? dock->height() : dock->width()) - panel.extent);
    }
    return distance;
}

const PanelLayout& summaryOf(const LayoutPreset& preset) {
    return preset.panels[2];
}

QColor panelColour(const PanelLayout& panel) {
    // Each dock has a fill of its own in the picture; any dock other than navigator and favourites
    // gets the last one.
    if (qstrcmp(panel.dock, kNavigator) == 0)
        return QColor(0x72, 0x9f, 0xcf);
    if (qstrcmp(panel.dock, kFavourites) == 0)
        return QColor(0xed, 0xd4, 0x00);
    return QColor(0x8a, 0xe2, 0x34);
}

/// Fills `space` with the shown panels of one area, split along the area's length.
void drawArea(QPainter& painter, const LayoutPreset& preset, Qt::DockWidgetArea area,
              QRectF space) {
    QList<const PanelLayout*> panels;
    for (const PanelLayout& panel : preset.panels)
        if (panel.shown && panel.area == area)
            panels.append(&panel);
    const bool across = area == kBottom;
    // The max keeps the step finite for an empty area. A bottom strip 116 wide with two panels
    // gives parts 58 wide; preset 3's two left panels get equal halves, not their 203 and 360.
    const double step =
        (across ? space.width() : space.height()) / std::max<qsizetype>(1, panels.size());
    for (qsizetype i = 0; i < panels.size(); ++i) {
        const QRectF part = across
                                ? QRectF(space.left() + i * step, space.top(), step, space.height())
                                : QRectF(space.left(), space.top() + i * step, space.width(), step);
        painter.setBrush(panelColour(*panels[i]));
        painter.drawRect(part.adjusted(1, 1, -1, -1));
    }
}

bool hasPanelIn(const LayoutPreset& preset, Qt::DockWidgetArea area) {
    return std::any_of(preset.panels.begin(), preset.panels.end(),
                       [area](const PanelLayout& p) { return p.shown && p.area == area; });
}

// Drawing uses a logical 120 by 80 space; the pixmap has `ratio` times as many pixels, and the
// device pixel ratio maps the drawing back to logical units.
QPixmap drawPreset(const LayoutPreset& preset, qreal ratio) {
    const QSizeF size(120, 80);
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x55, 0x57, 0x53));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(QPointF(0.5, 0.5), size - QSizeF(1, 1)));
    double top = 3;
    const int toolBarRows = preset.playerInToolBar ? 3 : 2;
    // Bars are 5 high every 7 pixels, a third shorter row standing for the player bar; top ends at
    // 17 after two rows, 24 after three.
    for (int row = 0; row < toolBarRows; ++row, top += 7)
        painter.fillRect(QRectF(3, top, row == 2 ? 60 : 114, 5), QColor(0xba, 0xbd, 0xb6));
    // The client area runs from below the bars to 78. Bottom panels take a 20-high strip across
    // the full width first, so side panels stop above it; then the left takes 32 and the right 28.
    QRectF client(2, top, 116, 78 - top);
    if (hasPanelIn(preset, kBottom)) {
        drawArea(painter, preset, kBottom,
                 QRectF(client.left(), client.bottom() - 20, client.width(), 20));
        client.setBottom(client.bottom() - 20);
    }
    if (hasPanelIn(preset, kLeft)) {
        drawArea(painter, preset, kLeft, QRectF(client.left(), client.top(), 32, client.height()));
        client.setLeft(client.left() + 32);
    }
    if (hasPanelIn(preset, kRight)) {
        drawArea(painter, preset, kRight,
                 QRectF(client.right() - 28, client.top(), 28, client.height()));
        client.setRight(client.right() - 28);
    }
    painter.setPen(QColor(0xd3, 0xd7, 0xcf));
    for (double y = client.top() + 4; y < client.bottom() - 1; y += 4)
        painter.drawLine(QPointF(client.left() + 3, y), QPointF(client.right() - 3, y));
    return pixmap;
}

} // namespace

QIcon layoutPresetPicture(int number) {
    QIcon icon;
    if (number < 1 || number > kLayoutPresetCount)
        return icon;
    // Both sizes go into one icon so Qt can pick the sharper one on high-density screens.
    for (const qreal ratio : {1.0, 2.0})
        icon.addPixmap(drawPreset(kPresets[size_t(number - 1)], ratio));
    return icon;
}

void applyLayoutPreset(TFormMain& window, int number) {
    if (number < 1 || number > kLayoutPresetCount)
        return;
    // Order: the player command's check mark, the Rename bar's command unchecked (the table hides
    // that bar), toolbar rows, docks, and last the summary's player command once the summary's
    // visibility is set.
    const LayoutPreset& preset = kPresets[size_t(number - 1)];
    QAction* playerInToolBar = command(window, kPlayerInToolBar);
    playerInToolBar->setChecked(preset.playerInToolBar);
    command(window, QStringLiteral("RenameToolbarAct"))->setChecked(false);
    arrangeToolBars(window);
    dockPanels(window, preset);
    // A shown summary carries the player: its command runs and unchecks the toolbar's.
    if (summaryOf(preset).shown)
        command(window, kPlayerInSummary)->trigger();
    else
        command(window, kPlayerInSummary)->setChecked(false);
}

int matchingLayoutPreset(const TFormMain& window) {
    // The toolbar rows are the same for every preset, so a mismatch there rules them all out.
    if (!toolBarsMatch(window))
        return 0;
    int best = 0;
    int bestDistance = 0;
    for (int number = 1; number <= kLayoutPresetCount; ++number) {
        const LayoutPreset& preset = kPresets[size_t(number - 1)];
        const auto* player = window.findChild<QToolBar*>(QStringLiteral("PlayerToolBar"));
        // A preset is a candidate only if the player command, the player bar being shown, the
        // summary's player command and every panel agree with it.
        if (command(window, kPlayerInToolBar)->isChecked() != preset.playerInToolBar ||
            (player && player->isHidden() == preset.playerInToolBar) ||
            command(window, kPlayerInSummary)->isChecked() != summaryOf(preset).shown ||
            !panelsMatch(window, preset))
            continue;
        // Without a favourites panel two presets differ in sizes only: the nearer one wins.
        const int distance = extentDistance(window, preset);
        // best 0 means none yet, so the first candidate is taken whatever its distance; the strict
        // less-than keeps the lower number on a tie, e.g. distances 19 and 19 leave preset 1.
        if (best == 0 || distance < bestDistance) {
            best = number;
            bestDistance = distance;
        }
    }
    return best;
}

TLayoutWiring::TLayoutWiring(TFormMain& window) : QObject(&window) {
    setObjectName(QStringLiteral("LayoutWiring"));
    // The first preset's list serves only to reach the three docks and their commands.
    for (const PanelLayout& panel : kPresets.front().panels) {
        auto* dock = window.findChild<QDockWidget*>(QLatin1String(panel.dock));
        if (!dock)
            continue;
        QAction* shows = command(window, QLatin1String(panel.command));
        // The check mark starts from the dock's current visibility; with the handler below turning
        // the check mark into visibility, either side changes the other.
        shows->setChecked(!dock->isHidden());
        // The dock's own view action follows its explicit showing and hiding (close button
        // included), not the window being minimised.
        connect(dock->toggleViewAction(), &QAction::toggled, shows, &QAction::setChecked);
        window.commands().setHandler(QLatin1String(panel.command),
                                     [dock, shows] { dock->setVisible(shows->isChecked()); });
    }
}

} // namespace app
