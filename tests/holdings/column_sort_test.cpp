#include "holdings/column_sort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "decimal/decimal_parse.h"
#include "decimal/number_format.h"
#include "grid_test_util.h"
#include "holdings/row_editing.h"

namespace holdings {
namespace {

const decimal::NumberFormat kDot{u'.', u','};

// A grid whose data rows hold `keys` in kColYield and their original position
// ("r1", "r2", ...) in kColFree, so the order after a sort is easy to read.
HoldingsGrid gridWithKeys(const QStringList& keys) {
    HoldingsGrid grid;
    grid.setRowCount(static_cast<int>(keys.size()) + 1);
    for (int i = 0; i < keys.size(); ++i) {
        grid.setCells(kColYield, i + 1, keys[i]);
        grid.setCells(kColFree, i + 1, QStringLiteral("r%1").arg(i + 1));
    }
    return grid;
}

struct SortCase {
    const char* what;
    QStringList keys;
    QStringList order;  // kColFree after the sort
};

TEST(sortGridByColumn, DescendingAndStable) {
    const std::vector<SortCase> cases = {
        {"yields", {"3.5", "4.25", "1"}, {"r2", "r1", "r3"}},
        {"numbers, not texts", {"9", "10"}, {"r2", "r1"}},
        {"equal keys keep their order", {"2", "5", "2", "5"}, {"r2", "r4", "r1", "r3"}},
        {"non-numbers count as zero",
         {"", "1,000", "-1", "130A", "N/A", "7", "a\tb", "0"},
         {"r6", "r1", "r2", "r4", "r5", "r7", "r8", "r3"}},
        {"spaces and exponents", {" 999 ", "1e3", "998"}, {"r2", "r1", "r3"}},
        {"infinities", {"5", "-INF", "inf", "-3"}, {"r3", "r1", "r4", "r2"}},
    };
    for (const auto& c : cases) {
        HoldingsGrid grid = gridWithKeys(c.keys);
        sortGridByColumn(grid, kColYield, kDot);
        EXPECT_EQ(test::column(grid, kColFree), c.order) << c.what;
    }
}

TEST(sortGridByColumn, SortingTwiceKeepsTheFirstOrder) {
    HoldingsGrid grid = gridWithKeys({"1", "3", "1", "2", "3"});
    sortGridByColumn(grid, kColYield, kDot);
    const QStringList first = test::column(grid, kColFree);
    sortGridByColumn(grid, kColYield, kDot);
    EXPECT_EQ(test::column(grid, kColFree), first);
}

TEST(sortGridByColumn, ByTheNumberColumnReversesAndRenumberingRestores) {
    HoldingsGrid grid = gridWithKeys({"a", "b", "c", "d"});
    RenumberRows(grid);
    sortGridByColumn(grid, kColNumber, kDot);
    RenumberRows(grid);
    EXPECT_EQ(test::column(grid, kColFree), (QStringList{"r4", "r3", "r2", "r1"}));
    EXPECT_EQ(test::column(grid, kColNumber), (QStringList{"1", "2", "3", "4"}));
    sortGridByColumn(grid, kColNumber, kDot);
    EXPECT_EQ(test::column(grid, kColFree), (QStringList{"r1", "r2", "r3", "r4"}));
}

TEST(sortGridByColumn, LeavesHeaderHiddenRowsAndCurrentCellAlone) {
    HoldingsGrid grid = gridWithKeys({"1", "2", "3", "99"});
    grid.setCells(kColYield, 0, QStringLiteral("利回り"));
    grid.setRowCount(4);  // the row with 99 is hidden now
    grid.setSelection({2, 1, 2, 1});
    sortGridByColumn(grid, kColYield, kDot);
    EXPECT_EQ(test::column(grid, kColFree), (QStringList{"r3", "r2", "r1"}));
    EXPECT_EQ(grid.Cells(kColYield, 0), QStringLiteral("利回り"));
    EXPECT_EQ(grid.Cells(kColFree, 4), "r4");
    EXPECT_EQ(grid.Selection(), (GridRect{2, 1, 2, 1}));
}

TEST(sortGridByColumn, WithoutAFixedRowTheCaptionRowTakesPart) {
    HoldingsGrid grid = gridWithKeys({"1", "2"});
    grid.setCells(kColYield, 0, "caption");
    grid.setRowCount(1);
    grid.setRowCount(3);
    sortGridByColumn(grid, kColYield, kDot);
    EXPECT_EQ(grid.Cells(kColYield, 0), "2");
    EXPECT_EQ(grid.Cells(kColYield, 1), "1");
    EXPECT_EQ(grid.Cells(kColYield, 2), "caption");
}

std::vector<int> sortedRows(std::vector<SortEntry> entries) {
    std::vector<SortEntry> scratch(entries.size());
    mergeSortRange(entries, 0, static_cast<int>(entries.size()), scratch);
    std::vector<int> rows;
    for (const auto& e : entries)
        rows.push_back(e.row);
    return rows;
}

// Every comparison with NaN is false, so where NaN rows end up depends on the exact
// merge order: halves split with the smaller on the left, the left sorted first.
TEST(mergeSortRange, NaNKeysFollowTheMergeOrder) {
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    // Halves [2 | 5] -> 5, 2 and [NaN | 7] -> NaN, 7; merging them, 5 and 2 each
    // compare false against NaN and go first.
    EXPECT_EQ(sortedRows({{2, 0}, {5, 1}, {nan, 2}, {7, 3}}), (std::vector<int>{1, 0, 2, 3}));
    // Halves [7] and [NaN | 9] -> NaN, 9; 7 < NaN is false, so 7 leads and 9 stays last.
    EXPECT_EQ(sortedRows({{7, 0}, {nan, 1}, {9, 2}}), (std::vector<int>{0, 1, 2}));
    // Halves [1 | 3] -> 3, 1 and [NaN | 2 | 8]: [NaN] and [2 | 8] -> 8, 2; NaN < 8 is
    // false -> NaN, 8, 2. Merging: 3 < NaN false -> 3; 1 < NaN false -> 1; then NaN, 8, 2.
    EXPECT_EQ(sortedRows({{1, 0}, {3, 1}, {nan, 2}, {2, 3}, {8, 4}}),
              (std::vector<int>{1, 0, 2, 4, 3}));
}

// The merge sort as mergeSortRange's contract describes it, written plainly.
void referenceSort(std::vector<std::pair<long double, int>>& v, int a, int n) {
    if (n <= 1)
        return;
    const int m = n / 2;
    referenceSort(v, a, m);
    referenceSort(v, a + m, n - m);
    std::vector<std::pair<long double, int>> merged;
    int i = 0, j = 0;
    while (i < m && j < n - m)
        merged.push_back(v[a + i].first < v[a + m + j].first ? v[a + m + j++] : v[a + i++]);
    merged.insert(merged.end(), v.begin() + a + i, v.begin() + a + m);
    merged.insert(merged.end(), v.begin() + a + m + j, v.begin() + a + n);
    std::copy(merged.begin(), merged.end(), v.begin() + a);
}

// Keys full of ties, zeros of both signs, infinities and NaNs, where any other merge
// order would show: the sort, also of a table large enough to be sorted in halves at
// once, gives the reference's order. Without a NaN the table is sorted by the keys'
// bytes, which must come to the same order.
TEST(mergeSortRange, MatchesThePlainMergeSortOnAwkwardKeys) {
    const QStringList withNaN = {
        "NAN", "-0",  "0",  "abc", "1e300",   "INF",      "-INF",
        "7",   "7.0", "-3", "0.1", "1e-4950", "-1e-4950", "1234567890123456789"};
    // Without a NaN the keys are compared another way.
    const QStringList withoutNaN = {"-0",
                                    "0",
                                    "abc",
                                    "1e300",
                                    "-1e300",
                                    "INF",
                                    "-INF",
                                    "7",
                                    "7.0",
                                    "-3",
                                    "0.1",
                                    "0.1000000000000000001",
                                    "1e-4950",
                                    "-1e-4950",
                                    "2e-4950",
                                    "-2e-4950",
                                    "-2.5",
                                    "1234567890123456789",
                                    "-1234567890123456788"};
    std::mt19937 random(7);
    const std::vector<std::pair<QStringList, int>> runs = {
        {withNaN, 1},       {withNaN, 2},       {withNaN, 3},    {withNaN, 17},
        {withNaN, 1000},    {withNaN, 40000},   {withoutNaN, 1}, {withoutNaN, 17},
        {withoutNaN, 1000}, {withoutNaN, 40000}};
    for (const auto& [texts, rows] : runs) {
        SCOPED_TRACE(testing::Message() << rows << (texts.contains("NAN") ? " with NaN" : ""));
        QStringList keys;
        std::vector<std::pair<long double, int>> expected;
        std::vector<SortEntry> entries;
        for (int i = 0; i < rows; ++i) {
            keys << texts[static_cast<int>(random() % texts.size())];
            const long double key = decimal::ParseDecimalOrZero(keys.back(), kDot);
            expected.emplace_back(key, i);
            entries.emplace_back(key, i);
        }
        referenceSort(expected, 0, rows);
        QStringList expectedOrder;
        for (const auto& [key, row] : expected)
            expectedOrder << QStringLiteral("r%1").arg(row + 1);

        std::vector<SortEntry> scratch(entries.size());
        mergeSortRange(entries, 0, rows, scratch);
        for (int i = 0; i < rows; ++i)
            ASSERT_EQ(entries[i].row, expected[i].second) << "entry " << i;
        HoldingsGrid grid = gridWithKeys(keys);
        sortGridByColumn(grid, kColYield, kDot);
        EXPECT_EQ(test::column(grid, kColFree), expectedOrder);
    }
}

}  // namespace
}  // namespace holdings
