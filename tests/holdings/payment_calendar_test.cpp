/*
 * Checks the calendar of dividend payments from table rows to the lines and digits shown for it.
 * tableOf builds a grid from short records, and calendarOf computes its calendar twice, from the
 * grid and from the CSV file saved from it, and requires both to agree. Tests that go through
 * calendarOf thus check both routes with one set of expectations. The last two tests need no
 * table: they format a calendar filled by hand and plain amounts.
 */
#include "holdings/payment_calendar.h"

#include "holdings/calendar_lines.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "grid_test_util.h"
#include "holdings/holdings_file.h"
#include "tests/file_bytes.h"

namespace holdings {

// Yen sums can pass 64 bits, so they are printed through yenDigits. Like the calendar's other
// types, CalendarAmounts needs its printer in its own namespace for GoogleTest to find it.
inline void PrintTo(const CalendarAmounts& a, std::ostream* os) {
    *os << '{' << yenDigits(a.beforeTax).toStdString() << ", "
        << yenDigits(a.afterTax).toStdString() << '}';
}

namespace {

// The decimal mark comes first, then the grouping mark.
const decimal::NumberFormat kFormat{u'.', u','};

struct Holding {
    const char16_t* code;
    const char16_t* expected;  // kColExpectedDividend
    const char16_t* account;
    const char16_t* months;
};

// Row 0 is left for the captions, so holding i lands in row i + 1 and the grid needs one row more
// than there are holdings.
HoldingsGrid tableOf(const std::vector<Holding>& holdings) {
    HoldingsGrid grid;
    grid.setRowCount(static_cast<int>(holdings.size()) + 1);
    for (int r = 1; r <= static_cast<int>(holdings.size()); ++r) {
        const Holding& h = holdings[static_cast<std::size_t>(r - 1)];
        grid.setCells(kColCode, r, QString::fromUtf16(h.code));
        // The name carries the row number, which lets a test tell from a reported name which row
        // it came from: row 5 is 架空5.
        grid.setCells(kColName, r, QStringLiteral("架空%1").arg(r));
        grid.setCells(kColExpectedDividend, r, QString::fromUtf16(h.expected));
        grid.setCells(kColAccount, r, QString::fromUtf16(h.account));
        grid.setCells(kColPayMonths, r, QString::fromUtf16(h.months));
    }
    return grid;
}

CalendarAmounts paid(Yen before, Yen after) {
    return {before, after};
}

// The calendar of the table, and the same of the file that the table saves as.
PaymentCalendar calendarOf(const HoldingsGrid& grid, const TaxRates& rates = {}) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kabuledger.csv"));
    SaveGridToCsv(grid, path);
    const std::optional<Utf8HoldingsText> file = Utf8HoldingsText::read(path);
    EXPECT_TRUE(file.has_value());
    const PaymentCalendar fromTable = paymentCalendar(grid, kFormat, rates);
    const PaymentCalendar fromFile = paymentCalendar(*file, kFormat, rates);
    // Compared field by field, so that a failure tells which part of the two calendars differs.
    EXPECT_EQ(fromFile.months, fromTable.months);
    EXPECT_EQ(fromFile.unset, fromTable.unset);
    EXPECT_EQ(fromFile.year, fromTable.year);
    EXPECT_EQ(fromFile.holdings, fromTable.holdings);
    EXPECT_EQ(fromFile.unreadable, fromTable.unreadable);
    return fromTable;
}

// Each row's payments in its months, before and after tax; the tax of each payment on
// its own, none in NISA; rows without months or without a month list under unset.
TEST(PaymentCalendar, PaysEachRowInItsMonthsBeforeAndAfterTax) {
    const PaymentCalendar calendar = calendarOf(tableOf({
        {u"1001", u"6001", u"NISA", u"6・12"},        // 3001 and 3000, no tax
        {u"1002", u"20000", u"特定", u"3,9"},         // 10000 twice, 1531 + 500 tax each
        {u"1003", u"1001", u"一般", u"3月 6月 9月"},  // 334, 334, 333, 67 tax each
        {u"1004", u"100.9", u"", u""},                // 100 under unset, 15 + 5 tax
        {u"1005", u"50", u"ＮＩＳＡ", u"6と12"},      // no month list: unset, no tax
        {u"1006", u"x", u"特定", u"6"},               // no number: not counted
        {u"1007", u"0", u"特定", u"6"},               // nothing to pay
        {u"1008", u"-300", u"特定", u"6"},
        {u"1009", u"1e15", u"特定", u"6"},  // too large to be a dividend
        {u"1010", u"0.5", u"特定", u"1"},   // counts, but pays nothing
    }));
    // Each of the two taxes is rounded down on its own for each payment: 15.315% of 10000 is
    // 1531.5, taken as 1531, and 5% is 500, which leaves 7969.
    std::array<CalendarAmounts, 12> months{};
    months[0] = paid(0, 0);
    months[2] = paid(10000 + 334, 7969 + 267);  // 334 - 51 - 16
    months[5] = paid(3001 + 334, 3001 + 267);
    months[8] = paid(10000 + 333, 7969 + 267);  // 333 - 50 - 16
    months[11] = paid(3000, 3000);
    EXPECT_EQ(calendar.months, months);
    EXPECT_EQ(calendar.unset, paid(100 + 50, 80 + 50));
    // The year adds up the taxed payments instead of taxing the yearly amount. Row 1002 keeps 2 *
    // 7969 = 15938, where 20000 taxed at once would keep 20000 - 3063 - 1000 = 15937.
    EXPECT_EQ(calendar.year, paid(6001 + 20000 + 1001 + 100 + 50, 6001 + 15938 + 801 + 80 + 50));
    // Rows 1001 to 1005 and 1010. The last counts because 0.5 is above zero, though it rounds down
    // to no yen.
    EXPECT_EQ(calendar.holdings, 6);
    // Row 1004 also goes under unset, but its month cell is empty, not unreadable, so it is not
    // reported. The size is asserted first because the next check indexes the list.
    ASSERT_EQ(calendar.unreadable.size(), 1u);
    EXPECT_EQ(calendar.unreadable[0],
              (UnreadablePayMonths{5, QStringLiteral("1005"), QStringLiteral("架空5"),
                                   QStringLiteral("6と12")}));
}

TEST(PaymentCalendar, TheRatesAreTheSettings) {
    const HoldingsGrid grid = tableOf({{u"1001", u"20000", u"特定", u"6"}});
    EXPECT_EQ(calendarOf(grid).months[5], paid(20000, 20000 - 3063 - 1000));
    // A rate of 20'315'000 takes 4063 from 20000, so it stands for 20.315%, and 100% would be
    // 100'000'000.
    EXPECT_EQ(calendarOf(grid, {TaxRate{20'315'000}, TaxRate{0}}).months[5],
              paid(20000, 20000 - 4063));
    EXPECT_EQ(calendarOf(grid, {TaxRate{0}, TaxRate{0}}).months[5], paid(20000, 20000));
}

// Many rows, shared among the processors, add up past what 64 bits hold.
TEST(PaymentCalendar, ALargeTableAddsUpInTableOrderBeyondSixtyFourBits) {
    // 40000 rows of 999,999,999,999,999 yen make about 4 * 10^19, above the 1.8 * 10^19 that even
    // an unsigned 64-bit integer holds. The single unreadable row sits near the end, at index
    // 39991, so its reported number must count all rows before it: 39992.
    std::vector<Holding> holdings;
    for (int i = 0; i < 40000; ++i)
        holdings.push_back({u"1001", u"999999999999999", i % 2 ? u"NISA" : u"特定",
                            i == 39991   ? u"x"
                            : i % 3 == 0 ? u"1・7"
                                         : u"12"});
    const PaymentCalendar calendar = calendarOf(tableOf(holdings));
    EXPECT_EQ(yenDigits(calendar.year.beforeTax), QStringLiteral("39999999999999960000"));
    EXPECT_EQ(yenGrouped(calendar.year.beforeTax, kFormat),
              QStringLiteral("39,999,999,999,999,960,000"));
    // The twelve months and unset together must give the year. The amount is odd, so a row paying
    // in January and July also shows that the yen left over by halving is not lost.
    Yen sum = calendar.unset.beforeTax;
    for (const CalendarAmounts& month : calendar.months)
        sum += month.beforeTax;
    EXPECT_EQ(yenDigits(sum), yenDigits(calendar.year.beforeTax));
    ASSERT_EQ(calendar.unreadable.size(), 1u);
    EXPECT_EQ(calendar.unreadable[0].row, 39992);
}

// The lines a window shows: twelve months, 未設定 only where it holds a payment, the year.
TEST(PaymentCalendar, ItsLinesNameEachMonthAndTheYear) {
    // Filled by hand, so the lines are checked apart from the computing. Unset stays zero here,
    // and only twelve lines come out.
    PaymentCalendar calendar;
    calendar.months[2] = paid(12345, 9838);
    calendar.year = paid(12345, 9838);
    CalendarLines lines = calendarLines(calendar, kFormat);
    ASSERT_EQ(lines.months.size(), 12u);
    EXPECT_EQ(lines.months[0].text(), QStringLiteral("1月: 税引前 0 / 税引後 0"));
    EXPECT_EQ(lines.months[2].text(), QStringLiteral("3月: 税引前 12,345 / 税引後 9,838"));
    EXPECT_EQ(lines.months[2].beforeTax, 12345.0);
    EXPECT_EQ(lines.months[2].afterTax, 9838.0);
    EXPECT_EQ(lines.months[11].label, QStringLiteral("12月"));
    EXPECT_EQ(lines.year.text(), QStringLiteral("年間: 税引前 12,345 / 税引後 9,838"));

    calendar.unset = paid(1000, 797);
    // With the marks swapped 1000 becomes 1.000, while 797 is too short for a grouping mark. The
    // unset line follows December, at index 12.
    lines = calendarLines(calendar, {u',', u'.'});
    ASSERT_EQ(lines.months.size(), 13u);
    EXPECT_EQ(lines.months[12].text(), QStringLiteral("未設定: 税引前 1.000 / 税引後 797"));
}

// 999 and 1000 lie on either side of the first grouping mark. A null grouping character turns
// grouping off, so 1234567 stays as plain digits.
TEST(PaymentCalendar, YenAreWrittenAsPlainOrGroupedDigits) {
    EXPECT_EQ(yenDigits(0), QStringLiteral("0"));
    EXPECT_EQ(yenDigits(1234567), QStringLiteral("1234567"));
    EXPECT_EQ(yenGrouped(0, kFormat), QStringLiteral("0"));
    EXPECT_EQ(yenGrouped(999, kFormat), QStringLiteral("999"));
    EXPECT_EQ(yenGrouped(1000, kFormat), QStringLiteral("1,000"));
    EXPECT_EQ(yenGrouped(1234567, {u',', u'.'}), QStringLiteral("1.234.567"));
    EXPECT_EQ(yenGrouped(1234567, {u'.', QChar(0)}), QStringLiteral("1234567"));
}

}  // namespace
}  // namespace holdings
