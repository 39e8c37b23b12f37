#include "kept_rows.h"

#include <utility>

namespace ledger {

void KeptRows::keep(const holdings::HoldingsGrid& grid, int first, int count) {
    rows_.reserve(rows_.size() + static_cast<std::size_t>(count));
    for (int r = first; r < first + count; ++r) {
        rows_.push_back(grid.Rows(r));
        blockBytes_ += rows_.back().heapBytes();
    }
}

void KeptRows::putBack(holdings::HoldingsGrid& grid, int at) {
    blockBytes_ = 0;
    grid.adoptRows(at, std::exchange(rows_, {}));
}

}  // namespace ledger
