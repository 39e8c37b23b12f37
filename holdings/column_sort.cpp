#include "column_sort.h"

#include <algorithm>
#include <numeric>
#include <vector>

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

namespace {

// The rows first..first + keys.size() - 1 in their sorted order: entry i is where the row
// now at first + i stood, counted from first.
std::vector<int> sortedOrder(std::vector<SortEntry>& entries) {
    const int count = static_cast<int>(entries.size());
    std::vector<SortEntry> scratch(entries.size());
    mergeSortRange(entries, 0, count, scratch);
    std::vector<int> order(entries.size());
    std::transform(entries.begin(), entries.end(), order.begin(),
                   [](const SortEntry& e) { return e.row; });
    return order;
}

}  // namespace

std::vector<int> sortGridByColumn(HoldingsGrid& grid, GridColumn col,
                                  const decimal::NumberFormat& format) {
    const int first = grid.FixedRows();
    const int count = grid.RowCount() - first;
    if (count <= 0)
        return {};
    // The key of a row never changes during the sort, so each is parsed once.
    std::vector<SortEntry> entries(count);
    for (int i = 0; i < count; ++i) {
        grid.prefetchRow(first + i + HoldingsGrid::kPrefetchAhead);
        entries[i] = {decimal::ParseDecimalOrZero(grid.Cells(col, first + i), format), i};
    }
    std::vector<int> order = sortedOrder(entries);
    grid.reorderRows(first, order);
    return order;
}

std::vector<int> sortedLineOrder(const Utf8HoldingsText& file, GridColumn col,
                                 const decimal::NumberFormat& format) {
    // The loaded table: a row per line (one empty row for none), and a fixed header row
    // unless a single row is left.
    const int rowCount = std::max(file.lineCount(), 1);
    const int first = rowCount > 1 ? 1 : 0;
    std::vector<int> lines(static_cast<std::size_t>(rowCount));
    std::iota(lines.begin(), lines.end(), 0);
    if (file.lineCount() == 0)
        return lines;
    std::vector<SortEntry> entries(static_cast<std::size_t>(rowCount - first));
    Utf8Cells cells;
    QVarLengthArray<char16_t, 64> key;
    for (int i = 0; i < rowCount - first; ++i) {
        cells.read(file.line(first + i));
        entries[i] = {decimal::ParseDecimalOrZero(utf16Of(cells.cell(col), key), format), i};
    }
    const std::vector<int> order = sortedOrder(entries);
    for (int i = 0; i < rowCount - first; ++i)
        lines[first + i] = first + order[i];
    return lines;
}

}  // namespace holdings
