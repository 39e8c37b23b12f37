#pragma once

#include <QMessageBox>

// A message box that shows its text exactly as given. Qt's own guesses whether a text
// is rich text, so a path or a cell such as "a<b>c" would lose its "<b>" to bold type;
// every box of the program shows paths, cells and messages, never markup.
class PlainMessageBox : public QMessageBox {
public:
    PlainMessageBox(Icon icon, const QString& title, const QString& text,
                    StandardButtons buttons = NoButton, QWidget* parent = nullptr)
        : QMessageBox(icon, title, text, buttons, parent) {
        setTextFormat(Qt::PlainText);
    }
};
