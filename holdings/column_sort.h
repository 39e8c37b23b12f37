#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <vector>

#include "decimal/number_format.h"
#include "holdings_grid.h"
#include "utf8_holdings.h"

// Sorting the table by the numbers of one column, largest first.
namespace holdings {

// One row of the sort range: its key as a number and where the row stood. Of an x87
// extended key only its ten bytes are kept, without the six of padding that a long
// double takes, so that an entry takes 16 bytes rather than 32: the sort moves every
// entry some twenty times.
struct SortEntry {
    static constexpr std::size_t kKeyBytes =
        std::numeric_limits<long double>::digits == 64 ? 10 : sizeof(long double);

    SortEntry() = default;
    SortEntry(long double key, int row) : row(row) { std::memcpy(keyBytes, &key, kKeyBytes); }
    long double key() const {
        // The bytes after the key, padding and the row, fill the long double's own
        // padding, which no operation reads.
        long double key;
        std::memcpy(&key, this, sizeof key);
        return key;
    }

    unsigned char keyBytes[kKeyBytes];
    int row = 0;
};
static_assert(sizeof(SortEntry) >= sizeof(long double));

// Sorts entries [a, a + n) in place, largest key first, by a top-down merge sort:
// the smaller half is the left one, the left half is sorted first, and on a merge the
// right entry goes first only when left key < right key. Equal keys therefore keep
// their order, and every comparison with a NaN keeps the two entries as they stand.
// `scratch` must hold at least n entries. REQUIRES: n >= 1.
void mergeSortRange(std::span<SortEntry> entries, int a, int n, std::span<SortEntry> scratch);

// Reorders the rows FixedRows..RowCount-1 by the numbers in column `col`, read in
// `format`, largest first (texts that are no number count as 0, see
// ParseDecimalOrZero). Hidden rows, the current cell and the selection stay where they
// are. Returns the order applied, as reorderRows(FixedRows, order) takes it: row
// FixedRows + i now holds what row FixedRows + order[i] held (empty when there were no
// rows to sort).
std::vector<int> sortGridByColumn(HoldingsGrid& grid, GridColumn col,
                                  const decimal::NumberFormat& format);

// The same sort of the table that the holdings file loads as, without the table: entry r
// is the line whose row stands at r afterwards (a file without lines: one empty row).
// When `read` is given, every line is read whole and `read` tells what the lines are
// like as they are written back (the first line, when it stays in place, is not looked
// at).
struct LinesAsRead {
    // An entry for every line: bit 0 set when its data line goes on after its first field
    // as it is written back with the basic fields, bit 1 when with all twelve
    // (Utf8Cells::restWrittenAsRead).
    std::vector<std::uint8_t> restAsRead;
    // HoldingsGrid::fileFieldCount of the table.
    int fieldCount = kBasicFieldCount;

    // Whether the line goes on as it is written back in a table of fieldCount fields.
    bool restAsReadAt(int line) const {
        const int bit = fieldCount == kBasicFieldCount ? 0 : 1;
        return (restAsRead[static_cast<std::size_t>(line)] >> bit & 1) != 0;
    }
};
std::vector<int> sortedLineOrder(const Utf8HoldingsText& file, GridColumn col,
                                 const decimal::NumberFormat& format, LinesAsRead* read = nullptr);

}  // namespace holdings
