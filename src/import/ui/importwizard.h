#pragma once

#include "import/importrun.h"

#include <QWizard>

class QButtonGroup;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QProgressBar;
class QThread;
class QTreeView;

namespace settings {
class TMultiLanguage;
}

namespace importing {

class TImportWorker;

/// The import wizard: check files and folders, choose how target folders are formed and
/// where, then copy on a worker thread with progress; conflicts are asked on the GUI thread.
class TImportWizard : public QWizard {
    Q_OBJECT
public:
    enum PageId { SelectFiles, Restructure, Progress };

    struct Context {
        QString destination;         ///< "LastUsedFolderImport", else the Music folder
        QString restructureTemplate; ///< the main window's "DefaultTemplateRestructure"
        bool versionValues = false;
    };

    TImportWizard(Context context, const settings::TMultiLanguage& language,
                  QWidget* parent = nullptr);
    ~TImportWizard() override;

    /// Opens `folder` in the file list of the first page.
    void showFolder(const QString& folder);
    void setChecked(const QString& path, bool checked);
    QStringList checkedItems() const { return m_checked; }
    void setDestination(const QString& folder);
    QString destination() const { return m_destination; }
    ImportSettings importSettings() const;
    bool isCopying() const { return m_thread != nullptr; }
    const ImportReport& report() const { return m_report; }

    bool validateCurrentPage() override;
    void initializePage(int id) override;

    /// Conflict and notice answers; replaced by tests.
    std::function<ConflictAnswer(const ConflictQuestion&)> askConflict;
    std::function<void(const QString&)> inform;

signals:
    void importFinished(const importing::ImportReport& report);

public slots:
    void done(int result) override;

private:
    void keepStartFolderInView();
    QWizardPage* createSelectPage();
    QWizardPage* createRestructurePage();
    QWizardPage* createProgressPage();
    QString text(const char* key, const char* english) const;
    void listFolder(const QString& folder);
    void updateCheckedCount();
    void startImport();
    void importDone(const ImportReport& report);

    Context m_context;
    const settings::TMultiLanguage& m_language;
    QStringList m_checked;
    QString m_destination;
    QFileSystemModel* m_folders = nullptr;
    QTreeView* m_tree = nullptr;
    QString m_scrollTarget; ///< the start folder, kept in view until the user moves
    QListWidget* m_list = nullptr;
    QLabel* m_selectedCount = nullptr;
    QButtonGroup* m_structure = nullptr;
    QComboBox* m_templates = nullptr;
    QLabel* m_destinationLabel = nullptr;
    QLabel* m_space = nullptr;
    QLabel* m_from = nullptr;
    QLabel* m_to = nullptr;
    QLabel* m_count = nullptr;
    QProgressBar* m_fileProgress = nullptr;
    QProgressBar* m_overall = nullptr;
    QListWidget* m_results = nullptr;
    QThread* m_thread = nullptr;
    TImportWorker* m_worker = nullptr;
    ImportReport m_report;
    bool m_done = false;
};

} // namespace importing
