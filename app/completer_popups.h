#pragma once

class QDialog;

// Makes `dialog` close, each time it finishes, the completion popup of every line
// edit inside it that still shows one.
//
// Such a popup is a top-level window of its own, not a child of the dialog, and Qt's
// own file dialog (Qt 6.4) can finish with it open: Return in the file name field opens
// the typed file even while the field's completer shows its list, and the completer
// keeps the list up because the field still has the focus at that moment. Left open,
// the popup holds the mouse after the dialog has gone, and the next click anywhere in
// the program only closes it.
void closeCompleterPopupsWhenFinished(QDialog& dialog);
