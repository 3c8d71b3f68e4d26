#pragma once

#include "editors/commonedit.h"
#include "editors/commonfields.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace editors {

class LanguageList;
class TFieldControls;
class TPicturePanel;
class TEditorHost;

/// "Common Properties": the tags of one file or of many files of any format through one set
/// of fields, built from the common field table. A field whose value differs between the
/// files is shown empty on the info background and written only when the user edits it;
/// fields no edited file's format holds are disabled. The dialog gathers the edits; the
/// caller applies them.
class TFormCommonTag : public QDialog {
    Q_OBJECT
public:
    /// The results of "Previous" and "Next" besides Accepted and Rejected.
    enum StepResult { Previous = 1000, Next = 1001 };

    TFormCommonTag(TEditorHost& host, const LanguageList& languages, QWidget* parent = nullptr);
    ~TFormCommonTag() override;

    /// Empties every field, clears the pictures and `Modified`; in mass mode "Previous" and
    /// "Next" are hidden.
    void Reset(bool mass);
    /// Shows gathered values.
    void Fill(const CommonValues& values);
    /// The length "..." button's value: the file's play time, or "Auto" when unset (mass).
    void setPlayTimeMs(std::optional<qint64> milliseconds) { m_playTimeMs = milliseconds; }
    void setStepping(bool previousEnabled, bool nextEnabled);
    /// Opens the BPM counter for a file; the value for the BPM box, or none.
    using BpmCounter = std::function<std::optional<QString>(QWidget* parent, const QString& path)>;
    void setBpmCounter(BpmCounter counter) { m_bpmCounter = std::move(counter); }
    /// The file shown alone (the BPM counter's); empty in mass mode.
    void setFilePath(const QString& path);

    /// Something was edited: the first button reads "Ok".
    bool Modified() const { return m_modified; }
    /// The fields and pictures the user edited.
    CommonEditSet edits() const;

    /// The editor of a field by key (tests and the format editors).
    QWidget* fieldEditor(const QString& key) const;
    bool isMixedMarked(const QString& key) const;
    TPicturePanel* pictures() const { return m_pictures; }

private:
    QWidget* buildPage(EditorPage page);
    void buildButtons(QVBoxLayout* layout);
    void setModified();
    void putLength();
    void countBpm();

    TEditorHost& m_host;
    const LanguageList& m_languages;
    TFieldControls* m_fields = nullptr;
    bool m_filling = false;
    bool m_modified = false;
    bool m_mass = false;
    std::optional<qint64> m_playTimeMs;

    TPicturePanel* m_pictures = nullptr;

    QPushButton* m_ok = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_lengthButton = nullptr; ///< "..." beside the length: off with its field
    QPushButton* m_bpmButton = nullptr;
    BpmCounter m_bpmCounter;
    QString m_filePath;
};

} // namespace editors
