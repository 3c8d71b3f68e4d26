#pragma once

#include <QObject>

namespace app {

class TFormMain;

/// Revert, Move Up and Move Down in the file lists.
class TListCommands : public QObject {
    Q_OBJECT
public:
    explicit TListCommands(TFormMain& window);

private:
    /// Moves the selected rows of the current list one place (`delta` -1 up, +1 down).
    void moveSelection(int delta);

    TFormMain& m_window;
};

} // namespace app
