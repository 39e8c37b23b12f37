#include "history_step.h"

#include <algorithm>
#include <utility>

namespace history {

namespace {

using holdings::GridCoord;
using holdings::HoldingsGrid;

std::vector<int> inverseOf(const std::vector<int>& order) {
    std::vector<int> inverse(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        inverse[order[i]] = static_cast<int>(i);
    return inverse;
}

// Puts `count` rows in at `at` of a table of `end` rows, the rows from there down moving
// down: the kept rows, which are then forgotten, or empty ones without `kept`.
void putRowsIn(HoldingsGrid& grid, int at, int count, int end, KeptRows* kept) {
    grid.moveRows(at, end, count);
    if (kept)
        kept->putBack(grid, at);
    else
        grid.clearRows(at, at + count);
}

// Takes rows [at, at + count) out of a table of `end` rows, the rows below moving up and
// the rows they leave at the end emptied: into `kept`, or gone without it.
void takeRowsOut(HoldingsGrid& grid, int at, int count, int end, KeptRows* kept) {
    if (kept)
        kept->keep(grid, at, count);
    grid.moveRows(at + count, end, -count);
    grid.clearRows(end - count, end);
}

// Trades the grid's rows [0, shown) for the kept rows of the other state. The rows change
// places, no text is copied; rows hidden beyond either state's rows go.
void tradeRows(HoldingsGrid& grid, KeptRows& kept, int shown) {
    // Whether either side's rows hold text in the added columns is known without looking.
    const bool keptMayHold = kept.mayHoldAddedColumns();
    const bool gridMayHold = grid.mayHoldAddedColumns();
    std::vector<holdings::PackedRow> rows = kept.release();
    const std::size_t keptCount = rows.size();
    try {
        // Empty rows go where the other state has fewer rows than are shown.
        rows.resize(std::max(keptCount, static_cast<std::size_t>(shown)));
        grid.exchangeRows(0, rows, keptMayHold);
    } catch (...) {
        rows.resize(keptCount);
        kept.adopt(std::move(rows), keptMayHold);
        throw;
    }
    rows.resize(static_cast<std::size_t>(shown));
    kept.adopt(std::move(rows), gridMayHold);
}

void restoreSelection(HoldingsGrid& grid, GridCoord anchor, GridCoord current) {
    const auto inside = [&grid](GridCoord cell) {
        return GridCoord{std::clamp(cell.col, 0, grid.ColCount() - 1),
                         std::clamp(cell.row, 0, grid.RowCount() - 1)};
    };
    anchor = inside(anchor);
    current = inside(current);
    grid.setSelection({anchor.col, anchor.row, current.col, current.row});
}

Direction opposite(Direction to) {
    return to == Direction::Back ? Direction::Forward : Direction::Back;
}

}  // namespace

std::size_t HistoryStep::bytes() const {
    return sizeof(HistoryStep) + keptRows.bytes() + order.capacity() * sizeof(int) +
           frame.before.numbers.bytes() + after.numbers.bytes() + cells.bytes();
}

void HistoryStep::apply(HoldingsGrid& grid, Direction to) {
    const TableSide& target = side(to);
    // The cells lie in the rows as they are after the step, so they are traded there:
    // before the rows change going back, after going forward.
    if (to == Direction::Back)
        cells.swapWith(grid);
    changeRows(grid, to);
    grid.setRowCount(target.rowCount);
    grid.restoreFixedRows(target.fixedRows);
    if (to == Direction::Forward)
        cells.swapWith(grid);
    if (frame.renumbers)
        restoreNumbers(grid, target.numbers);
    restoreSelection(grid, target.anchor, target.current);
}

void HistoryStep::changeRows(HoldingsGrid& grid, Direction to) {
    const int at = frame.at;
    const int count = frame.count;
    switch (frame.rows) {
        case RowChange::Kept:
            break;
        case RowChange::Inserted:
        case RowChange::Removed: {
            // Going forward over an insertion, or back over a removal, puts rows in; the
            // other two take them out. Removed rows are kept while they are out.
            const bool inserted = frame.rows == RowChange::Inserted;
            const int without = inserted ? frame.before.rowCount : frame.before.rowCount - count;
            KeptRows* const kept = inserted ? nullptr : &keptRows;
            if (inserted == (to == Direction::Forward))
                putRowsIn(grid, at, count, without, kept);
            else
                takeRowsOut(grid, at, count, without + count, kept);
            break;
        }
        case RowChange::Reordered:
            grid.reorderRows(at, to == Direction::Forward ? order : inverseOf(order));
            break;
        case RowChange::Replaced:
            // The rows shown now are those of the side the step comes from.
            tradeRows(grid, keptRows, side(opposite(to)).rowCount);
            break;
    }
}

}  // namespace history
