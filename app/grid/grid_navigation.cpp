/*
 * Computes a target cell from the grid's current one without moving it. The key and wheel
 * functions first step freely, even past the edges, and then let clampToEditable pull the result
 * back, so a move beyond the border stops at it.
 */
#include "grid_navigation.h"

#include <algorithm>

using holdings::GridCoord;
using holdings::HoldingsGrid;

namespace {

// REQUIRES: at least one non-fixed row and column, since std::clamp needs its lower bound not to
// exceed the upper one.
GridCoord clampToEditable(const HoldingsGrid& grid, GridCoord cell) {
    return {std::clamp(cell.col, grid.FixedCols(), grid.ColCount() - 1),
            std::clamp(cell.row, grid.FixedRows(), grid.RowCount() - 1)};
}

}  // namespace

std::optional<GridCoord> cellForKey(const HoldingsGrid& grid, int key,
                                    Qt::KeyboardModifiers modifiers, int pageRows) {
    GridCoord cell = grid.current();
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    switch (key) {
        case Qt::Key_Up:
            --cell.row;
            break;
        case Qt::Key_Down:
            ++cell.row;
            break;
        case Qt::Key_Left:
            --cell.col;
            break;
        case Qt::Key_Right:
            ++cell.col;
            break;
        case Qt::Key_PageUp:
            // May go above the first row: from row 3 with 10 page rows it gives -7, which the
            // clamp turns into FixedRows.
            cell.row -= pageRows;
            break;
        case Qt::Key_PageDown:
            cell.row += pageRows;
            break;
        case Qt::Key_Home:
            cell.col = grid.FixedCols();
            if (control)
                cell.row = grid.FixedRows();
            break;
        case Qt::Key_End:
            cell.col = grid.ColCount() - 1;
            if (control)
                cell.row = grid.RowCount() - 1;
            break;
        default:
            return std::nullopt;
    }
    return clampToEditable(grid, cell);
}

GridCoord cellForWheel(const HoldingsGrid& grid, int rowsDown) {
    const GridCoord current = grid.current();
    return clampToEditable(grid, {current.col, current.row + rowsDown});
}

bool isRowKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}
