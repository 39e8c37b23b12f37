#include "column_sort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include "decimal/decimal_parse.h"
#include "textio/large_array.h"
#include "textio/parallel_work.h"

namespace holdings {

namespace {

// The order of the sort: key() < key(). A strict less-than, false for equal keys and for
// every NaN.
struct KeyLess {
    bool operator()(const SortEntry& a, const SortEntry& b) const { return a.key() < b.key(); }
};

// The same order for keys turned into their ordered bits (toOrderedBits): an unsigned
// comparison of ten bytes, where two extended numbers cost two loads into the x87 unit.
__extension__ typedef unsigned __int128 Bits128;
struct OrderedBitsLess {
    static Bits128 bitsOf(const SortEntry& e) {
        Bits128 bits;
        std::memcpy(&bits, &e, sizeof bits);
        return bits & ((Bits128{1} << 80) - 1);
    }
    bool operator()(const SortEntry& a, const SortEntry& b) const { return bitsOf(a) < bitsOf(b); }
};

// Turns an extended key that is no NaN into 80 bits that compare as unsigned numbers as the
// keys compare: the sign bit set for positive keys, every bit flipped for negative ones,
// and -0 made +0, which it equals. Keys that the processor's arithmetic gives are in the
// canonical encoding (the integer bit set exactly when the exponent is not 0), for which
// the exponent and then the significand order the magnitudes.
void toOrderedBits(SortEntry& e) {
    std::uint64_t low;
    std::uint16_t high;
    std::memcpy(&low, e.keyBytes, sizeof low);
    std::memcpy(&high, e.keyBytes + sizeof low, sizeof high);
    if ((high & 0x7FFF) == 0 && low == 0)
        high = 0;
    if (high & 0x8000) {
        high = static_cast<std::uint16_t>(~high);
        low = ~low;
    } else {
        high |= 0x8000;
    }
    std::memcpy(e.keyBytes, &low, sizeof low);
    std::memcpy(e.keyBytes + sizeof low, &high, sizeof high);
}

// Merges the sorted runs left[0, m) and right[0, n) into out, which lies apart from both.
template <typename Less>
void mergeRuns(const SortEntry* left, int m, const SortEntry* right, int n, SortEntry* out,
               Less less) {
    int i = 0, j = 0;
    while (i < m && j < n) {
        // The right entry goes first only when the left is less, so equal keys and NaNs
        // keep the left one first. Taken without a branch: on random keys a branch would
        // be mispredicted every other time.
        const bool takeRight = less(left[i], right[j]);
        *out++ = takeRight ? right[j] : left[i];
        j += takeRight;
        i += !takeRight;
    }
    out = std::copy(left + i, left + m, out);
    std::copy(right + j, right + n, out);
}

template <typename Less>
void sortToOther(SortEntry* entries, SortEntry* other, int n, Less less);

// Sorts entries[0, n) in place, `other` holding n entries to work in. Each level of the
// merge reads from one array and writes into the other, rather than merging into scratch
// and copying back.
template <typename Less>
void sortInPlace(SortEntry* entries, SortEntry* other, int n, Less less) {
    if (n <= 1)
        return;
    const int m = n / 2;
    sortToOther(entries, other, m, less);
    sortToOther(entries + m, other + m, n - m, less);
    mergeRuns(other, m, other + m, n - m, entries, less);
}

// Sorts entries[0, n) into other[0, n); entries are left in any order.
template <typename Less>
void sortToOther(SortEntry* entries, SortEntry* other, int n, Less less) {
    if (n == 1) {
        other[0] = entries[0];
        return;
    }
    const int m = n / 2;
    sortInPlace(entries, other, m, less);
    sortInPlace(entries + m, other + m, n - m, less);
    mergeRuns(entries, m, entries + m, n - m, other, less);
}

}  // namespace

void mergeSortRange(std::span<SortEntry> entries, int a, int n, std::span<SortEntry> scratch) {
    sortInPlace(entries.data() + a, scratch.data(), n, KeyLess());
}

namespace {

// Below this many rows a sort runs on one thread.
constexpr int kParallelRows = 16384;

// Sorts the entries by the merges of mergeSortRange, in the order `less` gives; the two
// halves of the top merge are sorted at once.
template <typename Less>
void sortEntriesInPlace(std::span<SortEntry> entries, std::span<SortEntry> scratch, Less less) {
    const int count = static_cast<int>(entries.size());
    if (textio::workerCountFor(count, kParallelRows) < 2) {
        sortInPlace(entries.data(), scratch.data(), count, less);
        return;
    }
    const int m = count / 2;
    // The top level of sortInPlace, its two halves sorted at once.
    textio::forEachRangeInParallel(2, 2, [&](int half, qsizetype, qsizetype) {
        if (half == 0)
            sortToOther(entries.data(), scratch.data(), m, less);
        else
            sortToOther(entries.data() + m, scratch.data() + m, count - m, less);
    });
    mergeRuns(scratch.data(), m, scratch.data() + m, count - m, entries.data(), less);
}

// Sorts entries[0, n) in their ordered bits (toOrderedBits), largest first and equal
// keys in the order they stand: the one order that the merges with OrderedBitsLess give
// too. A byte at a time from the lowest, each pass keeping the order of the one before
// for equal bytes; a byte that all keys share takes no pass. `other` holds n entries to
// work in; returns the array that holds the result, entries or other.
SortEntry* radixSortOrderedBits(SortEntry* entries, SortEntry* other, int n) {
    constexpr int kBytes = static_cast<int>(SortEntry::kKeyBytes);
    std::vector<std::array<int, 256>> counts(kBytes, std::array<int, 256>{});
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < kBytes; ++k)
            ++counts[k][entries[i].keyBytes[k]];
    }
    SortEntry* from = entries;
    SortEntry* to = other;
    for (int k = 0; k < kBytes; ++k) {
        const std::array<int, 256>& count = counts[k];
        if (std::find(count.begin(), count.end(), n) != count.end())
            continue;
        std::array<int, 256> next;  // where the next entry with each byte goes
        int at = 0;
        for (int byte = 255; byte >= 0; --byte) {
            next[byte] = at;
            at += count[byte];
        }
        for (int i = 0; i < n; ++i)
            to[next[from[i].keyBytes[k]]++] = from[i];
        std::swap(from, to);
    }
    return from;
}

// The same order as sortEntriesInPlace with OrderedBitsLess gives, the halves sorted at
// once by their bytes and then merged as the merge sort's top level merges them.
void sortOrderedBits(std::span<SortEntry> entries, std::span<SortEntry> scratch) {
    const int count = static_cast<int>(entries.size());
    if (textio::workerCountFor(count, kParallelRows) < 2) {
        if (radixSortOrderedBits(entries.data(), scratch.data(), count) != entries.data())
            std::copy_n(scratch.data(), count, entries.data());
        return;
    }
    const int m = count / 2;
    textio::forEachRangeInParallel(2, 2, [&](int half, qsizetype, qsizetype) {
        const int begin = half == 0 ? 0 : m;
        const int n = half == 0 ? m : count - m;
        // Both halves end in scratch, from where they are merged into entries.
        if (radixSortOrderedBits(entries.data() + begin, scratch.data() + begin, n) !=
            scratch.data() + begin)
            std::copy_n(entries.data() + begin, n, scratch.data() + begin);
    });
    mergeRuns(scratch.data(), m, scratch.data() + m, count - m, entries.data(), OrderedBitsLess());
}

// Puts the entries in the order of mergeSortRange; the two halves of the top merge are
// sorted at once.
void sortByKeys(std::span<SortEntry> entries) {
    // Left unset: the sort writes it before it reads it.
    const textio::LargeArray<SortEntry> scratchEntries =
        textio::makeLargeArray<SortEntry>(entries.size());
    const std::span<SortEntry> scratch(scratchEntries.get(), entries.size());
    // Without a NaN the keys are ordered, and their bits can be compared instead; with
    // one, where it ends up depends on every comparison the merges make with it.
    const bool anyNaN = std::any_of(entries.begin(), entries.end(),
                                    [](const SortEntry& e) { return std::isnan(e.key()); });
    if (SortEntry::kKeyBytes == 10 && !anyNaN) {
        for (SortEntry& e : entries)
            toOrderedBits(e);
        sortOrderedBits(entries, scratch);
    } else {
        sortEntriesInPlace(entries, scratch, KeyLess());
    }
}

// Every row's key: entry i holds what keyOf(i) reads, on every processor for a large
// table. makeKeyOf() gives each thread a reader of its own.
template <typename MakeKeyOf>
textio::LargeArray<SortEntry> sortEntries(int count, const MakeKeyOf& makeKeyOf) {
    // Left unset here: each part fills its own entries, so no one thread takes in all
    // their memory first.
    textio::LargeArray<SortEntry> entries =
        textio::makeLargeArray<SortEntry>(static_cast<std::size_t>(count));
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
    const textio::LargeArray<SortEntry> entries = sortEntries(count, [&] {
        return [&](int i) {
            grid.prefetchRow(first + i + HoldingsGrid::kPrefetchAhead);
            return decimal::ParseDecimalOrZero(grid.Cells(col, first + i), format);
        };
    });
    const std::span<SortEntry> sorted(entries.get(), count);
    sortByKeys(sorted);
    // Entry i holds where the row now at first + i stood, counted from first.
    std::vector<int> order(sorted.size());
    std::transform(sorted.begin(), sorted.end(), order.begin(),
                   [](const SortEntry& e) { return e.row; });
    grid.reorderRows(first, order);
    return order;
}

std::vector<int> sortedLineOrder(const Utf8HoldingsText& file, GridColumn col,
                                 const decimal::NumberFormat& format, LinesAsRead* read) {
    // The loaded table: a row per line (one empty row for none), and a fixed header row
    // unless a single row is left.
    const int rowCount = std::max(file.lineCount(), 1);
    const int first = rowCount > 1 ? 1 : 0;
    std::vector<int> lines(static_cast<std::size_t>(rowCount));
    std::iota(lines.begin(), lines.end(), 0);
    if (read)
        read->restAsRead.assign(static_cast<std::size_t>(file.lineCount()), 0);
    if (file.lineCount() == 0)
        return lines;
    // A line is read whole only when it is to be told of, and as far as the key else.
    std::atomic<bool> added = false;
    const textio::LargeArray<SortEntry> entries = sortEntries(rowCount - first, [&] {
        return [&, cells = Utf8Cells()](int i) mutable {
            const std::string_view line = file.line(first + i);
            if (read) {
                cells.read(line);
                read->restAsRead[static_cast<std::size_t>(first + i)] =
                    static_cast<std::uint8_t>(cells.restWrittenAsRead(line, kBasicFieldCount) |
                                              cells.restWrittenAsRead(line, kGridColumnCount) << 1);
                if (cells.holdsAddedColumns())
                    added.store(true, std::memory_order_relaxed);
            } else {
                cells.read(line, col + 1);
            }
            return decimal::ParseDecimalOrZero(cells.cell(col), format);
        };
    });
    if (read)
        read->fieldCount = added ? kGridColumnCount : kBasicFieldCount;
    sortByKeys(std::span(entries.get(), rowCount - first));
    for (int i = 0; i < rowCount - first; ++i)
        lines[first + i] = first + entries[i].row;
    return lines;
}

}  // namespace holdings
