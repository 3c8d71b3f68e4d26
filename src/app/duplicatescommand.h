#pragma once

class QWidget;

namespace operations {
class TListSession;
}

namespace app {

class TCommandSet;

/// Attaches "Find Duplicates": opens the duplicate finder (made on first use and kept) on
/// the open folder. Files the finder sends to the trash leave the open list, unless they
/// have unsaved changes there.
void connectFindDuplicatesCommand(TCommandSet& commands, operations::TListSession& session,
                                  QWidget* window);

} // namespace app
