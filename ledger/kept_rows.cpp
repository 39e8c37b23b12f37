/*
 * Holds copies of grid rows in their order, compares them with a stretch of a grid, and gives them
 * up again in putBack, which leaves the object empty.
 */
#include "kept_rows.h"

#include <utility>

namespace ledger {

void KeptRows::keep(const holdings::HoldingsGrid& grid, int first, int count) {
    rows_.reserve(rows_.size() + static_cast<std::size_t>(count));
    for (int r = first; r < first + count; ++r) {
        grid.prefetchRow(r + holdings::HoldingsGrid::kPrefetchAhead);
        rows_.push_back(grid.Rows(r));
        blockBytes_ += rows_.back().heapBytes();
    }
}

bool KeptRows::matches(const holdings::HoldingsGrid& grid, int first) const {
    // Only the kept rows are compared, so with none kept the result is true.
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
    // The exchange empties rows_, in step with the zeroed blockBytes_.
    grid.adoptRows(at, std::exchange(rows_, {}));
}

}  // namespace ledger
