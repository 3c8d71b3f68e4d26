#pragma once

#include "library/searchcriteria.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace app {

/// What the Search tab asks for: the tests and where to look.
struct SearchRequest {
    enum class Source { Folder, FileList, Results };
    library::SearchCriteria criteria;
    Source source = Source::Folder;
    QString folder;
};

/// The Search tab's left pane: name pattern, file types, tag fields, Match All/Any,
/// untagged only, where to look, Start/Stop with a busy bar, the hit count and the folder
/// being searched. The controls scroll when the tag fields make them taller than the window;
/// Start/Stop and the counts stay in view below them. It only gathers input; the search
/// page runs the search.
class TSearchPane : public QWidget {
    Q_OBJECT
public:
    /// `text` gives language texts by key.
    explicit TSearchPane(std::function<QString(const QString&)> text, QWidget* parent = nullptr);

    /// The search the controls describe now.
    SearchRequest request() const;
    void setFolder(const QString& folder);
    QString folder() const;

    /// Start/Stop caption and the busy bar.
    void setSearching(bool searching);
    void setHitCount(int hits);
    /// The folder being searched, shortened to the label's width ("List searching..." as it
    /// is); empty clears it.
    void setFolderText(const QString& text);

signals:
    /// The Start/Stop button was pressed.
    void startStopPressed();
    /// The "..." button next to the folder: the page asks for a folder.
    void browseRequested();

private:
    QWidget* buildControls();
    QWidget* buildStatus();
    QWidget* buildTypes();
    QWidget* buildFields();
    void onTypeToggled(QCheckBox* box, bool checked);

    std::function<QString(const QString&)> m_text;
    QLineEdit* m_pattern = nullptr;
    QLineEdit* m_folder = nullptr;
    QList<QCheckBox*> m_types; ///< MP3, WMA, WAV, OGG Vorbis
    QCheckBox* m_allTypes = nullptr;
    QCheckBox* m_untagged = nullptr;
    QCheckBox* m_resultsOnly = nullptr;
    QCheckBox* m_fileListOnly = nullptr;
    QRadioButton* m_matchAll = nullptr;
    QRadioButton* m_matchAny = nullptr;
    QCheckBox* m_includeTags = nullptr;
    QWidget* m_fieldsPanel = nullptr;
    QList<QCheckBox*> m_fieldChecks;
    QList<QLineEdit*> m_fieldTexts;
    QPushButton* m_startStop = nullptr;
    QProgressBar* m_busy = nullptr;
    QLabel* m_found = nullptr;
    QLabel* m_current = nullptr;
};

} // namespace app
