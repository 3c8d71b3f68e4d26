/*
 * Provides the floating player-list window, a frameless tool window that wraps a
 * TFramePlayListPlayer, together with the geometry that places it. unfoldFrom finds the screen
 * under the anchor and asks unfoldGeometry for the final rectangle. It then animates the window's
 * geometry from a one-pixel strip at the edge it grows from up to that rectangle.
 */
#include "formplaylist.h"

#include "frameplaylistplayer.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>

namespace playlists {

namespace {

constexpr QSize kListSize(320, 360);
/// About the speed of the old nine-pixel steps.
constexpr int kUnfoldMs = 180;

} // namespace

QRect unfoldGeometry(const QRect& anchor, int barHeight, const QSize& size, const QRect& workArea,
                     bool& upward) {
    // QRect's right() and bottom() are inclusive, hence the +1s. Example: an anchor at x 100,
    // width 40, bottom 19 in a 1920x1080 work area gives left 120-160=-40, which is clamped to 0.
    // Since 20+360 fits within 1080 the window opens downward with its top at 20. With the
    // anchor's bottom at 999, 1000+360 exceeds 1080, so the top becomes 1000-barHeight-360.
    int left = anchor.center().x() - size.width() / 2;
    left = std::min(left, workArea.right() + 1 - size.width());
    left = std::max(left, workArea.left());
    upward = anchor.bottom() + 1 + size.height() > workArea.bottom() + 1;
    const int top = upward ? anchor.bottom() + 1 - barHeight - size.height() : anchor.bottom() + 1;
    return QRect(QPoint(left, top), size);
}

TFormPlayList::TFormPlayList(TIPlayerControler& controler, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("FormPlayList"));
    setWindowTitle(tr("Play List"));
    m_frame = new TFramePlayListPlayer(controler, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_frame);
    // Frameless: a line of its own keeps it apart from the window below.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#FormPlayList { border: 1px solid palette(dark); }"));
    m_unfold = new QPropertyAnimation(this, "geometry", this);
    m_unfold->setDuration(kUnfoldMs);
    resize(kListSize);
}

void TFormPlayList::unfoldFrom(const QRect& anchor, int barHeight) {
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QRect workArea =
        screen ? screen->availableGeometry() : QRect(QPoint(0, 0), kListSize * 4);
    bool upward = false;
    const QRect target = unfoldGeometry(anchor, barHeight, kListSize, workArea, upward);
    // The start strip sits at the edge the window grows from: the top for downward and the bottom
    // for upward, so the far edge appears to slide out.
    const QRect start = upward ? QRect(target.bottomLeft(), QSize(target.width(), 1))
                               : QRect(target.topLeft(), QSize(target.width(), 1));
    // Stopping first lets a second call made during an unfold restart cleanly from the new start.
    m_unfold->stop();
    m_unfold->setStartValue(start);
    m_unfold->setEndValue(target);
    setGeometry(start);
    show();
    raise();
    m_unfold->start();
}

} // namespace playlists
