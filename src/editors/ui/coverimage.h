#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPixmap>
#include <QWidget>
#include <memory>

class QMovie;

namespace editors {

/// A picture scaled into a box: one bitmap fitted by the smaller factor (never past the box)
/// and one stretched to it, shown as `keepAspectRatio` says. Pictures are decoded from
/// memory, large ones already scaled while decoding; GIFs animate. A picture that does not
/// decode shows a placeholder.
class TCoverImage : public QWidget {
    Q_OBJECT
public:
    explicit TCoverImage(QWidget* parent = nullptr, QSize box = {127, 130});
    ~TCoverImage() override;

    /// Shows the picture in `data`; false (placeholder shown) when it does not decode.
    bool setPicture(const QByteArray& data);
    void clear();
    void setKeepAspectRatio(bool keep);
    bool keepAspectRatio() const { return m_keepAspect; }
    /// Pixel size of the picture as stored; empty when none decoded.
    QSize pictureSize() const { return m_pictureSize; }
    bool hasPicture() const { return !m_proportional.isNull() || m_movie; }
    const QPixmap& proportional() const { return m_proportional; }
    const QPixmap& stretched() const { return m_stretched; }
    QSize sizeHint() const override { return m_box; }

    /// The size that fits `picture` into `box` by the smaller factor, never larger than the
    /// box nor smaller than one pixel.
    static QSize fitted(QSize picture, QSize box);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stopMovie();

    QSize m_box;
    bool m_keepAspect = true;
    QSize m_pictureSize;
    QPixmap m_proportional;
    QPixmap m_stretched;
    QByteArray m_data;
    QBuffer m_movieBuffer;
    std::unique_ptr<QMovie> m_movie;
};

} // namespace editors
