#include "holdings/row_editing.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "grid_test_util.h"

namespace holdings {
namespace {

using test::column;
using test::gridWithRows;

// Inserts or deletes the way the toolbar handlers do, on a selection of rows.
void insertAtSelection(HoldingsGrid& grid) {
    const GridRect sel = grid.Selection();
    insertRows(grid, sel.Bottom - sel.Top + 1);
}
void deleteSelection(HoldingsGrid& grid) {
    const GridRect sel = grid.Selection();
    deleteRows(grid, sel.Top, sel.Bottom - sel.Top + 1);
}

struct EditCase {
    const char* what;
    int dataRows;
    GridCoord anchor;
    GridCoord current;
    bool insert;
    QStringList expectedColumn1;  // rows 1..RowCount-1 after the edit
    int expectedRow;
};

TEST(RowEditing, SelectionCases) {
    const std::vector<EditCase> cases = {
        {"delete rows 3-5 grown downwards",
         10,
         {1, 3},
         {1, 5},
         false,
         {"a1", "b1", "f1", "g1", "h1", "i1", "j1"},
         5},
        {"delete rows 3-5 grown upwards",
         10,
         {1, 5},
         {1, 3},
         false,
         {"a1", "b1", "f1", "g1", "h1", "i1", "j1"},
         3},
        {"delete the last three rows",
         10,
         {1, 8},
         {1, 10},
         false,
         {"a1", "b1", "c1", "d1", "e1", "f1", "g1"},
         7},
        {"delete every row of three", 3, {1, 1}, {1, 3}, false, {""}, 1},
        {"delete the only data row", 1, {1, 1}, {1, 1}, false, {""}, 1},
        {"insert one at row 3", 5, {1, 3}, {1, 3}, true, {"a1", "b1", "", "c1", "d1", "e1"}, 3},
        {"insert three, current at the bottom",
         6,
         {1, 3},
         {1, 5},
         true,
         {"a1", "b1", "c1", "d1", "", "", "", "e1", "f1"},
         5},
        {"insert three, current at the top",
         6,
         {1, 5},
         {1, 3},
         true,
         {"a1", "b1", "", "", "", "c1", "d1", "e1", "f1"},
         3},
        {"insert at the last row", 3, {1, 3}, {1, 3}, true, {"a1", "b1", "", "c1"}, 3},
    };
    for (const auto& c : cases) {
        HoldingsGrid grid = gridWithRows(c.dataRows);
        grid.setSelection({c.anchor.col, c.anchor.row, c.current.col, c.current.row});
        c.insert ? insertAtSelection(grid) : deleteSelection(grid);
        EXPECT_EQ(column(grid, kColCode), c.expectedColumn1) << c.what;
        EXPECT_EQ(grid.Row(), c.expectedRow) << c.what;
        EXPECT_EQ(grid.anchor(), grid.current()) << c.what;
    }
}

TEST(RowEditing, InsertedRowsAreEmptyWhateverHiddenRowsHeld) {
    HoldingsGrid grid = gridWithRows(8);
    grid.setRowCount(4);  // rows 4..8 hidden with their texts
    grid.moveCurrent({1, 2}, false);
    insertRows(grid, 2);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(column(grid, kColExpectedDividend), (QStringList{"a6", "", "", "b6", "c6"}));
    EXPECT_EQ(grid.Cells(kColExpectedDividend, 6),
              "f6");  // a hidden row past the grown table is untouched
}

TEST(RowEditing, WithoutAFixedRowTheCaptionRowMovesLikeAnyOther) {
    HoldingsGrid grid;
    grid.setRowCount(1);
    grid.setCells(kColCode, 0, "caption");
    insertRows(grid, 1);
    EXPECT_EQ(grid.Cells(kColCode, 1), "caption");
    EXPECT_EQ(grid.Cells(kColCode, 0), "");
    deleteRows(grid, 0, 2);
    EXPECT_EQ(grid.RowCount(), 1);
    EXPECT_EQ(grid.rowTexts(0), GridRow{});
}

// Compares every stored cell the edits can reach, hidden rows included.
void expectSameGrid(const HoldingsGrid& a, const HoldingsGrid& b, int rowsToCompare) {
    ASSERT_EQ(a.RowCount(), b.RowCount());
    ASSERT_EQ(a.FixedRows(), b.FixedRows());
    ASSERT_EQ(a.current(), b.current());
    ASSERT_EQ(a.anchor(), b.anchor());
    for (int r = 0; r < rowsToCompare; ++r)
        ASSERT_EQ(a.rowTexts(r), b.rowTexts(r)) << "row " << r;
}

// The one-pass operations must give exactly what repeating the single-row
// operations gives, on random tables that also hold hidden rows.
TEST(RowEditing, BulkOperationsEqualRepeatedSingleOnes) {
    std::mt19937 rng(20261214);
    for (int round = 0; round < 400; ++round) {
        const int stored = 1 + static_cast<int>(rng() % 30);
        const int shown = 1 + static_cast<int>(rng() % stored) + (round % 7 == 0 ? 5 : 0);
        HoldingsGrid start = gridWithRows(stored);
        if (round % 5 == 0)
            start.setRowCount(1);  // drops the fixed row
        start.setRowCount(shown);
        const int top = start.FixedRows() + static_cast<int>(rng() % (shown - start.FixedRows()));
        const int bottom = top + static_cast<int>(rng() % (shown - top));
        start.setSelection({1, rng() % 2 ? top : bottom, 1, rng() % 2 ? bottom : top});
        const int count = bottom - top + 1;

        HoldingsGrid bulk = start, single = start;
        if (round % 2 == 0) {
            insertRows(bulk, count);
            for (int i = 0; i < count; ++i)
                InsertRow(single);
        } else {
            deleteRows(bulk, top, count);
            for (int i = 0; i < count; ++i)
                DeleteRow(single, top);
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        expectSameGrid(bulk, single, stored + count + 8);
    }
}

TEST(RowEditing, RenumberRowsWritesShownDataRowsOnly) {
    HoldingsGrid grid = gridWithRows(6);
    grid.setRowCount(4);
    grid.setCells(kColNumber, 0, "corner");
    RenumberRows(grid);
    EXPECT_EQ(column(grid, kColNumber), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(grid.Cells(kColNumber, 0), "corner");
    EXPECT_EQ(grid.Cells(kColNumber, 4), "d0");  // hidden row untouched

    HoldingsGrid single;
    single.setRowCount(1);
    RenumberRows(single);
    EXPECT_EQ(single.Cells(kColNumber, 0), "");

    // Every carry up to five digits, over numbers left from before; a table this large is
    // numbered in parts at once, each part counting from its own first row.
    HoldingsGrid large = gridWithRows(40002);
    RenumberRows(large);
    for (int r = 1; r < large.RowCount(); ++r)
        ASSERT_EQ(large.Cells(kColNumber, r), QString::number(r)) << "row " << r;
}

TEST(RowEditing, FitColumnWidthsMeasuresShownRowsOnly) {
    HoldingsGrid grid;
    grid.setColWidths(0, 300);                     // narrowed again: its texts are all empty
    grid.setCells(kColName, 0, QString(8, u'x'));  // the caption counts
    grid.setCells(kColShares, 2, QString(3, u'x'));
    grid.setCells(kColUnitPrice, 9, QString(40, u'x'));  // a hidden row is not measured
    FitColumnWidths(grid, [](QStringView text) { return 10 * static_cast<int>(text.size()); });
    EXPECT_EQ(grid.ColWidths(0), 60);
    EXPECT_EQ(grid.ColWidths(2), 90);
    EXPECT_EQ(grid.ColWidths(3), 60);
    EXPECT_EQ(grid.ColWidths(4), 60);
}

}  // namespace
}  // namespace holdings
