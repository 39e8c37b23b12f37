#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "cell_patch.h"
#include "holdings/holdings_grid.h"
#include "kept_rows.h"
#include "step_shape.h"

namespace history {

// The table on one side of a step, beside its texts: what undo or redo puts back.
struct TableSide {
    int rowCount = 0;
    // An import that leaves one row takes the header's fixed row with it (the row-count
    // rule); undo gives it back.
    int fixedRows = 0;
    holdings::GridCoord anchor, current;
    // The total the window shows below the table, and the total after tax beside it: a
    // calculation's outcome goes and comes back with its cells.
    QString total;
    QString afterTax;
    // Where the step numbers the rows anew: kColNumber as numberExceptions gives it.
    CellPatch numbers;
};

// What a step is, as far as the table before the action tells it: how the rows change,
// and the side before. The capture before an action and the step made after it share it.
struct StepFrame {
    RowChange rows = RowChange::Kept;
    int at = 0;
    int count = 0;
    bool renumbers = false;
    TableSide before;
};

// Which way a step is applied: back to the table before it (undo) or forward to the
// table after it (redo).
enum class Direction { Back, Forward };

// One step of a TableHistory: the table before and after one action, as far as the
// action changed it. It always holds the texts of the state that is not shown, and
// trades them for the shown ones when it is applied.
struct HistoryStep {
    StepFrame frame;
    TableSide after;
    // Removed: the removed rows while they are out of the table; none while they are in
    // it. Replaced: the rows [0, its row count) of the state not shown.
    KeptRows keptRows;
    // Reordered.
    std::vector<int> order;
    // Other cells, in the rows as they are after the step, with the other state's texts.
    CellPatch cells;

    const TableSide& side(Direction to) const {
        return to == Direction::Back ? frame.before : after;
    }
    // The memory the step holds.
    std::size_t bytes() const;

    // From the table on the other side to the side `to`. REQUIRES: the grid is in the
    // other side's state (its RowCount and FixedRows). The selection is
    // clamped into the table. Throws std::bad_alloc when memory runs out, the grid then
    // partly changed.
    void apply(holdings::HoldingsGrid& grid, Direction to);

private:
    void changeRows(holdings::HoldingsGrid& grid, Direction to);
};

}  // namespace history
