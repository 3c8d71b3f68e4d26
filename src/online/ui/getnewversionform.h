#pragma once

#include "online/productinfo.h"
#include "online/safedownload.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace online {

/// What the wizard asks of its surroundings, so tests can answer without real dialogs.
struct NewVersionHooks {
    /// A folder for the download, starting at `start`; empty when the user cancelled.
    std::function<QString(const QString& start)> chooseFolder;
    /// Opens the downloaded file with the desktop's handler; false when that failed.
    std::function<bool(const QString& path)> openFile;
};

/// The new-version wizard: offers the new version's files, downloads the chosen one (kept
/// only when complete and verified, never run directly) and offers to open it and close the
/// program.
class TGetNewVersionForm : public QDialog {
    Q_OBJECT
public:
    enum class Screen { Offer, Download, Install };

    TGetNewVersionForm(const TProductInfo& found, const NetworkSettings& network,
                       NewVersionHooks hooks = {}, QWidget* parent = nullptr);

    Screen screen() const { return m_screen; }
    QPushButton* firstButton() const { return m_first; }
    QPushButton* secondButton() const { return m_second; }
    QComboBox* fileChooser() const { return m_chooser; }
    /// The complete download, once there is one.
    const QString& downloadedFile() const { return m_downloaded; }

signals:
    /// "Close and install": the file was opened, the program should close its ordinary way.
    void closeProgramRequested();

private:
    void buildOfferScreen();
    void showScreen(Screen screen);
    void onFirstButton();
    void onSecondButton();
    void startDownload();
    void onProgress(qint64 received, qint64 total);
    void onDownloaded(const DownloadResult& result);
    void updateTimes();
    void showError(const QString& message);

    TProductInfo m_found;
    NewVersionHooks m_hooks;
    TSafeDownload m_download;
    Screen m_screen = Screen::Offer;
    QString m_folder;
    QString m_downloaded;
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_received = 0;
    qint64 m_total = 0;

    QLabel* m_headline = nullptr;
    QLabel* m_buildLine = nullptr;
    QWidget* m_filePanel = nullptr;
    QComboBox* m_chooser = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_downloadPanel = nullptr;
    QLabel* m_url = nullptr;
    QLabel* m_size = nullptr;
    QLabel* m_completed = nullptr;
    QLabel* m_elapsed = nullptr;
    QLabel* m_left = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_info = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_second = nullptr;
};

} // namespace online
