#pragma once

#include <QStringList>

#include <functional>

class QWidget;

namespace duplicates {

/// The questions of the finder window, behind an interface so tests answer them.
class TFinderPrompter {
public:
    virtual ~TFinderPrompter() = default;
    /// Yes / No.
    virtual bool confirm(const QString& question) = 0;
    virtual void inform(const QString& text) = 0;
    /// A list of files shown once, after a batch.
    virtual void showProblems(const QString& intro, const QStringList& lines) = 0;
    /// A folder (the dialog can make a new one); empty when cancelled.
    virtual QString chooseFolder(const QString& start) = 0;
};

/// Asks with message boxes and the standard folder dialog over `parent`.
class TMessageBoxFinderPrompter : public TFinderPrompter {
public:
    explicit TMessageBoxFinderPrompter(QWidget* parent) : m_parent(parent) {}
    bool confirm(const QString& question) override;
    void inform(const QString& text) override;
    void showProblems(const QString& intro, const QStringList& lines) override;
    QString chooseFolder(const QString& start) override;

private:
    QWidget* m_parent;
};

/// Plays one file at a time for the Play button; `finished` is called when playing ends
/// by itself. The window stops it before the file is moved, renamed or trashed.
class TSoundPlayer {
public:
    virtual ~TSoundPlayer() = default;
    virtual bool isAvailable() const = 0;
    virtual void play(const QString& path) = 0;
    virtual void stop() = 0;
    virtual QString playing() const = 0;
    std::function<void()> finished;
};

} // namespace duplicates
