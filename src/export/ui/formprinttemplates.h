#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSettings;
class QTimer;

namespace settings {
class TMultiLanguage;
}
namespace tags {
class TMP3;
}

namespace exporting {

class TPageView;

/// The print window: fills a user's HTML template with the selected files, shows the page
/// and prints it (or writes a PDF) through a print preview. A long page is filled a slice of
/// files per event loop turn, with progress and Stop.
class TFormPrintTemplates : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRecentTemplates = 10;

    /// `store` keeps the recent-template list; `dataFolder` holds the default template.
    TFormPrintTemplates(QSettings& store, const QString& dataFolder,
                        const settings::TMultiLanguage& language, QWidget* parent = nullptr);
    ~TFormPrintTemplates() override;

    /// The files to print (borrowed rows, read on the GUI thread only).
    void setFiles(QList<tags::TMP3*> files, bool versionValues);
    const QList<tags::TMP3*>& files() const { return m_files; }
    /// Makes `path` the template: first in the recent list, at most ten kept.
    void chooseTemplate(const QString& path);
    QStringList recentTemplates() const;
    /// Starts filling the template; pageBuilt() follows when the page shows, filled in
    /// slices and laid out on a worker thread. False when the template cannot be read; the
    /// page shown stays then.
    bool rebuild();
    /// Stops a running fill; the page shown stays.
    void stopBuild();
    bool isBuilding() const;
    /// The filled page, as shown.
    QString pageHtml() const;
    /// Prints the shown page into a PDF file (works without any printer).
    bool printToPdf(const QString& path);
    /// The text of the page shown.
    QString pageText() const;

    /// Installs the shipped template below `dataFolder` unless a copy is already there (a
    /// user's edited copy is never replaced) and returns its path.
    static QString installDefaultTemplate(const QString& dataFolder);

signals:
    void pageBuilt();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QString text(const char* key, const char* english) const;
    void openTemplate();
    void printWithPreview();
    void saveRecent();
    void buildSlice();
    void showPage();

    struct Build;

    QSettings& m_store;
    const settings::TMultiLanguage& m_language;
    QList<tags::TMP3*> m_files;
    bool m_versionValues = false;
    QComboBox* m_path = nullptr;
    QCheckBox* m_emptyAsUnknown = nullptr;
    TPageView* m_view = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_stop = nullptr;
    QTimer* m_typingPause = nullptr;
    QTimer* m_nextSlice = nullptr;
    std::unique_ptr<Build> m_build; ///< the fill under way, if any
};

} // namespace exporting
