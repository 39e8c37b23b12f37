/*
 * Holds grid rows outside the grid, with a running sum of their block bytes and a flag for text in
 * the added columns. Taking rows in updates the sum and the flag, and giving them up resets both.
 * A caller of release must therefore read the flag beforehand.
 */
#include "kept_rows.h"

#include <iterator>
#include <utility>

namespace history {

void KeptRows::keep(const holdings::HoldingsGrid& grid, int first, int count) {
    mayHoldAdded_ = mayHoldAdded_ || grid.mayHoldAddedColumns();
    rows_.reserve(rows_.size() + static_cast<std::size_t>(count));
    for (int r = first; r < first + count; ++r) {
        grid.prefetchRow(r + holdings::HoldingsGrid::kPrefetchAhead);
        rows_.push_back(grid.Rows(r));
        // Counted per copied row, so the sum still fits the rows held if a later copy throws.
        blockBytes_ += rows_.back().heapBytes();
    }
}

void KeptRows::adopt(std::vector<holdings::PackedRow> rows, bool mayHoldAdded) {
    mayHoldAdded_ = mayHoldAdded_ || mayHoldAdded;
    for (const holdings::PackedRow& row : rows)
        blockBytes_ += row.heapBytes();
    if (rows_.empty())
        rows_ = std::move(rows);
    else
        std::move(rows.begin(), rows.end(), std::back_inserter(rows_));
}

std::vector<holdings::PackedRow> KeptRows::release() {
    blockBytes_ = 0;
    mayHoldAdded_ = false;
    return std::exchange(rows_, {});
}

bool KeptRows::matches(const holdings::HoldingsGrid& grid, int first) const {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const holdings::PackedRow& row = grid.Rows(first + static_cast<int>(i));
        for (holdings::GridColumn c : holdings::kGridColumns) {
            if (row.cell(c) != rows_[i].cell(c))
                return false;
        }
    }
    return true;
}

void KeptRows::putBack(holdings::HoldingsGrid& grid, int at) {
    blockBytes_ = 0;
    // Both exchanges run before adoptRows is entered, so a throw from it finds nothing left here.
    grid.adoptRows(at, std::exchange(rows_, {}), std::exchange(mayHoldAdded_, false));
}

}  // namespace history
