#pragma once

#include <QLineEdit>

class QKeyEvent;

// The in-place editor of a grid cell. A cell's text is one line that the holdings file
// must give back whole, so carriage returns, line feeds and NUL characters never get
// into the editor's text, however they arrive (typed or pasted). Enter and Escape ask to close the
// editor; the row keys (Up, Down, Page Up, Page Down, Shift included) are handed to the grid
// instead of the line edit.
class CellEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit CellEditor(QWidget* parent = nullptr);

signals:
    // Enter or Escape was pressed.
    void closeRequested();
    // A key that moves the grid's current cell was pressed.
    void gridKeyPressed(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
