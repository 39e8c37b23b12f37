/*
 * Takes the grid from one side of a recorded action to the other. Undo trades the cell texts
 * before it changes the rows, redo after, since the cells are addressed by their rows after the
 * step. Numbers and then the selection come last in both. Each call leaves in the step what the
 * opposite call needs, so the two must alternate.
 */
#include "history_step.h"

#include <algorithm>
#include <utility>

namespace ledger {

namespace {

using holdings::GridCoord;
using holdings::HoldingsGrid;

// The order must hold each index from 0 to size - 1 once: {2, 0, 1} gives {1, 2, 0}.
std::vector<int> inverseOf(const std::vector<int>& order) {
    std::vector<int> inverse(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        inverse[order[i]] = static_cast<int>(i);
    return inverse;
}

// Trades the grid's rows [0, shown) for the kept rows of the other state. The rows change
// places, no text is copied; rows hidden beyond either state's rows go.
void tradeRows(HoldingsGrid& grid, KeptRows& kept, int shown) {
    std::vector<holdings::PackedRow> rows = kept.release();
    const std::size_t keptCount = rows.size();
    try {
        // Empty rows go where the other state has fewer rows than are shown.
        rows.resize(std::max(keptCount, static_cast<std::size_t>(shown)));
        grid.exchangeRows(0, rows);
    } catch (...) {
        rows.resize(keptCount);
        kept.adopt(std::move(rows));
        throw;
    }
    // With 3 rows kept and 5 shown, two empty rows were added and all 5 are now kept; with 5 and
    // 3, the two hidden rows are dropped.
    rows.resize(static_cast<std::size_t>(shown));
    kept.adopt(std::move(rows));
}

// Needs the final row count, and at least one row and column, or the clamp has no valid range.
void restoreSelection(HoldingsGrid& grid, GridCoord anchor, GridCoord current) {
    const auto inside = [&grid](GridCoord cell) {
        return GridCoord{std::clamp(cell.col, 0, grid.ColCount() - 1),
                         std::clamp(cell.row, 0, grid.RowCount() - 1)};
    };
    anchor = inside(anchor);
    current = inside(current);
    grid.setSelection({anchor.col, anchor.row, current.col, current.row});
}

}  // namespace

std::size_t HistoryStep::bytes() const {
    return sizeof(HistoryStep) + keptRows.bytes() + order.capacity() * sizeof(int) +
           numbersBefore.bytes() + numbersAfter.bytes() + cells.bytes();
}

void HistoryStep::undo(HoldingsGrid& grid) {
    cells.swapWith(grid);
    switch (rows) {
        case RowChange::Kept:
            break;
        // With at 3, count 2 and 10 rows after the step, rows 5 to 9 move to 3 to 7, then 8 and 9
        // are cleared.
        case RowChange::Inserted:
            // The inserted rows are empty again: they go without a trace.
            grid.moveRows(at + count, rowCountAfter, -count);
            grid.clearRows(rowCountAfter - count, rowCountAfter);
            break;
        case RowChange::Removed:
            // The end is not rowCountAfter, which is held at FixedRows + 1 or more: with one fixed
            // row, removing both others of 3 rows leaves a count of 2, though just 1 row survived.
            grid.moveRows(at, rowCountBefore - count, count);
            keptRows.putBack(grid, at);
            break;
        case RowChange::Reordered:
            grid.reorderRows(at, inverseOf(order));
            break;
        case RowChange::Replaced:
            tradeRows(grid, keptRows, rowCountAfter);
            break;
    }
    grid.setRowCount(rowCountBefore);
    // RenumberRows is given only the grid, so the row count must be set by now.
    if (renumbers)
        restoreNumbers(grid, numbersBefore);
    restoreSelection(grid, anchorBefore, currentBefore);
}

void HistoryStep::redo(HoldingsGrid& grid) {
    switch (rows) {
        case RowChange::Kept:
            break;
        case RowChange::Inserted:
            grid.moveRows(at, rowCountBefore, count);
            grid.clearRows(at, at + count);
            break;
        case RowChange::Removed:
            // The rows are kept before the move, which writes over them.
            keptRows.keep(grid, at, count);
            grid.moveRows(at + count, rowCountBefore, -count);
            grid.clearRows(rowCountBefore - count, rowCountBefore);
            break;
        case RowChange::Reordered:
            grid.reorderRows(at, order);
            break;
        case RowChange::Replaced:
            tradeRows(grid, keptRows, rowCountBefore);
            break;
    }
    grid.setRowCount(rowCountAfter);
    cells.swapWith(grid);
    if (renumbers)
        restoreNumbers(grid, numbersAfter);
    restoreSelection(grid, anchorAfter, currentAfter);
}

}  // namespace ledger
