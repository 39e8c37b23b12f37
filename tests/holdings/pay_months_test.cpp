/*
 * Checks how text naming pay months becomes a set of months, and how an amount is split over such
 * a set. Both tests walk a table of cases. They share monthsOf, which builds the bit set that
 * readPayMonths is expected to return and that splitIntoPayments takes.
 */
#include "holdings/pay_months.h"

#include <gtest/gtest.h>

#include <QString>
#include <array>
#include <vector>

namespace holdings {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// PayMonths, outside the unnamed one. The months print as a hexadecimal mask: June and December
// give 0x820.
inline void PrintTo(const PayMonths& p, std::ostream* os) {
    *os << (p.kind == PayMonths::Kind::None     ? "None"
            : p.kind == PayMonths::Kind::Months ? "Months"
                                                : "Unreadable")
        << " 0x" << std::hex << p.months;
}

namespace {

// Month m is bit m - 1, so {6, 12} gives 0x20 | 0x800. The numbers must lie in 1 to 12, as a 0
// would shift by -1, which is undefined.
MonthSet monthsOf(const std::vector<int>& months) {
    MonthSet set = 0;
    for (int m : months)
        set |= static_cast<MonthSet>(1u << (m - 1));
    return set;
}

TEST(PayMonths, ReadsTheWaysMonthsAreWritten) {
    const PayMonths none{};
    const PayMonths unreadable{PayMonths::Kind::Unreadable, 0};
    const auto months = [](const std::vector<int>& m) {
        return PayMonths{PayMonths::Kind::Months, monthsOf(m)};
    };
    struct Case {
        const char16_t* text;
        PayMonths expected;
    };
    // Blank text is None, but a separator alone is Unreadable. Leading, trailing and repeated
    // separators around a month are skipped. One bad entry spoils the whole text: 6・13 must not
    // come back as June.
    const std::vector<Case> cases = {
        {u"", none},
        {u" ", none},
        {u"\u3000 \u3000", none},
        {u"6", months({6})},
        {u"6・12", months({6, 12})},
        {u"3,9", months({3, 9})},
        {u"6月 12月", months({6, 12})},
        {u"3月、9月", months({3, 9})},
        {u"１０月", months({10})},
        {u"１・７", months({1, 7})},
        {u"1２", months({12})},  // a digit of each kind in one number
        {u"06/12", months({6, 12})},
        {u" 6 , 12 ", months({6, 12})},
        {u"6\u300012", months({6, 12})},
        {u"6,,12,", months({6, 12})},
        {u"・6", months({6})},
        {u"6・6月・06", months({6})},  // a month twice counts once
        {u"1,2,3,4,5,6,7,8,9,10,11,12", months({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        {u"0", unreadable},
        {u"13", unreadable},
        {u"6・13", unreadable},
        {u"6月12月", unreadable},  // no separator between them
        {u"6 月", unreadable},
        {u"月", unreadable},
        {u"・", unreadable},
        {u"6，12", unreadable},  // a full-width comma is no separator
        {u"6-12", unreadable},
        {u"六月", unreadable},
        {u"6\t12", unreadable},
        {u"未定", unreadable},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(readPayMonths(text), c.expected) << text.toStdString();
        const QByteArray utf8 = text.toUtf8();
        EXPECT_EQ(readPayMonths(std::string_view(utf8.constData(), utf8.size())), c.expected)
            << text.toStdString() << " in UTF-8";
    }
}

TEST(PayMonths, SplitsAnAmountEvenlyTheRestToTheEarliestMonths) {
    struct Case {
        std::int64_t amount;
        std::vector<int> months;
        std::array<std::int64_t, 12> payments;  // January first
    };
    // The set keeps no listing order, so for {12, 1, 7} the 1 left over from 1000 = 3 * 333 + 1
    // goes to January. The largest amount leaves 3 over twelve months, hence one more yen in
    // January to March.
    const std::vector<Case> cases = {
        {6000, {6}, {0, 0, 0, 0, 0, 6000, 0, 0, 0, 0, 0, 0}},
        {6001, {6, 12}, {0, 0, 0, 0, 0, 3001, 0, 0, 0, 0, 0, 3000}},
        {1001, {3, 6, 9}, {0, 0, 334, 0, 0, 334, 0, 0, 333, 0, 0, 0}},
        {1000, {12, 1, 7}, {334, 0, 0, 0, 0, 0, 333, 0, 0, 0, 0, 333}},
        {2, {2, 5, 8}, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {0, {4, 10}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {kLargestAmount,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {83'333'333'333'334, 83'333'333'333'334, 83'333'333'333'334, 83'333'333'333'333,
          83'333'333'333'333, 83'333'333'333'333, 83'333'333'333'333, 83'333'333'333'333,
          83'333'333'333'333, 83'333'333'333'333, 83'333'333'333'333, 83'333'333'333'333}},
    };
    for (const Case& c : cases) {
        std::array<std::int64_t, 12> payments{};
        int calls = 0;
        int lastMonth = 0;
        splitIntoPayments(c.amount, monthsOf(c.months), [&](int month, std::int64_t payment) {
            EXPECT_GT(month, lastMonth);
            lastMonth = month;
            payments[static_cast<std::size_t>(month - 1)] = payment;
            ++calls;
        });
        EXPECT_EQ(payments, c.payments) << c.amount;
        // A payment of zero is reported too: 2 yen over three months still makes three calls. The
        // months of a case must therefore be distinct.
        EXPECT_EQ(calls, static_cast<int>(c.months.size())) << c.amount;
    }
}

}  // namespace
}  // namespace holdings
