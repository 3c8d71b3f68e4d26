/*
 * Builds the button row shared by the tag editors and wires each button to close the dialog with a
 * result code. Ok asks the modified callback at click time, so a dialog with nothing changed ends
 * as rejected. Previous and Next return the caller's own codes, which the stepping loops read to
 * choose the next file. The keyboard shortcuts click the buttons instead of closing the dialog
 * directly, so they obey the same visibility and enabled state.
 */
#include "editorbuttons.h"

#include "editorhost.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace editors {

namespace {

/// Steps with the keyboard too, but only where the button could be pressed.
void addStepShortcut(QDialog& dialog, QKeyCombination key, QPushButton* button) {
    auto* shortcut = new QShortcut(QKeySequence(key), &dialog);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        // A hidden or disabled step button leaves its shortcut doing nothing.
        if (button->isVisible() && button->isEnabled())
            button->click();
    });
}

} // namespace

TEditorButtons addEditorButtons(QDialog& dialog, const TEditorHost& host, QVBoxLayout* layout,
                                std::function<bool()> modified, int previousResult,
                                int nextResult) {
    TEditorButtons buttons;
    buttons.previous = new QPushButton(host.text("Previous", "Previous"));
    buttons.next = new QPushButton(host.text("Next", "Next"));
    // Ok receives no text here; only its object name and default flag are set.
    buttons.ok = new QPushButton;
    auto* cancel = new QPushButton(host.text("Cancel", "Cancel"));
    buttons.ok->setObjectName(QStringLiteral("ButtonOk"));
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons.previous->setObjectName(QStringLiteral("ButtonPrevious"));
    buttons.next->setObjectName(QStringLiteral("ButtonNext"));
    auto* row = new QHBoxLayout;
    row->addWidget(buttons.previous);
    row->addWidget(buttons.next);
    row->addStretch(1);
    row->addWidget(buttons.ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    buttons.ok->setDefault(true);
    QDialog* owner = &dialog;
    // The modified callback is copied into the lambda and called at each click, so it must stay
    // callable as long as the dialog lives.
    QObject::connect(buttons.ok, &QPushButton::clicked, owner, [owner, modified] {
        owner->done(modified() ? QDialog::Accepted : QDialog::Rejected);
    });
    QObject::connect(cancel, &QPushButton::clicked, owner, &QDialog::reject);
    QObject::connect(buttons.previous, &QPushButton::clicked, owner,
                     [owner, previousResult] { owner->done(previousResult); });
    QObject::connect(buttons.next, &QPushButton::clicked, owner,
                     [owner, nextResult] { owner->done(nextResult); });
    addStepShortcut(dialog, Qt::ALT | Qt::Key_Up, buttons.previous);
    addStepShortcut(dialog, Qt::ALT | Qt::Key_Down, buttons.next);
    return buttons;
}

} // namespace editors
