#pragma once

#include <functional>

class QDialog;
class QPushButton;
class QVBoxLayout;

namespace editors {

class TEditorHost;

/// The buttons under every tag editor.
struct TEditorButtons {
    QPushButton* previous = nullptr;
    QPushButton* next = nullptr;
    QPushButton* ok = nullptr;
};

/// Adds the row "Previous", "Next" (also Alt+Up and Alt+Down), Ok and Cancel to `layout`.
/// Previous and Next close `dialog` with `previousResult` and `nextResult`; Ok closes it as
/// accepted when `modified()` says so, else as rejected.
TEditorButtons addEditorButtons(QDialog& dialog, const TEditorHost& host, QVBoxLayout* layout,
                                std::function<bool()> modified, int previousResult, int nextResult);

} // namespace editors
