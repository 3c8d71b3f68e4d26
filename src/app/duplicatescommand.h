#pragma once

#include <QList>

class QWidget;

namespace operations {
class TListSession;
}

namespace app {

class TCommandSet;

/// Attaches "Find Duplicates": opens the duplicate finder (made on first use and kept) on
/// the open folder of the first list. Files the finder sends to the trash leave every list
/// and the tag cache; files it moves or renames are followed there. Entries with unsaved
/// changes stay as they are, and the user is told which.
void connectFindDuplicatesCommand(TCommandSet& commands,
                                  const QList<operations::TListSession*>& lists, QWidget* window);

} // namespace app
