#pragma once

#include "operations/filesummary.h"

#include <QImage>
#include <QLabel>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

class QFrame;
class QStackedWidget;
class QToolButton;

namespace app {

struct SummaryPictureRequest;

/// A label showing one summary line shortened to its width: at the end with "...", or, for a
/// path, at the front to "/…" and the tail. Tag text is plain text, never markup.
class TSummaryLine : public QLabel {
    Q_OBJECT
public:
    enum class Cut { End, PathFront };
    explicit TSummaryLine(Cut cut, QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void shorten();
    Cut m_cut;
    QString m_full;
};

/// The picture box of the summary: the current picture centred on the button colour, or the
/// placeholder. A click steps to the next picture.
class TSummaryPicture : public QWidget {
    Q_OBJECT
public:
    explicit TSummaryPicture(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    QSize sizeHint() const override { return {127, 130}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};

/// The "File summary" panel: the shown file's (or selection's) lines in large type, its
/// pictures rotating every four seconds, Previous/Next/Play, and a second page the player uses.
/// Pictures are read and decoded by a worker; the panel never reads a file.
class TFileSummaryPanel : public QWidget {
    Q_OBJECT
public:
    explicit TFileSummaryPanel(operations::TextLookup text, QWidget* parent = nullptr);
    ~TFileSummaryPanel() override;

    /// Shows the files' summary at once and their pictures 200 ms later (none: empty lines and
    /// the placeholder).
    void showFiles(const QList<tags::FileHandle>& files, bool commonMode, bool keepAspect);
    const operations::SelectionSummary& summary() const { return m_summary; }
    /// Enables Previous and Next by where the focused row stands in its list.
    void setNavigation(bool canGoBack, bool canGoForward);
    /// The "InternalPlayerSummary" page, for the player to fill and show.
    QWidget* playerPage() const;
    void showPlayerPage(bool show);

    int pictureCount() const { return int(m_pictures.size()); }
    bool placeholderShown() const;

signals:
    void previousRequested();
    void nextRequested();
    void playRequested();
    /// A set of pictures arrived from the worker (also an empty one).
    void picturesLoaded();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* createSummaryPage();
    QWidget* createPictureBox();
    void writeTexts();
    void startPictureLoad();
    void onPicturesLoaded(quint64 generation, const QList<QImage>& pictures);
    void stepPicture();
    void showPlaceholder();
    void retint();

    operations::TextLookup m_text;
    operations::SelectionSummary m_summary;
    QStackedWidget* m_pages = nullptr;
    QFrame* m_header = nullptr;
    TSummaryLine* m_artistTitle = nullptr;
    TSummaryLine* m_albumTrack = nullptr;
    TSummaryLine* m_yearGenreComment = nullptr;
    QLabel* m_lengthCaption = nullptr;
    TSummaryLine* m_length = nullptr;
    QLabel* m_sizeCaption = nullptr;
    TSummaryLine* m_size = nullptr;
    QLabel* m_bitrateCaption = nullptr;
    TSummaryLine* m_bitrate = nullptr;
    TSummaryLine* m_stream = nullptr;
    TSummaryLine* m_path = nullptr;
    TSummaryPicture* m_picture = nullptr;
    QLabel* m_noPicture = nullptr;
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_play = nullptr;

    std::unique_ptr<SummaryPictureRequest> m_request;
    QList<QImage> m_pictures;
    int m_pictureIndex = -1;
    QImage m_placeholder;
    QImage m_tintedPlaceholder;
    QTimer m_loadTimer;
    QTimer m_rotationTimer;
    QThreadPool m_pool;
    quint64 m_generation = 0;
    std::shared_ptr<std::atomic_bool> m_cancel;
};

} // namespace app
