#include "column_sort.h"

#include <algorithm>

#include "decimal/decimal_parse.h"

namespace holdings {

void mergeSortRange(std::span<SortEntry> entries, int a, int n, std::span<SortEntry> scratch) {
    if (n <= 1)
        return;
    const int m = n / 2;
    mergeSortRange(entries, a, m, scratch);
    mergeSortRange(entries, a + m, n - m, scratch);

    int i = 0, j = 0, out = 0;
    while (i < m && j < n - m) {
        // A strict less-than: false for equal keys and for every NaN, so the left
        // entry goes first then.
        if (entries[a + i].key < entries[a + m + j].key)
            scratch[out++] = entries[a + m + j++];
        else
            scratch[out++] = entries[a + i++];
    }
    while (i < m)
        scratch[out++] = entries[a + i++];
    while (j < n - m)
        scratch[out++] = entries[a + m + j++];
    std::copy_n(scratch.begin(), n, entries.begin() + a);
}

std::vector<int> sortGridByColumn(HoldingsGrid& grid, GridColumn col,
                                  const decimal::NumberFormat& format) {
    const int first = grid.FixedRows();
    const int count = grid.RowCount() - first;
    if (count <= 0)
        return {};
    // The key of a row never changes during the sort, so each is parsed once.
    std::vector<SortEntry> entries(count);
    for (int i = 0; i < count; ++i)
        entries[i] = {decimal::ParseDecimalOrZero(grid.Cells(col, first + i), format), i};
    std::vector<SortEntry> scratch(count);
    mergeSortRange(entries, 0, count, scratch);

    std::vector<int> order(count);
    std::transform(entries.begin(), entries.end(), order.begin(),
                   [](const SortEntry& e) { return e.row; });
    grid.reorderRows(first, order);
    return order;
}

}  // namespace holdings
