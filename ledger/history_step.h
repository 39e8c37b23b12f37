#pragma once

#include <QString>
#include <cstddef>
#include <vector>

#include "cell_patch.h"
#include "holdings/holdings_grid.h"
#include "kept_rows.h"

namespace ledger {

// How a step changed the rows themselves.
enum class RowChange {
    Kept,
    // `count` empty rows inserted at `at`, the rows below moved down.
    Inserted,
    // Rows [at, at + count) removed, the rows below moved up, the vacated rows emptied,
    // the row count not below FixedRows + 1 (holdings::deleteRows).
    Removed,
    // Rows from `at` on rearranged as reorderRows(at, order) does.
    Reordered,
    // Every row rewritten and the row count set at will: the rows of each state are
    // kept whole.
    Replaced,
};

// One step of a TableHistory: the table before and after one action, as far as the
// action changed it. It always holds the texts of the state that is not shown, and
// trades them for the shown ones on undo and redo.
struct HistoryStep {
    int fixedRows = 0;
    int rowCountBefore = 0;
    int rowCountAfter = 0;
    holdings::GridCoord anchorBefore, currentBefore, anchorAfter, currentAfter;
    RowChange rows = RowChange::Kept;
    int at = 0;
    int count = 0;
    // Removed: the removed rows while they are out of the table; none while they are in
    // it. Replaced: the rows [0, its row count) of the state not shown.
    KeptRows keptRows;
    // Reordered.
    std::vector<int> order;
    // The action numbered the rows anew: kColNumber as numberExceptions before and after.
    bool renumbers = false;
    CellPatch numbersBefore;
    CellPatch numbersAfter;
    // Other cells, in the rows as they are after the step, with the other state's texts.
    CellPatch cells;
    // The total the window shows below the table, before and after: a calculation's
    // outcome goes and comes back with its cells.
    QString totalBefore, totalAfter;

    // The memory the step holds.
    std::size_t bytes() const;

    // From the state after the step to the one before, and back. REQUIRES: the grid is
    // in that state (RowCount and FixedRows are the step's). The selection is clamped
    // into the table. Throw std::bad_alloc when memory runs out, the grid then partly
    // changed.
    void undo(holdings::HoldingsGrid& grid);
    void redo(holdings::HoldingsGrid& grid);
};

}  // namespace ledger
