#pragma once

#include "fakeprompter.h"
#include "testsupport.h"

#include "app/commandset.h"
#include "app/commandwidgets.h"
#include "app/filelistmodel.h"
#include "app/mainwindow.h"
#include "settings/appcontext.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTreeView>

#include <memory>

namespace testing {

/// The main window as the program makes it, with a fake prompter, the tag cache off and no
/// warning before a change of many files, ready for commands.
struct TestWindow {
    explicit TestWindow(FakePrompter::Answer leaveAnswer = FakePrompter::Answer::Cancel)
        : context(std::make_unique<settings::TAppContext>()) {
        auto fake = std::make_unique<FakePrompter>();
        fake->leaveAnswer = leaveAnswer;
        prompter = fake.get();
        window = std::make_unique<app::TFormMain>(*context, nullptr, std::move(fake));
        window->options().setValue(QStringLiteral("chkCache"), false);
        window->commands().setShowChangeWarning(false);
        window->setReady();
    }

    /// Opens a folder and waits until it is listed: the number of rows, or -1 when the
    /// listing did not finish in time.
    int openFolder(const QString& folder) {
        QSignalSpy scanned(window.get(), &app::TFormMain::scanFinished);
        window->openPath(folder);
        return scanned.wait(10000) ? window->folderFiles().rowCount() : -1;
    }

    /// Makes `row` of `view` the only selected row, as a click does.
    static void selectRow(QTreeView& view, int row) {
        view.selectionModel()->setCurrentIndex(view.model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect |
                                                   QItemSelectionModel::Rows);
        QCoreApplication::processEvents();
    }

    /// Picks a genre in the drop-down, which runs "Set Genre" on the selection.
    bool chooseGenre(const QString& genre) {
        app::TGenreDropDown& genres = *window->commands().genreDropDown();
        const int index = genres.findText(genre);
        if (index < 0)
            return false;
        genres.setCurrentIndex(index);
        emit genres.activated(index);
        return true;
    }

    std::unique_ptr<settings::TAppContext> context;
    FakePrompter* prompter = nullptr;       ///< owned by the window
    std::unique_ptr<app::TFormMain> window; ///< declared last: goes before its context
};

} // namespace testing
