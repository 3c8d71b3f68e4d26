/*
 * Shows a cover picture decoded from bytes inside a widget. setPicture copies the bytes and reads
 * the stored size. A multi-frame image is handed to a QMovie; anything else has one frame decoded,
 * already scaled down, into two pixmaps, one fitted to the box and one stretched to it. paintEvent
 * centres the movie's current frame or whichever pixmap m_keepAspect selects, and draws a framed
 * placeholder text when there is nothing to show. The movie reads from a buffer over m_data, so
 * clear stops it before new bytes replace that data.
 */
#include "coverimage.h"

#include <QImageReader>
#include <QMovie>
#include <QPainter>

namespace editors {

TCoverImage::TCoverImage(QWidget* parent, QSize box) : QWidget(parent), m_box(box) {
    setMinimumSize(box);
}

TCoverImage::~TCoverImage() = default;

QSize TCoverImage::fitted(QSize picture, QSize box) {
    // For example, a 500 x 250 picture in a 127 x 130 box gives factor min(1, 0.254, 0.52) = 0.254
    // and a size of 127 x 63; a picture smaller than the box keeps its size, because the factor is
    // capped at 1.
    if (picture.isEmpty() || box.isEmpty())
        return {};
    const double factor = qMin(
        1.0, qMin(double(box.width()) / picture.width(), double(box.height()) / picture.height()));
    // qMax keeps a very thin picture from rounding down to zero pixels.
    return {qMax(1, int(picture.width() * factor)), qMax(1, int(picture.height() * factor))};
}

void TCoverImage::stopMovie() {
    if (m_movie)
        m_movie->stop();
    // The movie is destroyed before the buffer it reads from is closed.
    m_movie.reset();
    m_movieBuffer.close();
}

void TCoverImage::clear() {
    stopMovie();
    m_pictureSize = {};
    m_proportional = {};
    m_stretched = {};
    m_data.clear();
    update();
}

bool TCoverImage::setPicture(const QByteArray& data) {
    clear();
    m_data = data;
    QBuffer buffer(&m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // size() reads the header only; it is empty for data that does not decode, which makes target
    // empty and fails below.
    m_pictureSize = reader.size();
    // The box is the construction size, or the widget's size where that is larger.
    const QSize target = fitted(m_pictureSize, size().expandedTo(m_box));
    if (target.isEmpty()) {
        m_pictureSize = {};
        update();
        return false;
    }
    if (reader.supportsAnimation() && reader.imageCount() > 1) {
        m_movieBuffer.setBuffer(&m_data);
        m_movieBuffer.open(QIODevice::ReadOnly);
        m_movie = std::make_unique<QMovie>(&m_movieBuffer);
        // A movie scales its frames itself: fitted when keeping the aspect ratio, otherwise
        // stretched to the box.
        m_movie->setScaledSize(m_keepAspect ? target : size().expandedTo(m_box));
        connect(m_movie.get(), &QMovie::frameChanged, this, [this] { update(); });
        m_movie->start();
        return true;
    }
    // Decoding straight to the box keeps a 4000 x 4000 cover from taking 64 MB.
    reader.setScaledSize(fitted(m_pictureSize, m_box * 2));
    // The decoded image is at most twice the box, and each pixmap scales it again from there.
    const QImage image = reader.read();
    if (image.isNull()) {
        m_pictureSize = {};
        update();
        return false;
    }
    const QSize box = size().expandedTo(m_box);
    m_proportional = QPixmap::fromImage(
        image.scaled(fitted(m_pictureSize, box), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_stretched =
        QPixmap::fromImage(image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    update();
    return true;
}

void TCoverImage::setKeepAspectRatio(bool keep) {
    m_keepAspect = keep;
    // Only a movie needs rescaling; a still picture already has both pixmaps, and paintEvent just
    // picks one.
    if (m_movie)
        m_movie->setScaledSize(keep ? fitted(m_pictureSize, size()) : size());
    update();
}

void TCoverImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const QPixmap& pixmap =
        m_movie ? m_movie->currentPixmap() : (m_keepAspect ? m_proportional : m_stretched);
    // A null pixmap shows "No picture" when no bytes were given, and "Picture cannot be shown"
    // when bytes were given but did not decode.
    if (pixmap.isNull()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         m_data.isEmpty() ? tr("No picture") : tr("Picture cannot be shown"));
        return;
    }
    // The pixmap is centred; one larger than the widget gets a negative origin and is cut off
    // evenly on both sides.
    const QPoint origin((width() - pixmap.width()) / 2, (height() - pixmap.height()) / 2);
    painter.drawPixmap(origin, pixmap);
}

} // namespace editors
