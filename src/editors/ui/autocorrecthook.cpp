/*
 * Adds type-as-you-go autocorrection to the line edits, text edits and in-place item editors of a
 * form. Each widget is marked by a dynamic property when hooked, so hooking a form again adds no
 * second filter or connection. A single typed character, detected per widget type, schedules a
 * correction for after the widget's own key handling; leaving the widget triggers one too.
 * Corrections come from operations::autoCorrection and are applied with `m_correcting` set, so the
 * text change they cause does not start another correction.
 */
#include "autocorrecthook.h"

#include <QAbstractItemView>
#include <QChildEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

namespace editors {

namespace {

const char kHooked[] = "varloAutoCorrectHooked";

/// Marks a widget as hooked; false when it already was.
bool markHooked(QObject* object) {
    if (object->property(kHooked).toBool())
        return false;
    object->setProperty(kHooked, true);
    return true;
}

QTextDocument* documentOf(QWidget* edit) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        return plain->document();
    if (auto* rich = qobject_cast<QTextEdit*>(edit))
        return rich->document();
    return nullptr;
}

QTextCursor cursorOf(QWidget* edit) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        return plain->textCursor();
    // Callers pass only widgets that documentOf has already accepted, so the widget is one of the
    // two text-edit types.
    return qobject_cast<QTextEdit*>(edit)->textCursor();
}

void setCursorOf(QWidget* edit, const QTextCursor& cursor) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->setTextCursor(cursor);
    else
        qobject_cast<QTextEdit*>(edit)->setTextCursor(cursor);
}

} // namespace

TAutoCorrectHook::TAutoCorrectHook(const operations::TAutoCorrectList& list,
                                   std::function<bool()> enabled, QObject* parent)
    : QObject(parent), m_list(list), m_enabled(std::move(enabled)) {}

bool TAutoCorrectHook::active() const {
    // An empty `m_enabled` counts as enabled; `m_correcting` stops the hook from reacting to its
    // own replacement.
    return !m_correcting && !m_list.isEmpty() && (!m_enabled || m_enabled());
}

void TAutoCorrectHook::HookAutoCorrect(QWidget* form) {
    for (QLineEdit* edit : form->findChildren<QLineEdit*>())
        hookLineEdit(edit); // editable combo boxes hold one too
    for (QPlainTextEdit* edit : form->findChildren<QPlainTextEdit*>())
        hookDocumentEdit(edit);
    // Read-only rich-text edits are skipped; plain-text edits are hooked whatever their read-only
    // state.
    for (QTextEdit* edit : form->findChildren<QTextEdit*>())
        if (!edit->isReadOnly())
            hookDocumentEdit(edit);
    for (QAbstractItemView* view : form->findChildren<QAbstractItemView*>())
        if (markHooked(view->viewport()))
            view->viewport()->installEventFilter(this);
}

void TAutoCorrectHook::HookAutoCorrectEdit(QWidget* edit) {
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        hookLineEdit(line);
    else if (documentOf(edit))
        hookDocumentEdit(edit);
}

void TAutoCorrectHook::hookLineEdit(QLineEdit* edit) {
    if (!markHooked(edit))
        return;
    // Seeds the text from before the first edit, which lineEdited compares against; it is updated
    // after every change, including changes made by code.
    m_lastText.insert(edit, edit->text());
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this,
            [this, edit](const QString& text) { lineEdited(edit, text); });
    connect(edit, &QLineEdit::textChanged, this,
            [this, edit](const QString& text) { m_lastText.insert(edit, text); });
    // Drops the entry when the edit is destroyed, so the map does not grow with dead widgets.
    connect(edit, &QObject::destroyed, this, [this, edit] { m_lastText.remove(edit); });
}

void TAutoCorrectHook::lineEdited(QLineEdit* edit, const QString& text) {
    const QString before = m_lastText.value(edit);
    const int caret = edit->cursorPosition();
    // Only one character typed at the caret counts; pastes, deletions and moves do not.
    if (!active() || text.size() != before.size() + 1 || caret < 1 ||
        text.left(caret - 1) + text.mid(caret) != before)
        return;
    // Example: before "ab", now "abx" with the caret at 3; removing the character before the caret
    // gives "ab" again, so 'x' was typed.
    const QChar typed = text[caret - 1];
    // The box is still inside its own key handling: correct once it is done.
    QTimer::singleShot(0, edit, [this, edit, typed] {
        correctLineEdit(edit, operations::AutoCorrectTrigger::typed(typed));
    });
}

void TAutoCorrectHook::correctLineEdit(QLineEdit* edit, operations::AutoCorrectTrigger trigger) {
    if (!active())
        return;
    const auto correction =
        operations::autoCorrection(m_list, edit->text(), edit->cursorPosition(), trigger);
    if (!correction)
        return;
    m_correcting = true;
    // The found span is selected and then replaced by inserting over the selection.
    edit->setSelection(correction->start, correction->length);
    edit->insert(correction->text);
    m_correcting = false;
}

void TAutoCorrectHook::hookDocumentEdit(QWidget* edit) {
    if (!markHooked(edit))
        return;
    edit->installEventFilter(this);
    QTextDocument* document = documentOf(edit);
    connect(document, &QTextDocument::contentsChange, edit,
            [this, edit, document](int position, int removed, int added) {
                // Only one inserted character with nothing removed counts as typing; pastes and
                // deletions change other counts.
                if (!active() || removed != 0 || added != 1)
                    return;
                QChar typed = document->characterAt(position);
                // The document stores line breaks as paragraph separators, so Enter is passed on
                // as "\n".
                if (typed == QChar::ParagraphSeparator)
                    typed = QLatin1Char('\n');
                // contentsChange arrives in the middle of the edit, so the correction waits until
                // the event loop runs again; the timer is tied to the edit, so it is dropped if
                // the edit is destroyed first.
                QTimer::singleShot(0, edit, [this, edit, typed] {
                    correctDocumentEdit(edit, operations::AutoCorrectTrigger::typed(typed));
                });
            });
}

void TAutoCorrectHook::correctDocumentEdit(QWidget* edit, operations::AutoCorrectTrigger trigger) {
    if (!active())
        return;
    QTextDocument* document = documentOf(edit);
    QTextCursor cursor = cursorOf(edit);
    const auto correction =
        operations::autoCorrection(m_list, document->toPlainText(), cursor.position(), trigger);
    if (!correction)
        return;
    m_correcting = true;
    // One edit block makes the whole replacement a single undo step.
    cursor.beginEditBlock();
    cursor.setPosition(correction->start);
    cursor.setPosition(correction->start + correction->length, QTextCursor::KeepAnchor);
    cursor.insertText(correction->text);
    cursor.endEditBlock();
    // Hands the moved cursor back so the caret sits after the replacement.
    setCursorOf(edit, cursor);
    m_correcting = false;
}

bool TAutoCorrectHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* line = qobject_cast<QLineEdit*>(watched))
            correctLineEdit(line, operations::AutoCorrectTrigger::focusLeft());
        else if (auto* widget = qobject_cast<QWidget*>(watched); widget && documentOf(widget))
            correctDocumentEdit(widget, operations::AutoCorrectTrigger::focusLeft());
    } else if (event->type() == QEvent::ChildPolished) {
        // An item view's in-place editor appears as a child of its viewport.
        if (auto* line = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child()))
            hookLineEdit(line);
    }
    // Events pass on unfiltered, so the widgets still get their own focus and child handling.
    return QObject::eventFilter(watched, event);
}

} // namespace editors
