/*
 * Shows a summary of the selected files: tag and stream texts, previous/play/next buttons, and a
 * picture box that cycles through the files' pictures. showFiles() fills the texts at once from
 * operations::summarise() and arms a 200 ms single-shot timer. When it fires, the pictures load on
 * a one-thread pool and come back through a queued call checked against m_generation, so only the
 * newest load is shown. Loaded pictures rotate every four seconds or on a click; with none, a
 * palette-tinted placeholder appears with a caption. A second stacked page holds the player.
 */
#include "summarypanel.h"

#include "summarypictures.h"

#include <QFrame>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QToolButton>

namespace app {

namespace {

constexpr int kPanelHeight = 140;
// The box around the picture is two pixels larger, leaving room for its one-pixel frame.
constexpr QSize kPictureSize{127, 130};

QImage renderPlaceholder() {
    // White first, so the SVG's transparent parts come out white before tintedPlaceholder()
    // receives the image.
    QImage image(kPictureSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QSvgRenderer svg(QStringLiteral(":/summary/summary-placeholder.svg"));
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

QLabel* caption(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

TSummaryLine* line(QWidget* parent, const char* name, int pixelSize = 0, bool bold = false,
                   TSummaryLine::Cut cut = TSummaryLine::Cut::End) {
    auto* label = new TSummaryLine(cut, parent);
    label->setObjectName(QLatin1String(name));
    // A size of 0 keeps the inherited font, and bold is applied only together with a size.
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        label->setFont(font);
    }
    return label;
}

QToolButton* navigationButton(QWidget* parent, const char* name, Qt::ArrowType arrow,
                              const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// --- TSummaryLine ---

TSummaryLine::TSummaryLine(Cut cut, QWidget* parent) : QLabel(parent), m_cut(cut) {
    setTextFormat(Qt::PlainText);
    // The label takes the width the panel gives it; long texts are shortened, not widening it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(20);
}

void TSummaryLine::setFullText(const QString& text) {
    m_full = text;
    setToolTip(text);
    // The tool tip keeps the whole text while the label shows the cut one.
    shorten();
}

void TSummaryLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // The available room changes with the size, so the cut text is made again after every resize.
    shorten();
}

void TSummaryLine::shorten() {
    const QFontMetrics metrics(font());
    const int room = contentsRect().width();
    // The cut helpers test each candidate text with this predicate against the label's inner
    // width.
    const operations::FitsWidth fits = [&](const QString& t) {
        return metrics.horizontalAdvance(t) <= room;
    };
    setText(m_cut == Cut::End ? operations::elideEnd(m_full, fits)
                              : operations::elidePath(m_full, fits));
}

// --- TSummaryPicture ---

TSummaryPicture::TSummaryPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ImagePreview"));
    setFixedSize(kPictureSize);
}

void TSummaryPicture::setImage(const QImage& image) {
    m_image = image;
    update();
}

void TSummaryPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Filled first, so the margins around a smaller picture, or an empty widget, show the button
    // colour.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (m_image.isNull())
        return;
    // Centred by logical size: a 254x260 image at ratio 2 is 127x130 logically and lands at (0,0).
    const QSize logical = m_image.deviceIndependentSize().toSize();
    painter.drawImage(QPoint((width() - logical.width()) / 2, (height() - logical.height()) / 2),
                      m_image);
}

void TSummaryPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

// --- TFileSummaryPanel ---

TFileSummaryPanel::TFileSummaryPanel(operations::TextLookup text, QWidget* parent)
    : QWidget(parent), m_text(std::move(text)), m_placeholder(renderPlaceholder()) {
    setObjectName(QStringLiteral("FileSummaryPanel"));
    setFixedHeight(kPanelHeight);
    setMinimumWidth(450);
    // One thread: a new load queues behind the previous job, which by then has seen its cancel
    // flag.
    m_pool.setMaxThreadCount(1);
    m_pages = new QStackedWidget(this);
    auto* playerPage = new QWidget;
    playerPage->setObjectName(QStringLiteral("InternalPlayerSummary"));
    // Page 0 is the summary and page 1 the player; playerPage() and showPlayerPage() rely on this
    // order.
    m_pages->addWidget(createSummaryPage());
    m_pages->addWidget(playerPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    m_loadTimer.setSingleShot(true);
    // Single-shot and restarted by every showFiles(), so quickly changing selections start only
    // one load, 200 ms after the last change.
    m_loadTimer.setInterval(200);
    connect(&m_loadTimer, &QTimer::timeout, this, &TFileSummaryPanel::startPictureLoad);
    m_rotationTimer.setObjectName(QStringLiteral("ImagePreviewTimer"));
    m_rotationTimer.setInterval(4000);
    connect(&m_rotationTimer, &QTimer::timeout, this, &TFileSummaryPanel::stepPicture);
    connect(m_picture, &TSummaryPicture::clicked, this, [this] {
        // A click steps the pictures only while they are rotating, that is, while loaded pictures
        // are shown.
        if (!m_rotationTimer.isActive())
            return;
        // Restarting gives a full four seconds before the next automatic step.
        m_rotationTimer.start();
        stepPicture();
    });
    connect(m_previous, &QToolButton::clicked, this, &TFileSummaryPanel::previousRequested);
    connect(m_next, &QToolButton::clicked, this, &TFileSummaryPanel::nextRequested);
    connect(m_play, &QToolButton::clicked, this, &TFileSummaryPanel::playRequested);
    setNavigation(false, false);
    // retint() needs the header and picture built above. It must run before showFiles() so the
    // tinted placeholder exists when the empty state shows it.
    retint();
    showFiles({}, false, true);
}

TFileSummaryPanel::~TFileSummaryPanel() {
    // The running job captures this panel, so it is told to stop and then awaited.
    if (m_cancel)
        *m_cancel = true;
    m_pool.waitForDone();
}

QWidget* TFileSummaryPanel::createSummaryPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("FileSummary"));
    m_header = new QFrame(page);
    m_header->setObjectName(QStringLiteral("shpFileSummary"));
    m_header->setAutoFillBackground(true);
    m_artistTitle = line(m_header, "lblArtistTitle", 17, true);
    m_albumTrack = line(m_header, "lblAlbumTrack", 15);
    auto* headerLayout = new QVBoxLayout(m_header);
    headerLayout->setContentsMargins(6, 2, 6, 2);
    headerLayout->setSpacing(0);
    headerLayout->addWidget(m_artistTitle);
    headerLayout->addWidget(m_albumTrack);

    m_yearGenreComment = line(page, "lblYearGangreComment");
    m_lengthCaption = caption(page, "lblLength");
    m_length = line(page, "lblLengthValue");
    m_sizeCaption = caption(page, "lblSize");
    m_size = line(page, "lblSizeValue");
    m_bitrateCaption = caption(page, "lblBitrate");
    m_bitrate = line(page, "lblBitrateValue");
    m_stream = line(page, "lblBRFreq");
    m_path = line(page, "lblFullPathName", 0, false, TSummaryLine::Cut::PathFront);
    m_previous = navigationButton(page, "btnFileSummaryPrev", Qt::UpArrow, m_text("Previous"));
    m_next = navigationButton(page, "btnFileSummaryNext", Qt::DownArrow, m_text("Next"));
    m_play = new QToolButton(page);
    m_play->setObjectName(QStringLiteral("btnFileSummaryPlay"));
    m_play->setAutoRaise(true);
    m_play->setText(QStringLiteral("\u25b6"));
    m_play->setToolTip(m_text(QStringLiteral("Play")));

    auto* values = new QGridLayout;
    values->setContentsMargins(6, 0, 0, 0);
    values->setVerticalSpacing(0);
    values->addWidget(m_yearGenreComment, 0, 0, 1, 2);
    values->addWidget(m_lengthCaption, 1, 0);
    values->addWidget(m_length, 1, 1);
    values->addWidget(m_sizeCaption, 2, 0);
    values->addWidget(m_size, 2, 1);
    values->addWidget(m_bitrateCaption, 3, 0);
    values->addWidget(m_bitrate, 3, 1);
    values->addWidget(m_stream, 4, 0, 1, 2);
    values->addWidget(m_path, 5, 0, 1, 2);
    values->setColumnStretch(1, 1);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_previous);
    buttons->addWidget(m_play);
    buttons->addWidget(m_next);
    buttons->addStretch();

    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    grid->addWidget(m_header, 0, 0);
    grid->addLayout(values, 1, 0);
    grid->addLayout(buttons, 0, 1, 2, 1);
    // Column 0 stretches, so the texts take whatever width the buttons and the fixed-size picture
    // box leave.
    grid->addWidget(createPictureBox(), 0, 2, 2, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);
    return page;
}

QWidget* TFileSummaryPanel::createPictureBox() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("PanelPreview"));
    box->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    box->setLineWidth(1);
    box->setFixedSize(kPictureSize + QSize(2, 2));
    m_picture = new TSummaryPicture(box);
    m_picture->move(1, 1);
    m_noPicture = caption(box, "lblPictureAvailable");
    m_noPicture->setText(m_text(QStringLiteral("NoPictureAvailable")));
    m_noPicture->setAlignment(Qt::AlignCenter);
    // A 20-pixel band near the bottom of the picture: with a height of 130 it spans y 108 to 127.
    m_noPicture->setGeometry(1, kPictureSize.height() - 22, kPictureSize.width(), 20);
    m_noPicture->hide();
    return box;
}

void TFileSummaryPanel::showFiles(const QList<tags::FileHandle>& files, bool commonMode,
                                  bool keepAspect) {
    m_loadTimer.stop();
    // Both timers stop, so neither a pending load nor a rotation step for the previous selection
    // runs.
    m_rotationTimer.stop();
    m_summary = operations::summarise(files, commonMode, m_text);
    writeTexts();
    if (m_summary.files == 0) {
        m_request.reset();
        m_pictures.clear();
        m_pictureIndex = -1;
        ++m_generation; // a load still running is no longer wanted
        showPlaceholder();
        return;
    }
    m_request = std::make_unique<SummaryPictureRequest>(
        summaryPictureRequest(files, kPictureSize * devicePixelRatioF(), keepAspect));
    // The picture from the previous selection stays shown until the new load returns.
    m_loadTimer.start();
}

void TFileSummaryPanel::writeTexts() {
    const operations::SummaryTexts t = operations::summaryTexts(m_summary, m_text);
    m_artistTitle->setFullText(t.artistTitle);
    m_albumTrack->setFullText(t.albumTrack);
    m_yearGenreComment->setFullText(t.yearGenreComment);
    m_lengthCaption->setText(t.lengthCaption);
    m_length->setFullText(t.length);
    m_sizeCaption->setText(t.sizeCaption);
    m_size->setFullText(t.size);
    m_bitrateCaption->setText(t.bitrateCaption);
    m_bitrate->setFullText(t.bitrate);
    m_stream->setFullText(t.stream);
    m_path->setFullText(t.path);
}

void TFileSummaryPanel::startPictureLoad() {
    if (!m_request)
        return;
    // Flags the job in flight, if any, so it returns without posting its pictures.
    if (m_cancel)
        *m_cancel = true;
    m_cancel = std::make_shared<std::atomic_bool>(false);
    // The generation rises here, so results of any earlier job fail the check in
    // onPicturesLoaded().
    const quint64 generation = ++m_generation;
    // The job holds its own copies; the panel waits for it before it goes (destructor).
    m_pool.start([this, generation, request = *m_request, cancel = m_cancel] {
        QList<QImage> pictures = loadSummaryPictures(request, *cancel);
        if (*cancel)
            return;
        QMetaObject::invokeMethod(
            this, [this, generation, pictures] { onPicturesLoaded(generation, pictures); },
            Qt::QueuedConnection);
    });
}

void TFileSummaryPanel::onPicturesLoaded(quint64 generation, const QList<QImage>& pictures) {
    // Results of a superseded load are dropped.
    if (generation != m_generation)
        return;
    m_pictures = pictures;
    for (QImage& picture : m_pictures)
        picture.setDevicePixelRatio(devicePixelRatioF());
    // Set to -1 so the stepPicture() below shows picture 0.
    m_pictureIndex = -1;
    if (m_pictures.isEmpty()) {
        showPlaceholder();
    } else {
        m_noPicture->hide();
        stepPicture();
        m_rotationTimer.start();
    }
    // Emitted for an empty result too, once the load is the current one.
    emit picturesLoaded();
}

void TFileSummaryPanel::stepPicture() {
    // With a single picture already shown there is nothing to change. Otherwise the index wraps:
    // with three pictures, index 2 steps to 0.
    if (m_pictures.isEmpty() || (m_pictures.size() == 1 && m_pictureIndex == 0))
        return;
    m_pictureIndex = (m_pictureIndex + 1) % int(m_pictures.size());
    m_picture->setImage(m_pictures[m_pictureIndex]);
}

void TFileSummaryPanel::showPlaceholder() {
    m_noPicture->show();
    m_picture->setImage(m_tintedPlaceholder);
}

bool TFileSummaryPanel::placeholderShown() const {
    // Checks visibility relative to the panel, so the answer holds even while the panel itself is
    // hidden.
    return m_noPicture->isVisibleTo(const_cast<TFileSummaryPanel*>(this));
}

void TFileSummaryPanel::setNavigation(bool canGoBack, bool canGoForward) {
    m_previous->setEnabled(canGoBack);
    m_next->setEnabled(canGoForward);
}

QWidget* TFileSummaryPanel::playerPage() const {
    return m_pages->widget(1);
}

void TFileSummaryPanel::showPlayerPage(bool show) {
    m_pages->setCurrentIndex(show ? 1 : 0);
}

void TFileSummaryPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        retint();
}

void TFileSummaryPanel::retint() {
    const QColor panel = palette().color(QPalette::Window);
    // The placeholder is tinted to the new window colour, and the header band is set to that
    // colour darkened.
    m_tintedPlaceholder = tintedPlaceholder(m_placeholder, panel);
    QPalette band = m_header->palette();
    // Each channel drops by 30 and stops at 0: (240,240,240) becomes (210,210,210), and
    // (20,50,100) becomes (0,20,70).
    band.setColor(QPalette::Window,
                  QColor(std::max(panel.red() - 30, 0), std::max(panel.green() - 30, 0),
                         std::max(panel.blue() - 30, 0)));
    m_header->setPalette(band);
    // Loaded pictures are left as they are; only a shown placeholder is swapped.
    if (m_pictures.isEmpty())
        m_picture->setImage(m_tintedPlaceholder);
}

} // namespace app
