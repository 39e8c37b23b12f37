#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <functional>

#include "holdings_grid.h"
#include "row_numbers.h"

// Row operations shared by the toolbar handlers: insertion, deletion, numbering
// and fitting the columns.
namespace holdings {

// Inserts one empty row at the current row: the rows from there down move one row
// further down and the row count grows by one.
void InsertRow(HoldingsGrid& grid);

// Inserts `count` empty rows at the current row in one pass over the table; the
// result equals calling InsertRow `count` times. count <= 0 does nothing.
void insertRows(HoldingsGrid& grid, int count);

// Removes row t: the rows below move up, the last shown row is emptied, and the row
// count shrinks by one unless only FixedRows + 1 rows are left (then the last data
// row is emptied, never removed). REQUIRES: 0 <= t < RowCount.
void DeleteRow(HoldingsGrid& grid, int t);

// Removes `count` rows starting at row t in one pass over the table; the result
// equals calling DeleteRow(grid, t) `count` times.
// REQUIRES: 0 <= t and t + count <= RowCount.
void deleteRows(HoldingsGrid& grid, int t, int count);

// Writes 1, 2, ... into kColNumber of rows 1 to RowCount - 1. Row 0 and hidden rows
// are never touched. A large table is numbered on every processor at once.
void RenumberRows(HoldingsGrid& grid);

// Measures a text in the grid's cell font, in pixels.
using TextWidthFn = std::function<int(QStringView)>;

// Sets each column to 10 pixels more than the widest of DefaultColWidth and the
// widths of its shown cells (header row included); hidden rows are not measured.
// textWidth is called once for every non-empty shown cell, so a table of many rows
// wants one that remembers what it measured.
void FitColumnWidths(HoldingsGrid& grid, const TextWidthFn& textWidth);

}  // namespace holdings
