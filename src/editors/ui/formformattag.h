#pragma once

#include "editors/formatedit.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace editors {

class LanguageList;
class TEditorHost;
class TFieldControls;

/// The dialog of one tag format's editor, built from that editor's field table: the ID3v1,
/// Ogg and WMA editors as they stand, the ID3v2 editor with its lists added (TFormID3v2).
/// One file with "Previous" and "Next", or many files at once showing what they share; only
/// edited fields are written. The dialog gathers the edits; the caller applies them.
class TFormFormatTag : public QDialog {
    Q_OBJECT
public:
    /// The results of "Previous" and "Next" besides Accepted and Rejected.
    enum StepResult { Previous = 1000, Next = 1001 };
    /// Opens the BPM counter for the shown file; the value for the BPM box, or none.
    using BpmCounter = std::function<std::optional<QString>(QWidget* parent, const QString& path)>;

    TFormFormatTag(TagEditor editor, TEditorHost& host, const LanguageList& languages,
                   QWidget* parent = nullptr);
    ~TFormFormatTag() override;

    TagEditor editor() const { return m_editor; }
    /// Empties every field and forgets the edits; in mass mode "Previous" and "Next" are
    /// hidden and the BPM counter is off.
    virtual void Reset(bool mass);
    /// Shows gathered values; `path` is the shown file (the BPM counter's and the length's).
    virtual void Fill(const EditorValues& values, const QString& path = {});
    void setStepping(bool previousEnabled, bool nextEnabled);
    void setBpmCounter(BpmCounter counter) { m_bpmCounter = std::move(counter); }
    /// The length "..." button's value: the file's play time, "Auto" in mass mode.
    void setPlayTimeMs(std::optional<qint64> milliseconds) { m_playTimeMs = milliseconds; }

    bool Modified() const { return m_modified; }
    virtual EditorEditSet edits() const;

    QWidget* fieldEditor(const QString& key) const;
    bool isMixedMarked(const QString& key) const;
    QLineEdit* fileNameBox() const { return m_fileName; }
    QLineEdit* folderBox() const { return m_folder; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    /// A page of the dialog by caption, made when first asked for.
    QWidget* page(const QString& caption);
    QVBoxLayout* pageLayout(const QString& caption);
    QTabWidget* tabs() const { return m_tabs; }
    void setModified();
    bool mass() const { return m_mass; }
    TEditorHost& host() { return m_host; }
    const LanguageList& languages() const { return m_languages; }
    TFieldControls& fields() { return *m_fields; }

private:
    void buildFields();
    void buildButtons(QVBoxLayout* layout);
    QWidget* withButton(const CommonField& field, QWidget* editor);
    void countBpm(const QString& key);
    void putLength();
    void showPaths();

    TagEditor m_editor;
    TEditorHost& m_host;
    const LanguageList& m_languages;
    TFieldControls* m_fields = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_fileName = nullptr;
    QLineEdit* m_folder = nullptr;
    QString m_fullName, m_fullFolder, m_path;
    QPushButton* m_ok = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_bpmButton = nullptr;
    BpmCounter m_bpmCounter;
    std::optional<qint64> m_playTimeMs;
    bool m_modified = false;
    bool m_mass = false;
};

/// "Edit ID3 Tag": the ID3v1 block of MPEG files.
class TFormID3v1 : public TFormFormatTag {
    Q_OBJECT
public:
    TFormID3v1(TEditorHost& host, const LanguageList& languages, QWidget* parent = nullptr);
};

/// "Edit OGG Tag": Vorbis comments.
class TFormEditOGG : public TFormFormatTag {
    Q_OBJECT
public:
    TFormEditOGG(TEditorHost& host, const LanguageList& languages, QWidget* parent = nullptr);
};

/// "Edit WMA Tag": WMA attributes.
class TFormEditWMA : public TFormFormatTag {
    Q_OBJECT
public:
    TFormEditWMA(TEditorHost& host, const LanguageList& languages, QWidget* parent = nullptr);
};

} // namespace editors
