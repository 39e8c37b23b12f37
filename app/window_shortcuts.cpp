/*
 * Turns each WindowShortcut value into its key sequences and binds them to an action.
 * addWindowShortcut gives the whole list from windowShortcutKeys to one action, so alternative
 * keys reach the same handler. The action comes back with nothing connected, and the window owns
 * it as its parent.
 */
#include "window_shortcuts.h"

#include <QAction>
#include <QWidget>

QList<QKeySequence> windowShortcutKeys(WindowShortcut shortcut) {
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    switch (shortcut) {
        case WindowShortcut::Save:
            return {QKeySequence(ctrl | Qt::Key_S)};
        case WindowShortcut::Import:
            return {QKeySequence(ctrl | Qt::Key_O)};
        case WindowShortcut::Calculate:
            return {QKeySequence(Qt::Key_F9)};
        case WindowShortcut::InsertRows:
            return {QKeySequence(ctrl | Qt::Key_Plus),
                    QKeySequence(ctrl | Qt::ShiftModifier | Qt::Key_Plus),
                    QKeySequence(ctrl | Qt::KeypadModifier | Qt::Key_Plus)};
        case WindowShortcut::DeleteRows:
            return {QKeySequence(ctrl | Qt::Key_Minus),
                    QKeySequence(ctrl | Qt::KeypadModifier | Qt::Key_Minus)};
        case WindowShortcut::Undo:
            return {QKeySequence(ctrl | Qt::Key_Z)};
        case WindowShortcut::Redo:
            return {QKeySequence(ctrl | Qt::ShiftModifier | Qt::Key_Z),
                    QKeySequence(ctrl | Qt::Key_Y)};
        case WindowShortcut::Copy:
            return QKeySequence::keyBindings(QKeySequence::Copy);
        case WindowShortcut::Paste:
            return QKeySequence::keyBindings(QKeySequence::Paste);
    }
    // Reached for a value outside the enumeration. Without a default label, the compiler can warn
    // when a new enumerator has no case.
    return {};
}

QAction* addWindowShortcut(QWidget& window, WindowShortcut shortcut) {
    auto* action = new QAction(&window);
    action->setShortcuts(windowShortcutKeys(shortcut));
    action->setShortcutContext(Qt::WindowShortcut);
    // Parenting settles the action's lifetime; its keys work once it is added to a widget.
    window.addAction(action);
    return action;
}
