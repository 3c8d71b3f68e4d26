#pragma once

#include "operations/prompter.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace app {

/// The questions and notices of the main window and its list session.
using TPrompter = operations::TPrompter;

/// Asks with message boxes over `parent`.
class TMessageBoxPrompter : public TPrompter {
public:
    explicit TMessageBoxPrompter(QWidget* parent) : m_parent(parent) {}
    Answer askSaveChanges(const QString& question) override;
    void inform(const QString& title, const QString& text) override;
    void showProblems(const QString& title, const QString& intro,
                      const QStringList& lines) override;
    bool confirm(const QString& question) override;
    QString chooseFolder(const QString& start) override;
    QString chooseTextFile(const QString& start) override;
    QString chooseOpenFile(const QString& start, const QString& filter) override;
    QString chooseSaveFile(const QString& start, const QString& filter) override;
    std::optional<QString> askText(const QString& title, const QString& label,
                                   const QString& proposal) override;
    operations::DuplicateAnswer
    askDuplicateName(const operations::DuplicateQuestion& question) override;
    /// A window-modal progress window with Stop, shown after 700 ms.
    std::unique_ptr<operations::TProgress> startProgress(const QString& title, int total) override;

private:
    QWidget* m_parent;
};

} // namespace app
