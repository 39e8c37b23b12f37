#pragma once

#include <QKeySequence>
#include <QList>

class QAction;
class QWidget;

// The main window's keyboard shortcuts, as the README lists them.

enum class WindowShortcut {
    Save,
    Import,
    Calculate,
    InsertRows,
    DeleteRows,
    Undo,
    Redo,
    Copy,
    Paste
};

// The keys of a shortcut: Ctrl+S, Ctrl+O, F9, Ctrl++ (also with Shift, which "+" takes
// on most keyboards, and on the keypad), Ctrl+- (also on the keypad), Ctrl+Z,
// Ctrl+Shift+Z and Ctrl+Y, and the platform's copy and paste keys (Ctrl+C, Ctrl+V).
QList<QKeySequence> windowShortcutKeys(WindowShortcut shortcut);

// Adds to `window` an action that the shortcut's keys trigger wherever the focus is in
// the window. A line edit that has the focus, such as the cell editor, claims its own
// editing keys (copy, paste, undo) first.
QAction* addWindowShortcut(QWidget& window, WindowShortcut shortcut);
