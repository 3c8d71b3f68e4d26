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
///
/// A laid-out page stays on the thread that laid it out (its fonts belong to that thread):
/// the view asks that thread for a picture of the visible part, which takes milliseconds.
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
    bool isLayingOut() const { return m_pending != nullptr; }
    /// The text of the page shown (empty before the first one).
    QString plainText() const;
    /// The page shown as a document of the calling thread, e.g. to print it.
    std::unique_ptr<QTextDocument> copyOfPage() const;

signals:
    void pageShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Page;

    void startLayout();
    void layoutFinished(Page* page);
    void release(Page* page);
    void reap(Page* page);
    static void destroy(Page* page);
    void updateScrollBars();
    int pageWidth() const;

    QString m_html; ///< the page being laid out, else the page shown
    QString m_folder;
    Page* m_shown = nullptr;
    Page* m_pending = nullptr;
    QList<Page*> m_dropped; ///< pages whose threads are still busy with them
};

} // namespace exporting
