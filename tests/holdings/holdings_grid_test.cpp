/*
 * Checks how HoldingsGrid keeps its row count, fixed row, current cell, selection and cell texts
 * in step as it is changed. The tests start from a new grid or from gridWithRows, make a few calls
 * and read the result back. Several rest on the rule that rows beyond RowCount are hidden, not
 * deleted: they can be written, copied and moved, and appear once the count grows. The last test
 * follows the number of fields the table's file needs, ten or twelve, through the ways in which
 * text enters or leaves the two added columns.
 */
#include "holdings/holdings_grid.h"

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <vector>

#include "grid_test_util.h"

namespace holdings {
namespace {

// The current cell starts at {1, 1}, the first one outside the fixed column and the fixed row, and
// the selection is that single cell.
TEST(HoldingsGrid, StartsAsTheDesignedTable) {
    HoldingsGrid grid;
    EXPECT_EQ(grid.RowCount(), 5);
    EXPECT_EQ(grid.ColCount(), 12);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.current(), (GridCoord{1, 1}));
    EXPECT_EQ(grid.Selection(), (GridRect{1, 1, 1, 1}));
    for (int c = 0; c < grid.ColCount(); ++c)
        EXPECT_EQ(grid.ColWidths(c), 50);
}

struct RowCountCase {
    const char* what;
    int startRows;
    // Column first, then row; set after startRows so that the cell exists.
    GridCoord startCurrent;
    // Passed to setRowCount; the fields below it are what the grid must then report.
    int value;
    int rows;
    int fixedRows;
    GridCoord current;
};

// The count never falls below one. A current row beyond the new end moves to the last row, so 8
// becomes 4 in a table of 5. With one row left the fixed row is given up, as no other row would
// remain for the current cell.
TEST(HoldingsGrid, RowCountRule) {
    const std::vector<RowCountCase> cases = {
        {"grow keeps the current cell", 5, {3, 2}, 8, 8, 1, {3, 2}},
        {"shrink lowers a current row beyond the end", 10, {2, 8}, 5, 5, 1, {2, 4}},
        {"one row drops the fixed row", 5, {3, 2}, 1, 1, 0, {1, 0}},
        {"zero is taken as one", 5, {3, 2}, 0, 1, 0, {1, 0}},
        {"negative is taken as one", 5, {3, 2}, -7, 1, 0, {1, 0}},
    };
    for (const auto& c : cases) {
        HoldingsGrid grid;
        grid.setRowCount(c.startRows);
        grid.moveCurrent(c.startCurrent, false);
        grid.setRowCount(c.value);
        EXPECT_EQ(grid.RowCount(), c.rows) << c.what;
        EXPECT_EQ(grid.FixedRows(), c.fixedRows) << c.what;
        EXPECT_EQ(grid.current(), c.current) << c.what;
        // The anchor follows the current cell, so no selection reaches into rows that are gone.
        EXPECT_EQ(grid.anchor(), c.current) << c.what;
    }
}

// Shrinking to one row drops the fixed row for good: growing does not bring it back, and the
// current cell stays in row 0.
TEST(HoldingsGrid, FixedRowStaysDroppedWhenTheTableGrowsAgain) {
    HoldingsGrid grid;
    grid.setRowCount(1);
    grid.setRowCount(6);
    EXPECT_EQ(grid.FixedRows(), 0);
    EXPECT_EQ(grid.current(), (GridCoord{1, 0}));
}

TEST(HoldingsGrid, EffectiveRowCountChangeCollapsesTheSelection) {
    HoldingsGrid grid;
    grid.setRowCount(10);
    // Left, top, right, bottom. The bottom right corner becomes the current cell, which is why the
    // selection later collapses to {4, 6}.
    grid.setSelection({1, 3, 4, 6});
    grid.setRowCount(10);  // the present value: nothing happens, not even to the selection
    EXPECT_EQ(grid.Selection(), (GridRect{1, 3, 4, 6}));
    grid.setRowCount(12);
    EXPECT_EQ(grid.Selection(), (GridRect{4, 6, 4, 6}));
}

// Lowering the count only hides rows 4 to 9. Their texts can still be read, and are unchanged when
// the rows are shown again: row 7 holds "g2" in column 2 throughout.
TEST(HoldingsGrid, HiddenRowsKeepTheirTexts) {
    HoldingsGrid grid = test::gridWithRows(9);
    grid.setRowCount(4);
    EXPECT_EQ(grid.Cells(kColName, 7), "g2");
    grid.setRowCount(10);
    for (int r = 4; r <= 9; ++r)
        EXPECT_EQ(grid.Cells(kColCode, r), QString(QChar(u'a' + r - 1)) + "1");
}

// A write past the end stores the text without raising the count. Reading a row that was never
// written gives empty cells, however far out it lies.
TEST(HoldingsGrid, WritesBeyondTheRowCountAppearWhenShown) {
    HoldingsGrid grid;
    grid.setCells(kColShares, 20, "x");
    EXPECT_EQ(grid.RowCount(), 5);
    grid.setRowCount(21);
    EXPECT_EQ(grid.Cells(kColShares, 20), "x");
    EXPECT_EQ(grid.rowTexts(1000000), GridRow{});
}

TEST(HoldingsGrid, SelectionIsNormalisedWhicheverCornerIsCurrent) {
    HoldingsGrid grid;
    grid.setRowCount(10);
    grid.moveCurrent({4, 6}, false);
    // With true the anchor stays at {4, 6} and only the current cell moves, so the selection spans
    // both and its corners must be put in order.
    grid.moveCurrent({2, 3}, true);
    EXPECT_EQ(grid.Selection(), (GridRect{2, 3, 4, 6}));
    EXPECT_EQ(grid.current(), (GridCoord{2, 3}));
    grid.setSelection({5, 2, 5, 2});
    EXPECT_EQ(grid.anchor(), (GridCoord{5, 2}));
    EXPECT_EQ(grid.current(), (GridCoord{5, 2}));
}

TEST(HoldingsGrid, CopyAndClearRows) {
    HoldingsGrid grid = test::gridWithRows(5);
    // Source first, then target: row 5 takes the texts of row 2, which keeps its own.
    grid.copyRow(2, 5);
    EXPECT_EQ(grid.rowTexts(5), grid.rowTexts(2));
    EXPECT_EQ(grid.Cells(kColFree, 2), "b9");
    grid.clearRow(5);
    EXPECT_EQ(grid.rowTexts(5), GridRow{});
    grid.copyRow(300, 2);  // a never-written row copies as empty
    EXPECT_EQ(grid.rowTexts(2), GridRow{});
}

TEST(HoldingsGrid, AddFillsTheFirstEmptyCell) {
    HoldingsGrid grid;
    grid.setCells(kColNumber, 1, "zero");
    grid.setCells(kColName, 1, "two");
    // The first empty cell is column 1. The empty text is stored there as a blank, so the cell
    // counts as filled and "next" goes on to column 3, past the "two" in column 2.
    grid.addToRow(1, "");
    grid.addToRow(1, "next");
    EXPECT_EQ(grid.Cells(kColCode, 1), " ");
    EXPECT_EQ(grid.Cells(kColShares, 1), "next");
    // Six texts fill columns 4 to 9. The one added after them must leave column 9 as it is.
    for (int c = 4; c < 10; ++c)
        grid.addToRow(1, "f");
    grid.addToRow(1, "dropped");
    EXPECT_EQ(grid.Cells(kColFree, 1), "f");
}

TEST(HoldingsGrid, CommaTextIntoARow) {
    HoldingsGrid grid = test::gridWithRows(2);
    // The whole row is replaced: the empty field becomes a blank, and the old texts from column 3
    // on are cleared.
    grid.setRowCommaText(1, u"a,,c");
    GridRow expected{};
    expected[0] = "a";
    expected[1] = " ";
    expected[2] = "c";
    EXPECT_EQ(grid.rowTexts(1), expected);

    grid.setRowCommaText(2, u"0,1,2,3,4,5,6,7,8,9,10,11");
    EXPECT_EQ(grid.Cells(kColFree, 2), "9");

    // A text of blanks alone has no fields, so the row ends up empty, without even a blank in
    // column 0.
    grid.setRowCommaText(2, u"   ");
    EXPECT_EQ(grid.rowTexts(2), GridRow{});
}

TEST(HoldingsGrid, CommaTextOfARowRoundTripsByTheSingleBlankRule) {
    HoldingsGrid grid;
    grid.setCells(kColCode, 1, "a,b");
    grid.setCells(kColUnitPrice, 1, "x y");
    const QString first = grid.rowCommaText(1);
    EXPECT_EQ(first, ",\"a,b\",,,\"x y\",,,,,");
    grid.setRowCommaText(2, first);
    // These cells were empty and were written as nothing between commas, which reads back as one
    // blank.
    for (GridColumn c : {kColNumber, kColName, kColShares, kColDividendPerShare,
                         kColExpectedDividend, kColYield, kColShareOfTotal, kColFree})
        EXPECT_EQ(grid.Cells(c, 2), " ") << c;
    EXPECT_EQ(grid.Cells(kColCode, 2), "a,b");
    // From the second save on, the text is stable.
    const QString second = grid.rowCommaText(2);
    grid.setRowCommaText(3, second);
    EXPECT_EQ(grid.rowCommaText(3), second);
}

TEST(HoldingsGrid, MoveRowsBothWaysIncludingUnwrittenRows) {
    HoldingsGrid grid = test::gridWithRows(4);
    grid.setRowCount(10);
    // Rows 2 to 8 go down by three, so "b1" lands in row 5 and "d1" in row 7. Row 8 receives the
    // unwritten row 5 and must become empty.
    grid.moveRows(2, 8, 3);  // rows 5..7 were never written
    EXPECT_EQ(grid.Cells(kColCode, 5), "b1");
    EXPECT_EQ(grid.Cells(kColCode, 7), "d1");
    EXPECT_EQ(grid.rowTexts(8), GridRow{});
    EXPECT_EQ(grid.rowTexts(2), GridRow{});  // vacated
    // Moving rows 5 to 8 up again restores the order. Row 5 takes the empty row 8, and the rows
    // left behind are emptied.
    grid.moveRows(5, 8, -3);
    EXPECT_EQ(test::column(grid, kColCode),
              (QStringList{"a1", "b1", "c1", "d1", "", "", "", "", ""}));
}

TEST(HoldingsGrid, ListenerHearsEveryChange) {
    HoldingsGrid grid;
    int calls = 0;
    grid.setChangeListener([&] { ++calls; });
    grid.setCells(kColCode, 1, "x");
    grid.setRowCount(7);
    grid.moveCurrent({2, 2}, false);
    grid.setColWidths(3, 80);
    // One call for each of the four changes, whether it concerns a text, the row count, the
    // current cell or a column width.
    EXPECT_EQ(calls, 4);
}

// Whatever brings text into the account or the pay months of a shown row below the fixed
// row gives the table's file twelve fields, and taking it out again ten.
TEST(HoldingsGrid, FileFieldCountFollowsEveryWayTextComesIntoTheAddedColumns) {
    // A row with an account, enough by itself to make the file twelve fields wide.
    const auto wideRow = [] {
        GridRow row;
        row[kColCode] = "1001";
        row[kColAccount] = "NISA";
        return row;
    };
    struct Case {
        const char* what;
        // Applied to a grid of four rows, 0 to 3, with a code in each row below the header.
        std::function<void(HoldingsGrid&)> change;
        int fields;
    };
    const std::vector<Case> cases = {
        {"nothing", [](HoldingsGrid&) {}, 10},
        {"a cell", [](HoldingsGrid& g) { g.setCells(kColPayMonths, 2, QString("6")); }, 12},
        {"a cell of the header", [](HoldingsGrid& g) { g.setCells(kColAccount, 0, QString("x")); },
         10},
        {"a hidden row", [](HoldingsGrid& g) { g.setCells(kColAccount, 7, QString("x")); }, 10},
        {"a hidden row shown",
         [](HoldingsGrid& g) {
             g.setCells(kColAccount, 7, QString("x"));
             // Asked for in between, so that an answer remembered from here would be caught if the
             // next call did not renew it.
             EXPECT_EQ(g.fileFieldCount(), 10);
             g.setRowCount(8);
         },
         12},
        {"a cell emptied again",
         [](HoldingsGrid& g) {
             g.setCells(kColAccount, 1, QString("x"));
             EXPECT_EQ(g.fileFieldCount(), 12);
             g.setCells(kColAccount, 1, QString());
         },
         10},
        {"rows deleted",
         [](HoldingsGrid& g) {
             g.setCells(kColAccount, 3, QString("x"));
             g.clearRows(3, 4);
         },
         10},
        {"a row moved up from below the table",
         [](HoldingsGrid& g) {
             // Row 6 is hidden while four rows are shown. Moved up by three it becomes row 3, the
             // last one shown, and its account begins to count.
             g.setCells(kColAccount, 6, QString("x"));
             EXPECT_EQ(g.fileFieldCount(), 10);
             g.moveRows(5, 7, -3);
         },
         12},
        {"a row copied",
         [&](HoldingsGrid& g) {
             g.setCells(kColAccount, 6, QString("x"));
             EXPECT_EQ(g.fileFieldCount(), 10);
             g.copyRow(6, 1);
         },
         12},
        {"a text added to a full row",
         [](HoldingsGrid& g) {
             for (int i = 0; i < kBasicFieldCount - 1; ++i)  // the code is there already
                 g.addToRow(2, QString("f"));
             EXPECT_EQ(g.fileFieldCount(), 10);
             // The ten basic cells are full by now, so this goes into the account. Even an empty
             // text counts there, since it is stored as a blank.
             g.addToRow(2, QString());
         },
         12},
        {"comma text of eleven fields",
         [](HoldingsGrid& g) { g.setRowCommaText(1, u"0,1,2,3,4,5,6,7,8,9,10"); }, 12},
        {"rows adopted", [&](HoldingsGrid& g) { g.adoptRows(2, {PackedRow(wideRow())}); }, 12},
        {"rows exchanged",
         [&](HoldingsGrid& g) {
             std::vector<PackedRow> rows{PackedRow(wideRow())};
             g.exchangeRows(1, rows);
         },
         12},
        {"rows rewritten",
         [](HoldingsGrid& g) {
             // The rows may come in several pieces, each beginning at first. The piece that ends
             // at 4 has row 3 as its last, for example 1 + 3 = 4, so exactly one row is given pay
             // months.
             g.rewriteRows(1, 4, 2, [](int, int first, std::span<PackedRow> rows) {
                 if (first + static_cast<int>(rows.size()) == 4)
                     rows.back().setCell(kColPayMonths, u"12");
             });
         },
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HoldingsGrid grid;
        grid.setRowCount(4);
        for (int r = 1; r < 4; ++r)
            grid.setCells(kColCode, r, QString::number(1000 + r));
        EXPECT_EQ(grid.fileFieldCount(), 10);
        c.change(grid);
        EXPECT_EQ(grid.fileFieldCount(), c.fields);
        // Again, the answer being known.
        EXPECT_EQ(grid.fileFieldCount(), c.fields);
        // A copy must give the same answer as the grid it was made from.
        const HoldingsGrid copy(grid);
        EXPECT_EQ(copy.fileFieldCount(), c.fields);
    }
}

}  // namespace
}  // namespace holdings
