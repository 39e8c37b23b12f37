#pragma once

#include <QAbstractScrollArea>
#include <QBrush>
#include <optional>

#include "grid_layout.h"
#include "holdings/holdings_grid.h"

class CellEditor;

// The holdings grid on screen: a custom-painted, scrollable view over the
// holdings::HoldingsGrid it owns, with mouse and keyboard selection, in-place editing,
// column sizing in the header row and clicks on fixed cells.
//
// Why not a QTableView (README.md beside this file says more): the table's rules are
// the model's, which the command line uses without widgets, not an item view's. Row 0
// is data, drawn as a header while FixedRows is 1 and an ordinary row for good once the
// row count has dropped to 1; the column edges are dragged inside it. Rows beyond the
// row count keep their texts. The selection is the current cell and its anchor, and
// the mouse never makes a range. A fixed cell is clicked by a press and a release on
// it. The editor writes every keystroke into the cell and closes on any other change.
// And at a million rows, each one block of ten texts, the view visits only the cells
// in view.
//
// Every change of the model, whoever makes it, is picked up through the model's change
// listener and shown at the next turn of the event loop, however many changes came
// before. A change made by anything but the open editor closes the editor. Painting,
// scrolling and keyboard handling only ever visit the cells in view. Assistive tools
// see the grid as a table of cells once attachGridAccessibility() has run for it
// (grid_accessible.h), which the window does for its grid.
class StringGridView : public QAbstractScrollArea {
    Q_OBJECT
    // Background of header and number cells; a style sheet may set it through
    // "qproperty-fixedCellBrush". Defaults to the palette's button brush.
    Q_PROPERTY(QBrush fixedCellBrush READ fixedCellBrush WRITE setFixedCellBrush)

public:
    explicit StringGridView(QWidget* parent = nullptr);
    ~StringGridView() override;

    // The model shown. Change it freely; the view follows.
    holdings::HoldingsGrid& grid() { return grid_; }
    const holdings::HoldingsGrid& grid() const { return grid_; }

    // Width of a text drawn in the cells' font, in pixels; meant for FitColumnWidths.
    // A text of more than 65,536 code units is measured by its first 65,536.
    int textWidth(const QString& text) const;

    // Height of every row, without its grid line.
    int rowHeight() const;
    // First scrollable column and row shown.
    int leftCol() const;
    int topRow() const;
    // The cell's rectangle in viewport coordinates, or an empty rectangle when the cell
    // is not in view.
    QRect cellRect(int col, int row) const;
    // The cell at a point in viewport coordinates, if any.
    std::optional<holdings::GridCoord> cellAt(QPoint pos) const;
    // Scrolls the current cell into view, as moving it with the keyboard does.
    void scrollToCurrent();

    // True while the in-place editor is open.
    bool isEditing() const { return editorCell_.has_value(); }

    QBrush fixedCellBrush() const;
    void setFixedCellBrush(const QBrush& brush);

signals:
    // The left button was pressed on a fixed cell and released on the same cell
    // without the pointer leaving it in between. Moves neither the current cell nor
    // the anchor.
    void fixedCellClick(int ACol, int ARow);
    // The in-place editor opened on the cell, and closed again (for whatever reason).
    // Every change of the cell in between came from the editor.
    void editingStarted(int ACol, int ARow);
    void editingFinished();
    // The changes of the model since the last time are shown now: emitted at the turn
    // of the event loop that shows them, once however many there were.
    void changesShown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    enum class EditStart { SelectAll, CaretAtEnd };

    struct ColumnDrag {
        int col;
        int pressX;
        int startWidth;
        int pointerX;
    };

    GridLayout layout() const;
    void onModelChanged();
    void refresh();
    void updateScrollBars();
    void ensureCurrentVisible();
    void moveCurrentTo(holdings::GridCoord cell, bool keepAnchor);
    bool isFixed(holdings::GridCoord cell) const;
    void pressCell(QPoint pos, bool secondClick);
    bool openEditor(EditStart how);
    void closeEditor();
    void writeEditorText(const QString& text);
    void placeEditor();
    void updateSizingCursor(QPoint pos);

    holdings::HoldingsGrid grid_;
    CellEditor* editor_ = nullptr;
    std::optional<holdings::GridCoord> editorCell_;
    bool editorWriting_ = false;
    bool loadingEditor_ = false;
    bool refreshPending_ = false;
    int shownFixedRows_ = 0;
    int wheelRemainder_ = 0;
    std::optional<holdings::GridCoord> pressedFixedCell_;
    std::optional<ColumnDrag> columnDrag_;
    std::optional<QBrush> fixedCellBrush_;
};
