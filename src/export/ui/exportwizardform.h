#pragma once

#include "export/exportoptions.h"

#include <QList>
#include <QWizard>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace settings {
class TMultiLanguage;
}
namespace tags {
class TMP3;
}

namespace exporting {

class TExportJob;

/// The export wizard: format, fields, the format's options, preview and save. It gathers
/// options and hands the writing to a TExportJob; the files it gets are borrowed rows read
/// on the GUI thread only.
class TExportWizardForm : public QWizard {
    Q_OBJECT
public:
    enum PageId { Formats, Fields, Html, Templates, TxtOptions, Save };

    /// What the wizard needs from its opener besides the files.
    struct Context {
        QStringList shownColumns;   ///< captions of the list's visible columns, display order
        QString lastTemplateFolder; ///< "LastUsedFolderTemplate"
        QString previewFolder;      ///< the temporary "ExportPreview" folder
        bool versionValues = false;
    };

    TExportWizardForm(QList<tags::TMP3*> files, Context context,
                      const settings::TMultiLanguage& language, QWidget* parent = nullptr);

    int nextId() const override;
    bool validateCurrentPage() override;
    void initializePage(int id) override;

    ExportFormat format() const;
    /// The options as the pages set them.
    ExportOptions options() const;
    /// The output file as it will be written: relative names below the proposed folder, the
    /// format's extension added.
    QString outputPath() const;
    /// The folder a browse starts in: the longest common folder of the exported files.
    QString proposedFolder() const;
    /// Checks exactly the fields the list shows as columns, moved to the top in their order.
    void applyColumns();
    /// Writes the preview into the preview folder; returns the file written (empty on failure).
    QString writePreview();
    QListWidget* fieldList() const { return m_fields; }
    const QList<tags::TMP3*>& files() const { return m_files; }

    /// Answers to the wizard's questions; replaced by tests.
    std::function<bool(const QString&)> confirm;
    std::function<void(const QString&)> inform;

signals:
    void exported(const QString& path);

protected:
    void done(int result) override;

private:
    QWizardPage* createFormatsPage();
    QWizardPage* createFieldsPage();
    QWizardPage* createHtmlPage();
    QWizardPage* createTemplatesPage();
    QWizardPage* createTxtPage();
    QWizardPage* createSavePage();
    QString text(const char* key, const char* english) const;
    void moveField(int step);
    void setAllChecked(bool checked);
    void browseTemplate();
    void browseOutput();
    bool runExport(const QString& path, bool preview);
    bool checkOutput(const QString& path);
    void copyRelated(const QString& outputPath, bool preview);

    QList<tags::TMP3*> m_files;
    Context m_context;
    const settings::TMultiLanguage& m_language;
    QListWidget* m_formats = nullptr;
    QListWidget* m_fields = nullptr;
    QSpinBox* m_border = nullptr;
    QSpinBox* m_spacing = nullptr;
    QSpinBox* m_padding = nullptr;
    QComboBox* m_align = nullptr;
    QComboBox* m_valign = nullptr;
    QCheckBox* m_nowrap = nullptr;
    QCheckBox* m_htmlHeader = nullptr;
    QCheckBox* m_htmlUnknown = nullptr;
    QLineEdit* m_template = nullptr;
    QCheckBox* m_saveRelated = nullptr;
    QCheckBox* m_templateUnknown = nullptr;
    QCheckBox* m_txtHeader = nullptr;
    QCheckBox* m_skipEmpty = nullptr;
    QCheckBox* m_txtUnknown = nullptr;
    QLineEdit* m_fileName = nullptr;
    QCheckBox* m_fullPaths = nullptr;
    QLineEdit* m_playlistName = nullptr;
    QCheckBox* m_openAfter = nullptr;
    QProgressBar* m_progress = nullptr;
    TExportJob* m_job = nullptr;
};

} // namespace exporting
