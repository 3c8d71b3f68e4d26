#pragma once

#include "operations/findsession.h"

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace operations {
class TPrompter;
}
namespace settings {
class TAppContext;
}

namespace app {

/// What the Find window works on: the list on the main window's active page and its view.
class TFindHost {
public:
    virtual ~TFindHost() = default;
    virtual operations::TListSession& list() = 0;
    /// The list's rows as they are shown now.
    virtual std::unique_ptr<operations::TFindRows> rows() = 0;
    /// Makes the row of a match visible and current, leaving the selection alone.
    virtual void showMatch(const library::FileHandle& file) = 0;
    /// Selects exactly these rows (ascending) in one step.
    virtual void selectRows(const QList<int>& rows) = 0;
    /// Leaves only the row of `file` selected and current.
    virtual void selectOnly(const library::FileHandle& file) = 0;
};

/// The Find window with its tabs "Find", "Replace" and "Select": gathers what to look for,
/// hands it to the list's find session and shows where the search stands. The session (and
/// so the position) outlives the window's closing; the texts typed are kept as histories
/// in the settings store.
class TFormFind : public QDialog {
    Q_OBJECT
public:
    enum Tab { FindTab, ReplaceTab, SelectTab };

    TFormFind(TFindHost& host, operations::TFindSession& search, settings::TAppContext& context,
              operations::TPrompter& prompter, QWidget* parent = nullptr);
    ~TFormFind() override;

    /// Shows the window on `tab` (without waiting for it to close).
    void openOn(Tab tab);
    Tab tab() const;
    /// F3 of the main window: the first match in the row after the last one, selected.
    void findInNextRow();

    // The buttons, as a click runs them.
    void findNext();
    void replaceOne();
    void replaceOrSelectAll();
    /// "Close": with the scope "Global" the row of the last match is left selected alone.
    void closeSearch();

    /// What the controls ask for now.
    operations::FindRequest request() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void applyTab();
    void showOutcome(const operations::FindOutcome& outcome);
    void showMatchValues(const operations::FindOutcome& outcome);
    void clearMatchValues();
    void checkPattern();
    void loadHistories();
    void saveHistories();
    QString text(const QString& key) const;

    TFindHost& m_host;
    operations::TFindSession& m_search;
    settings::TAppContext& m_context;
    operations::TPrompter& m_prompter;

    QTabBar* m_tabs = nullptr;
    QComboBox* m_find = nullptr;
    QLabel* m_replaceLabel = nullptr;
    QComboBox* m_replace = nullptr;
    QCheckBox* m_caseSensitive = nullptr;
    QCheckBox* m_regex = nullptr;
    QLabel* m_patternError = nullptr;
    QGroupBox* m_scopeBox = nullptr;
    QRadioButton* m_global = nullptr;
    QRadioButton* m_selectedItems = nullptr;
    QListWidget* m_fields = nullptr;
    QPushButton* m_findNext = nullptr;
    QPushButton* m_replaceButton = nullptr;
    QPushButton* m_replaceAll = nullptr;
    QPushButton* m_selectAll = nullptr;
    QGroupBox* m_results = nullptr;
    std::array<QLineEdit*, operations::kFindFieldCount> m_values{};
};

/// Adds `entry` at the end of a history unless it is there already; the oldest entries go
/// beyond `limit`.
QStringList withHistoryEntry(QStringList history, const QString& entry, int limit);

} // namespace app
