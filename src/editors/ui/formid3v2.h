#pragma once

#include "formformattag.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QSlider;
class QSpinBox;
class QTreeWidget;

namespace editors {

class TPicturePanel;

/// "User comment": one comment of the ID3v2 editor's list.
class TFormProp2 : public QDialog {
    Q_OBJECT
public:
    TFormProp2(TEditorHost& host, const LanguageList& languages, QWidget* parent = nullptr);
    void setComment(const UserComment& comment);
    UserComment comment() const;

private:
    QLineEdit* m_description;
    QComboBox* m_language;
    QPlainTextEdit* m_text;
};

/// "Involved People": one role and name of the involved-people list.
class TFormEditInvolvedPeople : public QDialog {
    Q_OBJECT
public:
    TFormEditInvolvedPeople(TEditorHost& host, QWidget* parent = nullptr);
    void setPerson(const InvolvedPerson& person);
    InvolvedPerson person() const;

private:
    QLineEdit* m_role;
    QLineEdit* m_name;
};

/// "ID3v2 Properties": the ID3v2 tag of MPEG files frame by frame, with the user comments,
/// involved people, reverb and the frames no box shows.
class TFormID3v2 : public TFormFormatTag {
    Q_OBJECT
public:
    TFormID3v2(TEditorHost& host, const LanguageList& languages, QWidget* parent = nullptr);

    void Reset(bool mass) override;
    void Fill(const EditorValues& values, const QString& path = {}) override;
    EditorEditSet edits() const override;

    QTreeWidget* commentList() const { return m_comments; }
    QTreeWidget* peopleList() const { return m_people; }
    QTreeWidget* otherList() const { return m_other; }
    TPicturePanel* pictures() const { return m_pictures; }
    QSpinBox* reverbBox(int index) const { return m_spins[size_t(index)]; }
    /// Adds a row to a list as its "Add" button does, without asking.
    void addComment(const UserComment& comment);
    void addPerson(const InvolvedPerson& person);

private:
    QWidget* buildCommentList();
    QWidget* buildPeopleList();
    QWidget* buildReverb();
    QWidget* buildOtherPage();
    void editComment(bool add);
    void editPerson(bool add);
    void deleteRow(QTreeWidget* list);
    void listEdited(QTreeWidget* list);
    void showComments(const QList<UserComment>& comments);
    void showPeople(const QList<InvolvedPerson>& people);
    QList<UserComment> shownComments() const;
    QList<InvolvedPerson> shownPeople() const;

    QTreeWidget* m_comments = nullptr;
    QTreeWidget* m_people = nullptr;
    QTreeWidget* m_other = nullptr;
    TPicturePanel* m_pictures = nullptr;
    std::array<QSpinBox*, 10> m_spins{};
    std::array<QSlider*, 10> m_sliders{};
    QLabel* m_used = nullptr;
    QLabel* m_version = nullptr;
    QProgressBar* m_gauge = nullptr;
    ValueState m_commentState = ValueState::Unheld;
    ValueState m_peopleState = ValueState::Unheld;
    bool m_commentsTouched = false;
    bool m_peopleTouched = false;
    bool m_reverbTouched = false;
    bool m_listFilling = false;
};

} // namespace editors
