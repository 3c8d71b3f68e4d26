#pragma once

#include "operations/autocorrect.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace settings {

class TMultiLanguage;

/// The auto-correct replacements on the options dialog's auto-correct page. It edits a copy
/// of the program's list; apply() puts the copy in force and writes the list file
/// atomically, revert() shows the list in force again.
class TAutoCorrectPage : public QWidget {
    Q_OBJECT
public:
    explicit TAutoCorrectPage(const TMultiLanguage& language, QWidget* parent = nullptr);

    /// The list the page edits and the file it is kept in; the list outlives the page.
    void attach(operations::TAutoCorrectList* list, const QString& path);
    /// Puts the shown list in force and saves it; false (with the reason shown) when the
    /// file could not be written.
    bool apply();
    void revert();
    const operations::TAutoCorrectList& shownList() const { return m_shown; }
    /// "Add" with the texts in the boxes; false when a text cannot be kept.
    bool addShown();
    void deleteSelected();

signals:
    void changed();

private:
    void showList();
    QString kindText(operations::AutoCorrectEntry::Kind kind) const;

    const TMultiLanguage& m_language;
    operations::TAutoCorrectList* m_list = nullptr;
    operations::TAutoCorrectList m_shown;
    QString m_path;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replacement = nullptr;
    QRadioButton* m_character = nullptr;
    QTreeWidget* m_view = nullptr;
    QLabel* m_problem = nullptr;
};

} // namespace settings
