#pragma once

#include "operations/autocorrect.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class QWidget;

namespace editors {

/// Runs auto-correct in edit boxes: on a character the user inserted (never on keys that
/// insert nothing, such as Home, Shift or Backspace) and when a box loses focus. A
/// correction is one edit, so Ctrl+Z takes it back. Lives on the GUI thread; the list must
/// outlive it.
class TAutoCorrectHook : public QObject {
    Q_OBJECT
public:
    /// `enabled` is asked before each correction ("Auto correct while you type").
    TAutoCorrectHook(const operations::TAutoCorrectList& list, std::function<bool()> enabled,
                     QObject* parent = nullptr);

    /// Hooks every line edit, editable combo box, text edit and item view editor below
    /// `form`, and the editors item views create later.
    void HookAutoCorrect(QWidget* form);
    /// Hooks one box: a QLineEdit, QPlainTextEdit or QTextEdit.
    void HookAutoCorrectEdit(QWidget* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hookLineEdit(QLineEdit* edit);
    void hookDocumentEdit(QWidget* edit);
    void lineEdited(QLineEdit* edit, const QString& text);
    void correctLineEdit(QLineEdit* edit, operations::AutoCorrectTrigger trigger);
    void correctDocumentEdit(QWidget* edit, operations::AutoCorrectTrigger trigger);
    bool active() const;

    const operations::TAutoCorrectList& m_list;
    std::function<bool()> m_enabled;
    QHash<QLineEdit*, QString> m_lastText; ///< what each line edit held before the last edit
    bool m_correcting = false;
};

} // namespace editors
