#pragma once

#include <bitset>
#include <limits>

#include "holdings/grid_columns.h"

namespace ledger {

using ColumnSet = std::bitset<holdings::kGridColumnCount>;

// What an action may change, declared before it runs, so that its undo step keeps only
// that:
// - the texts of `columns` in rows [firstRow, endRow) as they stand before the action
//   (clipped to the shown rows); after it, only the texts that differ are kept;
// - `rows`: Kept, or Inserted: `count` empty rows inserted at row `at` (0 <= at <=
//   RowCount), the rows from there down moving down and RowCount growing by `count`,
//   as holdings::insertRows does; or Removed: rows [at, at + count) removed, the rows
//   below moving up, the vacated rows emptied and RowCount shrinking by `count` but not
//   below FixedRows + 1, as holdings::deleteRows does. The removed rows' texts are kept.
//   Rows that appear beyond the old RowCount (an import that grows the table, inserted
//   rows) are compared with empty texts in `columns`; inserted rows are otherwise left
//   empty by the action. (An action that replaces every row, as an import does, is
//   recorded by TableHistory::recordReplacing instead);
// - `renumbers`: the action numbers rows 1..RowCount-1 anew (RenumberRows) last. Then
//   kColNumber is kept as the cells that differ from their row's number, before and
//   after, not as part of `columns`.
// The row count and the selection are always kept; FixedRows must stay as it is.
struct StepShape {
    enum class Rows { Kept, Inserted, Removed };
    ColumnSet columns;
    int firstRow = 0;
    int endRow = std::numeric_limits<int>::max();
    Rows rows = Rows::Kept;
    int at = 0;
    int count = 0;
    bool renumbers = false;
};

}  // namespace ledger
