#pragma once

#include "duplicates/duplicatefinder.h"
#include "duplicates/duplicatemodel.h"
#include "finderservices.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace duplicates {

/// The duplicate finder window: collects the files below a folder, searches them for
/// duplicates and acts on the checked files of the groups. Files are read and searched on
/// a worker (TDuplicateFinder); the window holds only records. Move and Copy never replace a
/// file, Delete moves to the trash after asking.
class TFormFD : public QDialog {
    Q_OBJECT
public:
    /// 0 idle, 1 collecting files, 2 files collected, 3 searching for duplicates.
    enum class Phase { Idle, Collecting, Collected, Searching };

    /// `player` may be null (Play stays disabled); both must outlive the window.
    TFormFD(TFinderPrompter& prompter, TSoundPlayer* player, QWidget* parent = nullptr);
    ~TFormFD() override;

    Phase phase() const { return m_phase; }
    DuplicateModel& model() { return m_model; }
    void setFolder(const QString& folder);
    /// The "Find Duplicates" / "Abort" button.
    void pressFind();
    void deleteChecked();
    void moveChecked();
    void copyChecked();
    /// The matcher as the controls set it.
    TMatchMP3 matcherFromControls() const;

signals:
    /// Files that went to the trash, so lists showing them drop their rows.
    void filesTrashed(const QStringList& paths);
    /// Files moved or renamed: `from[i]` is now `to[i]`.
    void filesRelocated(const QStringList& from, const QStringList& to);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildOptions();
    QWidget* buildButtons();
    void buildTree();
    void connectExclusive(QCheckBox* a, QCheckBox* b);
    void setPhase(Phase phase);
    void startCollecting();
    void startSearching();
    void onCollected(const QList<DuplicateRecord>& files, const QStringList& unreadable);
    void onSearchFinished();
    void updateActions();
    void renameFile(const QString& path, const QString& newName);
    void playOrStop();
    void stopPlayingAny(const QStringList& paths);
    void openFolder();
    void showTreeMenu(const QPoint& at);
    void checkVisible();
    void loadSettings();
    void saveSettings() const;

    TFinderPrompter& m_prompter;
    TSoundPlayer* m_player;
    TDuplicateFinder m_finder;
    DuplicateModel m_model;
    Phase m_phase = Phase::Idle;
    bool m_folderChanged = false;
    QList<DuplicateRecord> m_collected;
    QList<QStringList> m_remembered;
    QString m_lastTarget;

    QLineEdit* m_folder = nullptr;
    QList<QCheckBox*> m_criteria; ///< in Criterion order
    QCheckBox* m_matchAll = nullptr;
    QCheckBox* m_matchAny = nullptr;
    QCheckBox* m_ignoreCase = nullptr;
    QLineEdit* m_minPercentage = nullptr;
    QLineEdit* m_minWords = nullptr;
    QLineEdit* m_minChars = nullptr;
    QList<QCheckBox*> m_kinds; ///< MP3, OGG, WMA, WAV
    QCheckBox* m_allExtensions = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_move = nullptr;
    QPushButton* m_copy = nullptr;
    QProgressBar* m_busy = nullptr;
    QLabel* m_status = nullptr;
    QTreeView* m_tree = nullptr;
};

} // namespace duplicates
