/*
 * Stands in for the prompter in tests. Each question method returns the answer field that the test
 * set before the call. askSaveChanges and confirm both append their question to questions, so that
 * list keeps the order of asking across the two. Only askSaveChanges raises leaveQuestions. inform
 * and showProblems keep the notices and problem lines and drop their titles. The choose methods
 * and askText hand back their fields, which stay empty or nullopt unless a test fills them.
 */
#pragma once

#include "operations/prompter.h"

#include <QStringList>

#include <optional>

namespace testing {

/// Answers a list's questions as each test sets it up and remembers what was asked and
/// shown, so no test ever waits on a modal box.
class FakePrompter : public operations::TPrompter {
public:
    // Returned by every askSaveChanges call; Cancel unless the test or TestWindow changes it.
    Answer leaveAnswer = Answer::Cancel;
    bool confirmAnswer = true;
    QString folder;
    QString textFile;
    QString openFile;
    QString saveFile;
    std::optional<QString> text;
    operations::DuplicateAnswer duplicateAnswer;

    int leaveQuestions = 0;
    QStringList questions;
    QStringList notices;
    QStringList problems;

    Answer askSaveChanges(const QString& question) override {
        ++leaveQuestions;
        questions << question;
        return leaveAnswer;
    }
    void inform(const QString&, const QString& notice) override { notices << notice; }
    void showProblems(const QString&, const QString&, const QStringList& lines) override {
        // The lines of every call go into one flat list, so which call a line came from is lost.
        problems << lines;
    }
    bool confirm(const QString& question) override {
        questions << question;
        return confirmAnswer;
    }
    QString chooseFolder(const QString&) override { return folder; }
    QString chooseTextFile(const QString&) override { return textFile; }
    QString chooseOpenFile(const QString&, const QString&) override { return openFile; }
    QString chooseSaveFile(const QString&, const QString&) override { return saveFile; }
    std::optional<QString> askText(const QString&, const QString&, const QString&) override {
        return text;
    }
    operations::DuplicateAnswer askDuplicateName(const operations::DuplicateQuestion&) override {
        return duplicateAnswer;
    }
};

} // namespace testing
