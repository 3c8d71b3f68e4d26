#pragma once

#include <QAbstractScrollArea>
#include <QList>

#include <memory>

class QTextDocument;
class QThread;

namespace exporting {

/// A read-only view of an HTML page whose parsing and layout run on a worker thread: a page
/// of 10,000 table rows takes seconds to lay out, which in a text browser would freeze the
/// window. The view keeps showing the previous page until the new one is ready, and lays the
/// page out again when its width changes.
class TPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TPageView(QWidget* parent = nullptr);
    ~TPageView() override;

    /// Starts laying out `html`; pictures and style sheets named relative to it come from
    /// `folder`. pageShown() follows. A page still being laid out is dropped.
    void showHtml(const QString& html, const QString& folder);
    /// Drops the page being laid out; the page shown stays.
    void stop();
    bool isLayingOut() const { return m_current.thread != nullptr; }
    /// The page shown (empty before the first one).
    const QTextDocument& document() const { return *m_document; }

signals:
    void pageShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    /// One layout on its worker thread; `page` is set when the worker is done.
    struct Layout {
        QThread* thread = nullptr;
        std::shared_ptr<QTextDocument*> page;
        int width = 0;
    };

    void startLayout();
    void layoutFinished(QThread* thread);
    static void discard(Layout& layout);
    void adoptPage(QTextDocument* page);
    void updateScrollBars();
    int pageWidth() const;

    std::unique_ptr<QTextDocument> m_document;
    QString m_html; ///< the page being laid out, else the page shown
    QString m_folder;
    QString m_shownHtml; ///< the page shown, laid out at m_laidOutWidth
    QString m_shownFolder;
    Layout m_current;
    QList<Layout> m_dropped; ///< stopped layouts whose workers have not ended yet
    int m_laidOutWidth = 0;
};

} // namespace exporting
