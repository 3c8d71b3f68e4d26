#pragma once

#include <QWidget>

class QPropertyAnimation;

namespace playlists {

class TFramePlayListPlayer;
class TIPlayerControler;

/// The floating player list: a frameless tool window (so files can be dragged into it from
/// other windows) that unfolds below the button that opened it, or above its toolbar when the
/// screen ends first.
class TFormPlayList : public QWidget {
    Q_OBJECT
public:
    explicit TFormPlayList(TIPlayerControler& controler, QWidget* parent = nullptr);

    TFramePlayListPlayer& frame() { return *m_frame; }
    /// Shows the window unfolding from `anchor` (the toolbar button); `barHeight` is the
    /// height of its toolbar, which an upward unfolding keeps clear.
    void unfoldFrom(const QRect& anchor, int barHeight);

private:
    TFramePlayListPlayer* m_frame = nullptr;
    QPropertyAnimation* m_unfold = nullptr;
};

/// Where a window of `size` unfolding from `anchor` goes within `workArea`: its top at the
/// anchor's bottom, centred on it and kept inside; above the bar when it does not fit below.
/// Returns the final geometry; `upward` tells which way it grows.
QRect unfoldGeometry(const QRect& anchor, int barHeight, const QSize& size, const QRect& workArea,
                     bool& upward);

} // namespace playlists
