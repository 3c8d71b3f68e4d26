#include "pageview.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

namespace exporting {

namespace {

/// A page parsed and laid out at `width` on the calling thread, then handed to `target`.
QTextDocument* layOut(const QString& html, const QString& folder, int width, QThread* target) {
    auto* page = new QTextDocument;
    page->setBaseUrl(QUrl::fromLocalFile(folder + QLatin1Char('/')));
    page->setHtml(html);
    page->setTextWidth(width);
    page->documentLayout()->documentSize();
    page->moveToThread(target);
    return page;
}

} // namespace

TPageView::TPageView(QWidget* parent)
    : QAbstractScrollArea(parent), m_document(std::make_unique<QTextDocument>()) {
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // A scroll bar coming and going would change the width and lay the page out again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

TPageView::~TPageView() {
    stop();
    for (Layout& layout : m_dropped)
        discard(layout);
}

void TPageView::showHtml(const QString& html, const QString& folder) {
    m_html = html;
    m_folder = folder;
    startLayout();
}

void TPageView::stop() {
    // A worker cannot be interrupted inside the layout: it runs to its end and its page is
    // thrown away then.
    if (m_current.thread)
        m_dropped << std::exchange(m_current, {});
    m_html = m_shownHtml;
    m_folder = m_shownFolder;
}

void TPageView::discard(Layout& layout) {
    layout.thread->wait(); // finished() comes just before the thread's very end
    delete layout.thread;
    delete *layout.page;
}

int TPageView::pageWidth() const {
    return qMax(200, viewport()->width());
}

void TPageView::startLayout() {
    if (m_current.thread)
        m_dropped << std::exchange(m_current, {});
    Layout layout;
    layout.page = std::make_shared<QTextDocument*>(nullptr);
    layout.width = pageWidth();
    layout.thread =
        QThread::create([page = layout.page, html = m_html, folder = m_folder, width = layout.width,
                         gui = thread()] { *page = layOut(html, folder, width, gui); });
    QThread* worker = layout.thread;
    connect(worker, &QThread::finished, this, [this, worker] { layoutFinished(worker); });
    m_current = layout;
    worker->start();
}

void TPageView::layoutFinished(QThread* thread) {
    if (m_current.thread == thread) {
        Layout done = std::exchange(m_current, {});
        m_laidOutWidth = done.width;
        m_shownHtml = m_html;
        m_shownFolder = m_folder;
        QTextDocument* page = std::exchange(*done.page, nullptr);
        discard(done);
        adoptPage(page);
        return;
    }
    for (qsizetype i = 0; i < m_dropped.size(); ++i)
        if (m_dropped[i].thread == thread) {
            discard(m_dropped[i]);
            m_dropped.removeAt(i);
            return;
        }
}

void TPageView::adoptPage(QTextDocument* page) {
    m_document.reset(page);
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit pageShown();
}

void TPageView::updateScrollBars() {
    const QSize size = m_document->size().toSize();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, qMax(0, size.height() - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, qMax(0, size.width() - viewport()->width()));
}

void TPageView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    m_document->drawContents(&painter, event->rect().translated(offset));
}

void TPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // A page laid out for another width is laid out again; the old one shows meanwhile.
    if (!m_shownHtml.isEmpty() && !isLayingOut() && pageWidth() != m_laidOutWidth)
        startLayout();
}

void TPageView::scrollContentsBy(int, int) {
    viewport()->update();
}

} // namespace exporting
