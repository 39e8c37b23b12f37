#pragma once

#include <bitset>
#include <limits>

#include "holdings/grid_columns.h"

namespace history {

using ColumnSet = std::bitset<holdings::kGridColumnCount>;

// How a change of the table changed its rows themselves.
enum class RowChange {
    Kept,
    // `count` empty rows inserted at `at`, the rows from there down moving down and
    // RowCount growing by `count`, as holdings::insertRows does.
    Inserted,
    // Rows [at, at + count) removed, the rows below moving up, the vacated rows emptied
    // and RowCount shrinking by `count` but not below FixedRows + 1, as
    // holdings::deleteRows does.
    Removed,
    // Rows from `at` on rearranged, as HoldingsGrid::reorderRows(at, order) does.
    Reordered,
    // Every row rewritten and the row count set at will: the rows of each state are kept
    // whole.
    Replaced,
};

// What an action may change, declared before it runs, so that its undo step keeps only
// that:
// - the texts of `columns` in rows [firstRow, endRow) as they stand before the action
//   (clipped to the shown rows); after it, only the texts that differ are kept;
// - `rows`: Kept, Inserted or Removed (0 <= at <= RowCount), with `at` and `count` as
//   RowChange says; the removed rows' texts are kept. Rows that appear beyond the old
//   RowCount (inserted rows, rows added at the end) are compared with empty texts in
//   `columns`; inserted rows are otherwise left empty by the action. (An action that
//   reorders rows or replaces every row is recorded by TableHistory::recordReorder or
//   recordReplacing instead);
// - `renumbers`: the action numbers rows 1..RowCount-1 anew (RenumberRows) last. Then
//   kColNumber is kept as the cells that differ from their row's number, before and
//   after, not as part of `columns`.
// The row count and the selection are always kept; FixedRows must stay as it is.
struct StepShape {
    ColumnSet columns;
    int firstRow = 0;
    int endRow = std::numeric_limits<int>::max();
    RowChange rows = RowChange::Kept;
    int at = 0;
    int count = 0;
    bool renumbers = false;
};

}  // namespace history
