#include "pageview.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

namespace exporting {

namespace {

std::unique_ptr<QTextDocument> makeDocument(const QString& html, const QString& folder) {
    auto page = std::make_unique<QTextDocument>();
    page->setBaseUrl(QUrl::fromLocalFile(folder + QLatin1Char('/')));
    page->setHtml(html);
    return page;
}

} // namespace

/// One page and the thread it lives on. Everything that touches `document` runs on that
/// thread, through `context`.
struct TPageView::Page {
    QString html;
    QString folder;
    int width = 0;
    QSize size;
    QThread thread;
    QObject* context = nullptr;
    QTextDocument* document = nullptr;

    /// Runs `work` on the page's thread and waits for it.
    template <typename Work> void runThere(Work work) const {
        QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
    }
};

TPageView::TPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // A scroll bar coming and going would change the width and lay the page out again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

TPageView::~TPageView() {
    stop();
    if (m_shown)
        release(std::exchange(m_shown, nullptr));
    for (Page* page : std::exchange(m_dropped, {}))
        destroy(page);
}

void TPageView::showHtml(const QString& html, const QString& folder) {
    m_html = html;
    m_folder = folder;
    startLayout();
}

void TPageView::stop() {
    if (m_pending)
        release(std::exchange(m_pending, nullptr));
    m_html = m_shown ? m_shown->html : QString();
    m_folder = m_shown ? m_shown->folder : QString();
}

/// Lets a page go: its document is deleted on its thread once the thread is through with
/// what it is doing, then the thread ends and the page is reaped here.
void TPageView::release(Page* page) {
    QMetaObject::invokeMethod(
        page->context,
        [this, page] {
            delete page->document;
            page->document = nullptr;
            page->thread.quit();
            QMetaObject::invokeMethod(
                this, [this, page] { reap(page); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    m_dropped << page;
}

void TPageView::reap(Page* page) {
    if (m_dropped.removeOne(page))
        destroy(page);
}

void TPageView::destroy(Page* page) {
    page->thread.wait();
    delete page->context;
    delete page;
}

int TPageView::pageWidth() const {
    return qMax(200, viewport()->width());
}

void TPageView::startLayout() {
    if (m_pending)
        release(std::exchange(m_pending, nullptr));
    auto* page = new Page;
    page->html = m_html;
    page->folder = m_folder;
    page->width = pageWidth();
    page->context = new QObject;
    page->context->moveToThread(&page->thread);
    page->thread.start();
    QMetaObject::invokeMethod(
        page->context,
        [this, page] {
            std::unique_ptr<QTextDocument> document = makeDocument(page->html, page->folder);
            document->setTextWidth(page->width);
            page->size = document->documentLayout()->documentSize().toSize();
            page->document = document.release();
            // The view outlives the thread: its destructor waits for every page's thread.
            QMetaObject::invokeMethod(
                this, [this, page] { layoutFinished(page); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    m_pending = page;
}

void TPageView::layoutFinished(Page* page) {
    if (page != m_pending)
        return; // dropped meanwhile: reaped when its thread ends
    m_pending = nullptr;
    if (m_shown)
        release(m_shown);
    m_shown = page;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit pageShown();
}

QString TPageView::plainText() const {
    QString text;
    if (m_shown)
        m_shown->runThere([&] { text = m_shown->document->toPlainText(); });
    return text;
}

std::unique_ptr<QTextDocument> TPageView::copyOfPage() const {
    return m_shown ? makeDocument(m_shown->html, m_shown->folder)
                   : std::make_unique<QTextDocument>();
}

void TPageView::updateScrollBars() {
    const QSize size = m_shown ? m_shown->size : QSize();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, size.height() - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, qMax(0, size.width() - viewport()->width()));
}

void TPageView::paintEvent(QPaintEvent* event) {
    if (!m_shown)
        return;
    const QRect exposed = event->rect();
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QImage picture(exposed.size() * devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(Qt::transparent);
    m_shown->runThere([&] {
        QPainter painter(&picture);
        painter.translate(-(offset + exposed.topLeft()));
        m_shown->document->drawContents(&painter, exposed.translated(offset));
    });
    QPainter(viewport()).drawImage(exposed.topLeft(), picture);
}

void TPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // A page laid out for another width is laid out again; the old one shows meanwhile.
    if (m_shown && !m_pending && pageWidth() != m_shown->width)
        startLayout();
}

void TPageView::scrollContentsBy(int, int) {
    viewport()->update();
}

} // namespace exporting
