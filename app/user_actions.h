#pragma once

#include <QKeySequence>
#include <QList>
#include <functional>
#include <vector>

class QToolButton;
class QWidget;
class TForm1;

// Everything a user does in the main window, one entry each, in the toolbar's order:
// what it runs; what its action shows (its glyph as text and icon, its hint as the
// tooltip and the accessible name); the keys that trigger it wherever the focus is in
// the window; and, for those the toolbar shows, the button that takes the action, with
// a separator before it where one stands. The window builds every QAction, every
// button and every shortcut from this table (TForm1::createActions). A new user action
// is one entry here, beside its ledger/ function and that function's test, and a line
// in the README.
struct UserAction {
    // The QAction's object name.
    const char* name;
    // What it does: a handler of the window (&TForm1::SaveBtnClick), or, for an action
    // that keeps nothing of its own in the window, the call into ledger/ itself (the
    // table's entries may reach the window's table: userActions() is its friend).
    std::function<void(TForm1&)> run;
    QList<QKeySequence> keys;
    // The toolbar button, when the toolbar shows the action.
    struct Button {
        const char* name = nullptr;
        int left = 0;        // its left edge in the toolbar, in pixels
        char16_t glyph = 0;  // the code point of the glyph it shows
        const char16_t* hint = nullptr;
        QToolButton* TForm1::*field = nullptr;  // where the window keeps it
        // A separator right before it, at this left edge.
        const char* separator = nullptr;
        int separatorLeft = 0;
        QWidget* TForm1::*separatorField = nullptr;
    } button;
};

// The table.
const std::vector<UserAction>& userActions();
