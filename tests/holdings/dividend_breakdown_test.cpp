/*
 * Checks how breakdownDividends condenses a holdings table into labelled shares of the total,
 * ordered by falling amount. Small tables are built as rows of code, name and amount text, and
 * each result is compared on its holding count, total, labels, amounts and percentages. Rows with
 * the same code are expected to merge, and whatever lies beyond the fifteen largest shares to fall
 * into one rest entry at the end. A separate grid checks the formatted texts.
 */
#include "holdings/dividend_breakdown.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <utility>
#include <vector>

#include "grid_test_util.h"

namespace holdings {
namespace {

const decimal::NumberFormat kDot{u'.', u','};

// A table whose rows hold a code, a name and an expected dividend text each.
HoldingsGrid tableOf(const std::vector<QStringList>& rows) {
    HoldingsGrid grid;
    // The extra row is the header in row 0, so data row r comes from rows[r - 1].
    grid.setRowCount(static_cast<int>(rows.size()) + 1);
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const QStringList& row = rows[static_cast<std::size_t>(r - 1)];
        grid.setCells(kColCode, r, row[0]);
        grid.setCells(kColName, r, row[1]);
        grid.setCells(kColExpectedDividend, r, row[2]);
    }
    return grid;
}

// Gives rows with distinct codes and the amounts 1 to count, so the total is count * (count + 1) /
// 2: 120 for fifteen rows, 136 for sixteen.
std::vector<QStringList> numbered(int count) {
    std::vector<QStringList> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(
            {QString::number(1000 + i), QStringLiteral("N%1").arg(i), QString::number(i)});
    return rows;
}

TEST(DividendBreakdown, Cases) {
    using Shares = std::vector<std::pair<QString, double>>;
    Shares fifteen;
    // Counts down because the largest share is expected first: 1015 N15 with 15 leads and 1001 N1
    // with 1 ends the list.
    for (int i = 15; i >= 1; --i)
        fifteen.push_back({QStringLiteral("%1 N%2").arg(1000 + i).arg(i), i});
    Shares sixteen = fifteen;
    // Turns the amounts 15..1 into 16..2, the fifteen largest of sixteen. The label is built from
    // the raised amount, so the amount has to change first.
    for (auto& [label, amount] : sixteen) {
        amount += 1;
        label = QStringLiteral("%1 N%2").arg(1000 + amount).arg(amount);
    }
    sixteen.push_back({QStringLiteral("その他"), 1});

    const struct {
        const char* what;
        std::vector<QStringList> rows;
        Shares shares;
        double total;
        // Counts the rows with a readable amount, not the distinct codes: two such rows of 7203
        // and one of 9432 are 3 holdings but 2 shares.
        int holdings;
    } cases[] = {
        {"none calculated", {{"7203", "a", ""}, {"9432", "b", "x"}}, {}, 0, 0},
        {"a single holding",
         {{"7203", "架空自動車", "6000"}},
         {{"7203 架空自動車", 6000}},
         6000,
         1},
        {"largest first, ties in table order",
         {{"1", "a", "100"}, {"2", "b", "200"}, {"3", "c", "100"}},
         {{"2 b", 200}, {"1 a", 100}, {"3 c", 100}},
         400,
         3},
        {"texts that are no number are left out",
         {{"1", "a", "1,000"}, {"2", "b", " "}, {"3", "c", "25.5"}, {"4", "d", "NAN"}},
         {{"3 c", 25.5}},
         25.5,
         1},
        {"zero and negative amounts count",
         {{"1", "a", "-50"}, {"2", "b", "0"}, {"3", "c", "150"}},
         {{"3 c", 150}, {"2 b", 0}, {"1 a", -50}},
         100,
         3},
        {"a code or a name alone",
         {{"", "名前だけ", "1"}, {"130A", "", "2"}},
         {{"130A", 2}, {"名前だけ", 1}},
         3,
         2},
        {"a code in several rows is one share, labelled by its first row",
         {{"7203", "架空自動車", "100"},
          {"9432", "架空電信", "150"},
          {" 7203 ", "別名", "200"},
          {"7203", "架空自動車", "x"}},
         {{"7203 架空自動車", 300}, {"9432 架空電信", 150}},
         450,
         3},
        {"rows without a code stay apart",
         {{"", "名前だけ", "1"}, {"", "名前だけ", "2"}},
         {{"名前だけ", 2}, {"名前だけ", 1}},
         3,
         2},
        {"exactly fifteen: no rest", numbered(15), fifteen, 120, 15},
        {"sixteen codes in seventeen rows: the rest is the smallest code",
         [] {
             std::vector<QStringList> rows = numbered(16);
             // Lifts code 1001 from the smallest amount to the largest, 1 + 20 = 21, which only
             // comes out right if rows are merged before the rest is split off.
             rows.push_back({QStringLiteral("1001"), QStringLiteral("N1"), QStringLiteral("20")});
             return rows;
         }(),
         [&] {
             Shares shares = {{QStringLiteral("1001 N1"), 21}};
             // Leaves out the last two of fifteen: the 1 is already part of the 21, and the 2
             // becomes the rest. The full list is 21, 16, 15 down to 3, then 2.
             shares.insert(shares.end(), fifteen.begin(), fifteen.end() - 2);
             shares.insert(shares.begin() + 1, {QStringLiteral("1016 N16"), 16});
             shares.push_back({QStringLiteral("その他"), 2});
             return shares;
         }(),
         156, 17},
        {"sixteen: the smallest is the rest", numbered(16), sixteen, 136, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DividendBreakdown b = breakdownDividends(tableOf(c.rows), kDot);
        EXPECT_EQ(b.holdings, c.holdings);
        EXPECT_EQ(b.total, c.total);
        // Has to end the test on a mismatch, because the loop below indexes both lists up to the
        // expected size.
        ASSERT_EQ(b.shares.size(), c.shares.size());
        for (std::size_t i = 0; i < c.shares.size(); ++i) {
            EXPECT_EQ(b.shares[i].label, c.shares[i].first) << i;
            EXPECT_EQ(b.shares[i].amount, c.shares[i].second) << i;
            // The case with a zero total has no shares, so it does not reach this division. A
            // negative amount keeps its sign: -50 of 100 is -50 percent, beside 150 percent for
            // the largest.
            EXPECT_NEAR(b.shares[i].percent, 100 * c.shares[i].second / c.total, 1e-12) << i;
        }
    }
}

// Only rows shown count; the total, the amounts and the shares are written as the table
// writes them.
TEST(DividendBreakdown, HiddenRowsAreNoPartAndTheTotalIsGrouped) {
    HoldingsGrid grid = tableOf({{"7203", "a", "12300"}, {"9432", "b", "11000"}, {"1", "c", "5"}});
    // Hides the row with 5; if it still counted, the caption would read 23,305.
    grid.setRowCount(3);
    const DividendBreakdown b = breakdownDividends(grid, kDot);
    EXPECT_EQ(b.holdings, 2);
    EXPECT_EQ(b.caption, QStringLiteral("合計配当金額 = 23,300"));
    ASSERT_EQ(b.shares.size(), 2u);
    EXPECT_EQ(b.shares[0].amountText, QStringLiteral("12,300"));
    // 12300 / 23300 is 52.79 percent and 11000 / 23300 is 47.21, each rounded to one decimal.
    EXPECT_EQ(b.shares[0].percentText, QStringLiteral("52.8"));
    EXPECT_EQ(b.shares[1].percentText, QStringLiteral("47.2"));
    EXPECT_EQ(b.shares[0].label, QStringLiteral("7203 a"));
    EXPECT_EQ(b.shares[0].shortLabel, QStringLiteral("7203"));
}

}  // namespace
}  // namespace holdings
