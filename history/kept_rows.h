#pragma once

#include <cstddef>
#include <vector>

#include "holdings/holdings_grid.h"

namespace history {

// Rows taken out of the table by an undo step, kept as the table holds them: a copy of
// each row's block, which goes back into the table as it is.
class KeptRows {
public:
    // Appends copies of rows [first, first + count). Throws std::bad_alloc when memory
    // runs out; the rows kept before stay.
    void keep(const holdings::HoldingsGrid& grid, int first, int count);
    // Appends the given rows, taken over as they are; `mayHoldAdded`: whether they may
    // hold text in the added columns (HoldingsGrid::mayHoldAddedColumns of the grid they
    // came out of).
    void adopt(std::vector<holdings::PackedRow> rows, bool mayHoldAdded);
    // Whether the kept rows may hold text in the added columns, which the grid they go
    // back into is told without looking at them.
    bool mayHoldAddedColumns() const { return mayHoldAdded_; }
    // Gives up the rows, leaving none.
    std::vector<holdings::PackedRow> release();
    // Puts the kept rows in place of rows [at, at + size()) and forgets them, also when
    // that throws std::bad_alloc.
    void putBack(holdings::HoldingsGrid& grid, int at);

    // Whether rows [first, first + size()) of the grid hold the kept rows' texts.
    bool matches(const holdings::HoldingsGrid& grid, int first) const;

    std::size_t size() const { return rows_.size(); }
    // The memory the rows hold, in bytes.
    std::size_t bytes() const {
        return rows_.capacity() * sizeof(holdings::PackedRow) + blockBytes_;
    }

private:
    std::vector<holdings::PackedRow> rows_;
    // Kept beside the rows: summing a million blocks at every check of the history's
    // limits would cost more than the step itself.
    std::size_t blockBytes_ = 0;
    bool mayHoldAdded_ = false;
};

}  // namespace history
