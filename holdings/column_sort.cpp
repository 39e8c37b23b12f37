#include "column_sort.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

#include "decimal/decimal_parse.h"
#include "textio/parallel_work.h"

namespace holdings {

namespace {

// Merges the sorted runs left[0, m) and right[0, n) into out, which lies apart from both.
void mergeRuns(const SortEntry* left, int m, const SortEntry* right, int n, SortEntry* out) {
    int i = 0, j = 0;
    while (i < m && j < n) {
        // A strict less-than: false for equal keys and for every NaN, so the left
        // entry goes first then. Taken without a branch: on random keys a branch would
        // be mispredicted every other time.
        const bool takeRight = left[i].key() < right[j].key();
        *out++ = takeRight ? right[j] : left[i];
        j += takeRight;
        i += !takeRight;
    }
    out = std::copy(left + i, left + m, out);
    std::copy(right + j, right + n, out);
}

void sortToOther(SortEntry* entries, SortEntry* other, int n);

// Sorts entries[0, n) in place, `other` holding n entries to work in. Each level of the
// merge reads from one array and writes into the other, rather than merging into scratch
// and copying back.
void sortInPlace(SortEntry* entries, SortEntry* other, int n) {
    if (n <= 1)
        return;
    const int m = n / 2;
    sortToOther(entries, other, m);
    sortToOther(entries + m, other + m, n - m);
    mergeRuns(other, m, other + m, n - m, entries);
}

// Sorts entries[0, n) into other[0, n); entries are left in any order.
void sortToOther(SortEntry* entries, SortEntry* other, int n) {
    if (n == 1) {
        other[0] = entries[0];
        return;
    }
    const int m = n / 2;
    sortInPlace(entries, other, m);
    sortInPlace(entries + m, other + m, n - m);
    mergeRuns(entries, m, entries + m, n - m, other);
}

}  // namespace

void mergeSortRange(std::span<SortEntry> entries, int a, int n, std::span<SortEntry> scratch) {
    sortInPlace(entries.data() + a, scratch.data(), n);
}

namespace {

// Below this many rows a sort runs on one thread.
constexpr int kParallelRows = 16384;

// The rows first..first + entries.size() - 1 in their sorted order: entry i is where the
// row now at first + i stood, counted from first. The two halves of the top merge are
// sorted at once, by the same merges as mergeSortRange makes.
std::vector<int> sortedOrder(std::span<SortEntry> entries) {
    const int count = static_cast<int>(entries.size());
    // Left unset: the sort writes it before it reads it.
    const std::unique_ptr<SortEntry[]> scratchEntries =
        std::make_unique_for_overwrite<SortEntry[]>(entries.size());
    const std::span<SortEntry> scratch(scratchEntries.get(), entries.size());
    if (textio::workerCountFor(count, kParallelRows) < 2) {
        mergeSortRange(entries, 0, count, scratch);
    } else {
        const int m = count / 2;
        // The top level of sortInPlace, its two halves sorted at once.
        textio::forEachRangeInParallel(2, 2, [&](int half, qsizetype, qsizetype) {
            if (half == 0)
                sortToOther(entries.data(), scratch.data(), m);
            else
                sortToOther(entries.data() + m, scratch.data() + m, count - m);
        });
        mergeRuns(scratch.data(), m, scratch.data() + m, count - m, entries.data());
    }
    std::vector<int> order(entries.size());
    std::transform(entries.begin(), entries.end(), order.begin(),
                   [](const SortEntry& e) { return e.row; });
    return order;
}

// Every row's key: entry i holds what keyOf(i) reads, on every processor for a large
// table. makeKeyOf() gives each thread a reader of its own.
template <typename MakeKeyOf>
std::unique_ptr<SortEntry[]> sortEntries(int count, const MakeKeyOf& makeKeyOf) {
    // Left unset here: each part fills its own entries, so no one thread takes in all
    // their memory first.
    std::unique_ptr<SortEntry[]> entries = std::make_unique_for_overwrite<SortEntry[]>(count);
    const int parts = textio::workerCountFor(count, kParallelRows);
    textio::forEachRangeInParallel(count, parts, [&](int, qsizetype begin, qsizetype end) {
        auto keyOf = makeKeyOf();
        for (int i = static_cast<int>(begin); i < end; ++i)
            entries[i] = {keyOf(i), i};
    });
    return entries;
}

}  // namespace

std::vector<int> sortGridByColumn(HoldingsGrid& grid, GridColumn col,
                                  const decimal::NumberFormat& format) {
    const int first = grid.FixedRows();
    const int count = grid.RowCount() - first;
    if (count <= 0)
        return {};
    // The key of a row never changes during the sort, so each is parsed once.
    const std::unique_ptr<SortEntry[]> entries = sortEntries(count, [&] {
        return [&](int i) {
            grid.prefetchRow(first + i + HoldingsGrid::kPrefetchAhead);
            return decimal::ParseDecimalOrZero(grid.Cells(col, first + i), format);
        };
    });
    std::vector<int> order = sortedOrder(std::span(entries.get(), count));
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
    const std::unique_ptr<SortEntry[]> entries = sortEntries(rowCount - first, [&] {
        return [&, cells = Utf8Cells(), key = QVarLengthArray<char16_t, 64>()](int i) mutable {
            cells.read(file.line(first + i));
            return decimal::ParseDecimalOrZero(utf16Of(cells.cell(col), key), format);
        };
    });
    const std::vector<int> order = sortedOrder(std::span(entries.get(), rowCount - first));
    for (int i = 0; i < rowCount - first; ++i)
        lines[first + i] = first + order[i];
    return lines;
}

}  // namespace holdings
