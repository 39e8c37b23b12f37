/*
 * Checks the dividend calculation on a grid: the amounts and yields written for each row, the
 * shares of the total, the returned caption, and what remains in the cells after a failure. The
 * fixture builds grids from shares, price and dividend per share, and turns either ending of
 * calculateDividends, a caption or a CalculationError, into one Outcome that the tests compare.
 * The expectations fix an order: rows are calculated from the top, and the total and the shares
 * follow only when every row has been read.
 */
#include "holdings/dividend_calc.h"

#include <gtest/gtest.h>

#include <vector>

#include "decimal/number_format.h"
#include "grid_test_util.h"
#include "textio/user_error.h"

namespace holdings {
namespace {

// The fixed start of each failure message. The dividend-per-share text of the failing row is
// appended to it, even when another cell was the one that did not read.
const QString kFailure = QStringLiteral("空白行もしくは数字以外を取り除いてください:");

// What the user is shown after a calculation: the total bar's caption, or the message
// with the row in its detail and the cell that stopped it.
struct Outcome {
    // When true, only caption is filled; when false, caption is empty and message, detail and cell
    // describe the failure.
    bool ok = false;
    QString caption;
    QString message;
    QString detail;
    GridCoord cell;
};

class DividendCalc : public testing::Test {
protected:
    static Outcome calculate(HoldingsGrid& grid,
                             const decimal::NumberFormat& format = {u'.', u','}) {
        // Only CalculationError becomes an Outcome. Another exception type would pass through and
        // fail the test by itself.
        try {
            return {true, calculateDividends(grid, format), {}, {}, {}};
        } catch (const CalculationError& error) {
            // The calculation's message is its own, not the error box's.
            EXPECT_EQ(error.shown(), textio::UserError::Shown::AsMessage);
            // GridCoord takes the column first, then the row.
            return {false, {}, error.message(), error.detail(), {error.column(), error.row()}};
        }
    }

    // Rows of (shares, price, dividend per share).
    static HoldingsGrid gridOf(const std::vector<std::array<QString, 3>>& rows) {
        HoldingsGrid grid;
        // One row more than the data, as row 0 is the header; entry i therefore lands in grid row
        // i + 1.
        grid.setRowCount(static_cast<int>(rows.size()) + 1);
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            grid.setCells(kColShares, i + 1, rows[i][0]);
            grid.setCells(kColUnitPrice, i + 1, rows[i][1]);
            grid.setCells(kColDividendPerShare, i + 1, rows[i][2]);
        }
        return grid;
    }
};

struct RowCase {
    QString shares, price, perShare;
    QString expectedDividend, yield;
};

TEST_F(DividendCalc, OneRow) {
    // The dividend is shares times dividend per share, and the yield is dividend per share over
    // price in percent: 300 * 25.5 = 7650 and 25.5 / 1000 = 2.55 %. A price of 0 is no failure;
    // the yield cell then holds INF, -INF or NAN, depending on the sign of the dividend.
    const std::vector<RowCase> cases = {
        {"300", "1000", "25.5", "7650", "2.55"}, {"3", "1", "0.1", "0.3", "10.00"},
        {"100", "800", "1", "100", "0.13"},  // 0.125 rounds half away from zero
        {"100", "0", "5", "500", "INF"},         {"100", "0", "0", "0", "NAN"},
        {"100", "0", "-5", "-500", "-INF"},      {"100", "1,234", "12.34", "1234", "1.00"},
        {"2", "50", "1e3", "2000", "2000.00"},   {"-100", "2500", "-60", "6000", "-2.40"},
    };
    for (const auto& c : cases) {
        HoldingsGrid grid = gridOf({{c.shares, c.price, c.perShare}});
        const Outcome result = calculate(grid);
        ASSERT_TRUE(result.ok) << c.shares.toStdString() << " " << c.perShare.toStdString();
        EXPECT_EQ(grid.Cells(kColExpectedDividend, 1), c.expectedDividend);
        EXPECT_EQ(grid.Cells(kColYield, 1), c.yield);
        EXPECT_EQ(grid.Cells(kColUnitPrice, 1), c.price);  // the price keeps its commas
    }
}

struct FailCase {
    const char* what;
    QString shares, price, perShare;
    QString message;    // after the fixed prefix
    // Differs from the text in message: with shares "1,000" and dividend "10" the message ends in
    // 10 while the cell is the shares cell.
    GridColumn unread;  // the cell that stopped the calculation
};

TEST_F(DividendCalc, FailuresNameColumnFiveAndTheCellThatDidNotRead) {
    // The cells are read in the order dividend per share, shares, price. A blank row thus stops at
    // the dividend, and a row with both shares and price unreadable stops at the shares. Commas
    // are accepted in the price alone, so "1,000" shares fail although a price of "1,234" reads.
    const std::vector<FailCase> cases = {
        {"a blank row", "", "", "", "", kColDividendPerShare},
        {"shares with a comma", "1,000", "100", "10", "10", kColShares},
        {"shares with a tab", "1\t0", "100", "10", "10", kColShares},
        {"price with an ideographic space", "10", QStringLiteral("100\u3000"), "10", "10",
         kColUnitPrice},
        {"price and shares no numbers", "x", "y", "10", "10", kColShares},
        {"dividend INF", "10", "100", "INF", "INF", kColDividendPerShare},
        {"dividend NaN", "10", "100", "NaN", "NaN", kColDividendPerShare},
        {"products beyond the double range", "1e200", "1", "1e200", "1e200", kColExpectedDividend},
    };
    for (const auto& c : cases) {
        HoldingsGrid grid = gridOf({{c.shares, c.price, c.perShare}});
        const Outcome result = calculate(grid);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_EQ(result.message, kFailure + c.message) << c.what;
        EXPECT_EQ(result.detail, QStringLiteral("行 1")) << c.what;
        EXPECT_EQ(result.cell.col, c.unread) << c.what;
        EXPECT_EQ(result.cell.row, 1) << c.what;
    }
}

TEST_F(DividendCalc, TrimsColumnFiveInPlace) {
    // The blank before and the tab after the number are both removed, and the trimmed text is
    // written back to the cell rather than only used for reading.
    HoldingsGrid grid = gridOf({{"10", "100", " 12.5\t"}});
    ASSERT_TRUE(calculate(grid).ok);
    EXPECT_EQ(grid.Cells(kColDividendPerShare, 1), "12.5");
}

TEST_F(DividendCalc, SharesAndTotal) {
    struct Case {
        std::vector<std::array<QString, 3>> rows;
        QStringList shares;  // kColShareOfTotal
        QString caption;
    };
    // Shares are rounded to one decimal and the total to whole yen, halves away from zero: 0.25 %
    // gives 0.3, 1234567.5 gives 1,234,568 and -1234.5 gives -1,235. A total of 0 makes the shares
    // NAN for zero amounts and INF or -INF for others. In the last case each product, 1e308, still
    // fits a double but their sum does not, so the total is INF and each share 0.0.
    const std::vector<Case> cases = {
        {{{"1", "1", "0.25"}, {"1", "1", "99.75"}}, {"0.3", "99.8"}, "合計配当金額 = 100"},
        {{{"1000000", "1", "1"}, {"1", "1", "234567.5"}},
         {"81.0", "19.0"},
         "合計配当金額 = 1,234,568"},
        {{{"0", "1", "5"}, {"3", "1", "0"}}, {"NAN", "NAN"}, "合計配当金額 = 0"},
        {{{"1", "1", "-1234.5"}}, {"100.0"}, "合計配当金額 = -1,235"},
        {{{"1", "1", "5"}, {"1", "1", "-5"}}, {"INF", "-INF"}, "合計配当金額 = 0"},
        {{{"1e300", "1", "1e8"}, {"1e300", "1", "1e8"}}, {"0.0", "0.0"}, "合計配当金額 = INF"},
    };
    for (const auto& c : cases) {
        HoldingsGrid grid = gridOf(c.rows);
        const Outcome result = calculate(grid);
        ASSERT_TRUE(result.ok) << c.caption.toStdString();
        EXPECT_EQ(result.caption, c.caption);
        EXPECT_EQ(test::column(grid, kColShareOfTotal), c.shares);
    }
}

TEST_F(DividendCalc, NoDataRowGivesAZeroTotal) {
    HoldingsGrid grid;
    // Only the header row remains, so there is nothing to read and an empty table succeeds instead
    // of failing like a blank row.
    grid.setRowCount(1);
    const Outcome result = calculate(grid);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.caption, QStringLiteral("合計配当金額 = 0"));
}

TEST_F(DividendCalc, AFailureKeepsWhatWasWrittenAndNothingMore) {
    HoldingsGrid grid = gridOf({{"10", "100", "1"},
                                {"20", "100", "2"},
                                {"30", "abc", " 3 "},
                                {"40", "100", " 4 "},
                                {"50", "100", "5"}});
    // Marks the result cells with old texts, so a cell the calculation did not write can be told
    // from one it did.
    for (int r = 1; r <= 5; ++r) {
        grid.setCells(kColExpectedDividend, r, "old6");
        grid.setCells(kColYield, r, "old7");
        grid.setCells(kColShareOfTotal, r, "old8");
    }
    const Outcome result = calculate(grid);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, kFailure + "3");
    EXPECT_EQ(result.detail, QStringLiteral("行 3"));
    EXPECT_EQ(result.cell, (GridCoord{kColUnitPrice, 3}));
    // Row 3 gets its 90 because 30 * 3 is written before the price "abc" is read. Its yield needs
    // the price and stays old.
    EXPECT_EQ(test::column(grid, kColExpectedDividend),
              (QStringList{"10", "40", "90", "old6", "old6"}));
    EXPECT_EQ(test::column(grid, kColYield), (QStringList{"1.00", "2.00", "old7", "old7", "old7"}));
    // No row gets a share, not even the finished ones, since shares need the total of the whole
    // table.
    EXPECT_EQ(test::column(grid, kColShareOfTotal),
              (QStringList{"old8", "old8", "old8", "old8", "old8"}));
    // The 3 is trimmed because its row was started; " 4 " keeps its blanks because the row after
    // the failure is not touched.
    EXPECT_EQ(test::column(grid, kColDividendPerShare), (QStringList{"1", "2", "3", " 4 ", "5"}));
}

// A table large enough to be calculated in several parts at once, failing in a late
// part: every row before the failing one is written, the failing row as far as it
// reads, and nothing after it.
TEST_F(DividendCalc, AFailureInALargeTableKeepsWhatTheRowsBeforeItGot) {
    constexpr int kRows = 30000;
    constexpr int kFailing = 22001;
    HoldingsGrid grid;
    grid.setRowCount(kRows + 1);
    // Shares run from 10 to 70 and dividends from 1 to 5 in cycles of different length, so
    // neighbouring rows differ and a result written to the wrong row would show. With a price of
    // 100 the yield equals the dividend per share.
    const auto shares = [](int r) { return 10 * (r % 7 + 1); };
    const auto perShare = [](int r) { return r % 5 + 1; };
    for (int r = 1; r <= kRows; ++r) {
        grid.setCells(kColShares, r, QString::number(shares(r)));
        grid.setCells(kColUnitPrice, r, QStringLiteral("100"));
        grid.setCells(kColDividendPerShare, r, QStringLiteral(" %1 ").arg(perShare(r)));
        grid.setCells(kColExpectedDividend, r, QStringLiteral("old6"));
        grid.setCells(kColYield, r, QStringLiteral("old7"));
        grid.setCells(kColShareOfTotal, r, QStringLiteral("old8"));
    }
    grid.setCells(kColUnitPrice, kFailing, QStringLiteral("abc"));
    int listened = 0;
    // Set only after the grid is filled, so the count covers the calculation alone. It must end at
    // 1: one notice for the whole run, however many cells were written, and also when the run
    // fails.
    grid.setChangeListener([&listened] { ++listened; });

    const Outcome result = calculate(grid);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, kFailure + QString::number(perShare(kFailing)));
    EXPECT_EQ(result.detail, QStringLiteral("行 %1").arg(kFailing));
    EXPECT_EQ(result.cell, (GridCoord{kColUnitPrice, kFailing}));
    EXPECT_EQ(listened, 1);
    for (int r = 1; r <= kRows; ++r) {
        SCOPED_TRACE(r);
        // Excludes the failing row itself: its dividend is trimmed and its amount written, but its
        // yield is not.
        const bool written = r < kFailing;
        const QString trimmed = QString::number(perShare(r));
        ASSERT_EQ(grid.Cells(kColDividendPerShare, r),
                  r <= kFailing ? trimmed : QStringLiteral(" %1 ").arg(trimmed));
        ASSERT_EQ(grid.Cells(kColExpectedDividend, r),
                  r <= kFailing ? QString::number(shares(r) * perShare(r)) : "old6");
        ASSERT_EQ(grid.Cells(kColYield, r), written ? trimmed + ".00" : "old7");
        ASSERT_EQ(grid.Cells(kColShareOfTotal, r), "old8");
    }
}

// A product beyond the double range fails only when the total is formed, after every
// row is calculated; a later row that is no number is therefore reported first.
TEST_F(DividendCalc, AnUnreadableProductIsReportedAfterEveryRow) {
    HoldingsGrid grid = gridOf({{"1e200", "1", "1e200"}, {"1", "1", "1"}, {"", "1", "7"}});
    // Row 1 already overflows here, yet the empty shares cell in row 3 is what gets reported.
    Outcome result = calculate(grid);
    EXPECT_EQ(result.message, kFailure + "7");
    EXPECT_EQ(result.cell, (GridCoord{kColShares, 3}));

    grid.setCells(kColShares, 3, "2");
    result = calculate(grid);
    EXPECT_EQ(result.message, kFailure + "1e200");
    EXPECT_EQ(result.detail, QStringLiteral("行 1"));
    EXPECT_EQ(result.cell, (GridCoord{kColExpectedDividend, 1}));
    // 1e200 * 1e200 is stored as INF without stopping the rows below it, as the 14 from 2 * 7
    // shows. Forming the total then refuses the INF, so the amount cell is named and the share
    // column stays empty.
    EXPECT_EQ(test::column(grid, kColExpectedDividend), (QStringList{"INF", "1", "14"}));
    EXPECT_EQ(test::column(grid, kColShareOfTotal), (QStringList{"", "", ""}));
}

TEST_F(DividendCalc, FollowsTheDecimalSeparator) {
    // With a comma as the decimal separator, 0,1 / 800 is 0.0125 % and shows as 0,01. The total
    // 1234500.3 is grouped with points in the caption, while the amount cells carry no grouping.
    HoldingsGrid grid = gridOf({{"3", "800", "0,1"}, {"1000", "1", "1234,5"}});
    const Outcome result = calculate(grid, {u',', u'.'});
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(test::column(grid, kColExpectedDividend), (QStringList{"0,3", "1234500"}));
    EXPECT_EQ(grid.Cells(kColYield, 1), "0,01");
    EXPECT_EQ(result.caption, QStringLiteral("合計配当金額 = 1.234.500"));
}

}  // namespace
}  // namespace holdings
