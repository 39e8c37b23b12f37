#pragma once

#include <Qt>
#include <optional>

#include "holdings/holdings_grid.h"

// Where the cursor keys and the mouse wheel move the current cell. The result always
// lies among the non-fixed cells: columns FixedCols..ColCount-1, rows
// FixedRows..RowCount-1.

// The cell a cursor key moves the current cell to, or nothing for a key that is no
// cursor key. Arrows move one cell; Page Up and Page Down move pageRows rows; Home and
// End go to the first and last column, with Control also to the first and last row.
// Shift does not change the target (it only keeps the anchor).
std::optional<holdings::GridCoord> cellForKey(const holdings::HoldingsGrid& grid, int key,
                                              Qt::KeyboardModifiers modifiers, int pageRows);

// The cell that `rowsDown` wheel steps move the current cell to (negative: up), in the
// current cell's column.
holdings::GridCoord cellForWheel(const holdings::HoldingsGrid& grid, int rowsDown);

// True for the keys cellForKey() handles that act on the grid even while a cell is
// being edited: Up, Down, Page Up and Page Down.
bool isRowKey(int key);
