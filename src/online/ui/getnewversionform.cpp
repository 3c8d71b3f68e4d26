/*
 * Drives a three-screen dialog over one layout. All widgets are built once, and showScreen only
 * switches visibility and texts for Offer, Download or Install. The two buttons change meaning
 * with m_screen: on Offer the first picks a folder and starts TSafeDownload, and on Install it
 * opens the downloaded file; the second aborts and rejects. TSafeDownload's progress and finished
 * signals fill the labels, while a half-second timer refreshes elapsed and remaining time until
 * the download ends. Folder choice and file opening go through NewVersionHooks, which default to a
 * folder dialog and the desktop's handler.
 */
#include "getnewversionform.h"

#include "settings/multilanguage.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace online {

namespace {

QString text(const char* key) {
    return settings::lookupText(QLatin1String(key));
}

/// Server text is shown as it stands, never as markup.
QLabel* plainLabel(const QString& caption = {}) {
    auto* label = new QLabel(caption);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString clockText(qint64 ms) {
    // Negative times count as zero and parts of a second are dropped: 3,725,400 ms gives
    // "01:02:05".
    const qint64 seconds = qMax<qint64>(ms, 0) / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString kilobytes(qint64 bytes) {
    // For example, 1,536 bytes give "1.5 KB".
    return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
}

// Only empty hooks get defaults, so a test may supply one and keep the other; the default folder
// dialog takes the form as its parent.
NewVersionHooks withDefaults(NewVersionHooks hooks, QWidget* parent) {
    if (!hooks.chooseFolder)
        hooks.chooseFolder = [parent](const QString& start) {
            return QFileDialog::getExistingDirectory(parent, QString(), start);
        };
    if (!hooks.openFile)
        hooks.openFile = [](const QString& path) {
            return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
        };
    return hooks;
}

} // namespace

TGetNewVersionForm::TGetNewVersionForm(const TProductInfo& found, const NetworkSettings& network,
                                       NewVersionHooks hooks, QWidget* parent)
    : QDialog(parent), m_found(found), m_hooks(withDefaults(std::move(hooks), this)),
      m_download(network) {
    setObjectName(QStringLiteral("TGetNewVersionForm"));
    setWindowTitle(text("AppName"));
    m_headline = plainLabel();
    QFont bold = m_headline->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    m_headline->setFont(bold);
    // With major 5, minor 2, release 0 and build 118, this reads as the Version word, "5.2.0", the
    // Build word and "118".
    m_buildLine = plainLabel(QStringLiteral("%1 %2.%3.%4 %5 %6")
                                 .arg(text("Version"))
                                 .arg(found.major)
                                 .arg(found.minor)
                                 .arg(found.release)
                                 .arg(text("Build"))
                                 .arg(found.build));
    m_filePanel = new QWidget;
    m_filePanel->setAutoFillBackground(true);
    m_filePanel->setBackgroundRole(QPalette::Base);
    m_chooser = new QComboBox;
    m_error = plainLabel();
    m_error->setStyleSheet(QStringLiteral("color: #b00020"));
    m_error->hide();

    m_downloadPanel = new QWidget;
    auto* grid = new QFormLayout(m_downloadPanel);
    m_url = plainLabel();
    m_size = plainLabel();
    m_completed = plainLabel();
    m_elapsed = plainLabel();
    m_left = plainLabel();
    grid->addRow(tr("File URL:"), m_url);
    grid->addRow(tr("File size:"), m_size);
    grid->addRow(tr("Completed:"), m_completed);
    grid->addRow(tr("Elapsed:"), m_elapsed);
    grid->addRow(tr("Left:"), m_left);
    m_progress = new QProgressBar;
    m_progress->setRange(0, 100);
    m_info = plainLabel();

    m_first = new QPushButton;
    m_second = new QPushButton;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_first);
    buttons->addWidget(m_second);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_headline);
    layout->addWidget(m_buildLine);
    // Stretch factor 1 hands the file panel the spare height on the offer screen.
    layout->addWidget(m_filePanel, 1);
    layout->addWidget(m_chooser);
    layout->addWidget(m_downloadPanel);
    layout->addWidget(m_progress);
    layout->addWidget(m_info);
    // Takes the room the file panel leaves on the other screens, keeping texts at the top.
    layout->addStretch();
    layout->addWidget(m_error);
    layout->addLayout(buttons);
    setMinimumSize(440, 320);

    buildOfferScreen();
    showScreen(Screen::Offer);
    connect(m_first, &QPushButton::clicked, this, &TGetNewVersionForm::onFirstButton);
    connect(m_second, &QPushButton::clicked, this, &TGetNewVersionForm::onSecondButton);
    connect(&m_download, &TSafeDownload::progress, this, &TGetNewVersionForm::onProgress);
    connect(&m_download, &TSafeDownload::finished, this, &TGetNewVersionForm::onDownloaded);
    connect(&m_timer, &QTimer::timeout, this, &TGetNewVersionForm::updateTimes);
    // Closing the window in any way ends a running download, which deletes its part file.
    connect(this, &QDialog::finished, &m_download, &TSafeDownload::abort);
}

void TGetNewVersionForm::buildOfferScreen() {
    auto* panel = new QVBoxLayout(m_filePanel);
    // offeredSlots gives indexes into files, so each name shown and each chooser entry refers back
    // to that entry of files.
    const QList<int> offered = m_found.offeredSlots();
    for (const int slot : offered) {
        const TProductFile& file = m_found.files[size_t(slot)];
        QLabel* name = plainLabel(file.name);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        panel->addWidget(name);
        for (const QString& line : file.descriptionLines())
            panel->addWidget(plainLabel(line));
        panel->addSpacing(5);
        // Each entry carries its slot: an empty slot before it must not shift the choice.
        m_chooser->addItem(file.name, slot);
    }
    // With nothing offered, the chooser stays empty and showScreen hides the first button, leaving
    // only Cancel to press.
    if (offered.isEmpty())
        panel->addWidget(plainLabel(text("NoFileOffered")));
    panel->addStretch();
}

void TGetNewVersionForm::showScreen(Screen screen) {
    m_screen = screen;
    const bool offer = screen == Screen::Offer;
    const bool download = screen == Screen::Download;
    const int offered = int(m_found.offeredSlots().size());
    m_headline->setText(offer      ? text("NewVersionAvailable")
                        : download ? text("Downloading")
                                   : text("InstallNewVersion"));
    m_buildLine->setVisible(offer);
    m_filePanel->setVisible(offer);
    // With one file the chooser stays hidden, yet that file is its current item, since QComboBox
    // selects the first item added, so startDownload still finds it.
    m_chooser->setVisible(offer && offered > 1);
    m_downloadPanel->setVisible(download);
    m_progress->setVisible(download);
    m_info->setVisible(screen == Screen::Install);
    // The first button is hidden while downloading, shown on Install, and shown on Offer only when
    // some file is offered.
    m_first->setVisible(!download && (offered > 0 || !offer));
    m_first->setText(offer ? text("DownloadIt") : text("CloseAndInstall"));
    m_second->setText(offer ? text("Cancel") : download ? text("Abort") : text("DontInstall"));
}

void TGetNewVersionForm::onFirstButton() {
    if (m_screen == Screen::Install) {
        // When the file cannot be opened the Install screen stays, so the user can try again or
        // choose not to install.
        if (!m_hooks.openFile(m_downloaded)) {
            showError(text("DownloadFailed").arg(m_downloaded));
            return;
        }
        accept();
        emit closeProgramRequested();
        return;
    }
    // The chooser starts in the last folder picked, or in the system download location the first
    // time.
    const QString start = m_folder.isEmpty()
                              ? QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)
                              : m_folder;
    const QString folder = m_hooks.chooseFolder(start);
    if (folder.isEmpty())
        return; // cancelling the chooser keeps the offer
    m_folder = folder;
    startDownload();
}

void TGetNewVersionForm::onSecondButton() {
    m_download.abort();
    reject();
}

void TGetNewVersionForm::startDownload() {
    if (m_chooser->currentIndex() < 0)
        return;
    const int slot = m_chooser->currentData().toInt();
    const TProductFile& file = m_found.files[size_t(slot)];
    m_error->hide();
    m_received = 0;
    // The advertised size stands until onProgress reports a different positive total.
    m_total = file.size;
    m_url->setText(file.url);
    m_size->setText(kilobytes(file.size));
    m_completed->setText(kilobytes(0));
    m_elapsed->setText(clockText(0));
    m_left->clear();
    m_progress->setValue(0);
    showScreen(Screen::Download);
    m_clock.start();
    m_timer.start(500);
    m_download.start(QUrl(file.url), m_folder, file.size, file.sha256);
}

void TGetNewVersionForm::onProgress(qint64 received, qint64 total) {
    m_received = received;
    // A total of 0 or less leaves the current total in place.
    if (total > 0 && total != m_total) {
        m_total = total;
        m_size->setText(kilobytes(total));
    }
    m_completed->setText(kilobytes(qMin(received, m_total)));
    // Received 512,000 of 2,048,000 gives 25; more than the total caps at 100; a zero total gives
    // 0.
    const int percent = m_total > 0 ? int(qMin<qint64>(100, received * 100 / m_total)) : 0;
    m_progress->setValue(percent);
}

void TGetNewVersionForm::updateTimes() {
    const qint64 elapsed = m_clock.elapsed();
    m_elapsed->setText(clockText(elapsed));
    // The remaining time assumes a steady rate: after 10,000 ms with 1,024,000 of 4,096,000 bytes
    // it is 30,000 ms, shown as "00:00:30". It is not updated before any bytes arrive or once all
    // have.
    if (m_received > 0 && m_total > m_received)
        m_left->setText(clockText(elapsed * (m_total - m_received) / m_received));
}

void TGetNewVersionForm::onDownloaded(const DownloadResult& result) {
    m_timer.stop();
    // A failed download returns to the offer with the last folder kept, so the folder chooser
    // starts there on the next try.
    if (!result.ok) {
        showScreen(Screen::Offer);
        showError(text("DownloadFailed").arg(result.error));
        return;
    }
    m_downloaded = result.path;
    m_progress->setValue(100);
    // The message names the folder, not the downloaded file's path.
    m_info->setText(text("StartInstaller").arg(QDir::toNativeSeparators(m_folder)));
    showScreen(Screen::Install);
}

void TGetNewVersionForm::showError(const QString& message) {
    m_error->setText(message);
    m_error->show();
}

} // namespace online
