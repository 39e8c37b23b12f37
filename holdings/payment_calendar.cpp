/*
 * Adds up the dividend payments of a table by month, before and after tax, and writes yen amounts
 * as text. Each row gives an amount and a list of months; the amount is split over those months,
 * or goes to the unset sum when no list can be read. Ranges of rows are worked on in parallel,
 * each range filling its own calendar so that no row needs a lock, and the partial calendars are
 * then added together.
 */
#include "payment_calendar.h"

#include <algorithm>
#include <optional>

#include "decimal/decimal_parse.h"
#include "textio/parallel_work.h"
#include "textio/utf8_encoding.h"

namespace holdings {

namespace {

// Below this many rows a calendar is made on one thread.
constexpr qsizetype kRowsPerPart = 16384;

// The value of a text of 1 to 15 ASCII digits, as the calculation writes most expected
// dividends, or -1 for any other text: such a value is the one ParseDecimal gives, read
// without its general walk.
template <typename Char>
std::int64_t plainYen(std::basic_string_view<Char> text) {
    // Fifteen digits give at most 999999999999999, so the multiplication below cannot overflow.
    if (text.empty() || text.size() > 15)
        return -1;
    std::int64_t yen = 0;
    for (const Char c : text) {
        // A character below '0' wraps around to a huge unsigned value, so the one comparison
        // rejects both sides: ',' is 44, and 44 - 48 becomes 4294967292.
        const auto digit = static_cast<unsigned>(c) - '0';
        if (digit > 9)
            return -1;
        yen = yen * 10 + digit;
    }
    return yen;
}

std::u16string_view unitsOf(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}
std::string_view unitsOf(std::string_view text) {
    return text;
}

// The amount of an expected dividend that counts, in yen.
template <typename Text>
std::optional<std::int64_t> amountOf(Text expectedDividend, const decimal::NumberFormat& format) {
    // Zero is a plain number but pays nothing, so it ends here; only -1 goes on to the general
    // parse.
    if (const std::int64_t yen = plainYen(unitsOf(expectedDividend)); yen >= 0)
        return yen > 0 ? std::optional(yen) : std::nullopt;
    const std::optional<double> value = decimal::ParseDecimal(expectedDividend, format);
    // Written as negated comparisons so that a NaN is refused too.
    if (!value || !(*value > 0) || !(*value < 1e15))
        return std::nullopt;
    // Fractions of a yen are dropped: 1234.9 gives 1234.
    return static_cast<std::int64_t>(*value);
}

// Adds a row's payments to a part of the calendar.
void addPayments(std::int64_t amount, bool taxFree, const PayMonths& months, const TaxRates& rates,
                 PaymentCalendar& to) {
    // Tax is taken from each payment, not from the year's amount, and every payment also goes into
    // the year, so the year equals the months plus unset.
    const auto pay = [&](CalendarAmounts& into, std::int64_t payment) {
        const CalendarAmounts paid{payment, payment - (taxFree ? 0 : taxOf(payment, rates))};
        into += paid;
        to.year += paid;
    };
    ++to.holdings;
    // A blank list and an unreadable one are treated alike here: the whole amount is one payment
    // without a month.
    if (months.kind != PayMonths::Kind::Months) {
        pay(to.unset, amount);
        return;
    }
    // 1000 yen over March, June and September gives 334, 333 and 333.
    splitIntoPayments(amount, months.months, [&](int month, std::int64_t payment) {
        pay(to.months[static_cast<std::size_t>(month - 1)], payment);
    });
}

// Makes the calendar of rows [1, rowCount) on every processor: newAdder() gives each part
// a function of its own, add(row, calendar), that adds a row to the part's calendar. The
// parts are added up in table order.
template <typename NewAdder>
PaymentCalendar calendarInParts(int rowCount, const NewAdder& newAdder) {
    // A table with no rows at all would give -1 here, hence the lower bound.
    const qsizetype dataRows = std::max(rowCount - 1, 0);
    const int parts = textio::workerCountFor(dataRows, kRowsPerPart);
    std::vector<PaymentCalendar> partial(static_cast<std::size_t>(parts));
    textio::forEachRangeInParallel(dataRows, parts, [&](int part, qsizetype from, qsizetype to) {
        PaymentCalendar& calendar = partial[static_cast<std::size_t>(part)];
        auto add = newAdder();
        // The range counts data rows from 0, while row 0 of the table is not one of them: the
        // range [0, 100) covers rows 1 to 100.
        for (auto row = static_cast<int>(from + 1); row < to + 1; ++row)
            add(row, calendar);
    });
    PaymentCalendar calendar;
    for (PaymentCalendar& part : partial) {
        for (std::size_t m = 0; m < calendar.months.size(); ++m)
            calendar.months[m] += part.months[m];
        calendar.unset += part.unset;
        calendar.year += part.year;
        calendar.holdings += part.holdings;
        // Each part lists its unreadable rows in ascending order, so joining the lists in order of
        // parts keeps them sorted by row.
        std::move(part.unreadable.begin(), part.unreadable.end(),
                  std::back_inserter(calendar.unreadable));
    }
    return calendar;
}

QString utf16Of(std::string_view utf8) {
    return textio::fromUtf8Text(utf8);
}

}  // namespace

PaymentCalendar paymentCalendar(const HoldingsGrid& grid, const decimal::NumberFormat& format,
                                const TaxRates& rates) {
    return calendarInParts(grid.RowCount(), [&] {
        return [&](int row, PaymentCalendar& calendar) {
            grid.prefetchRow(row + HoldingsGrid::kPrefetchAhead);
            const std::optional<std::int64_t> amount =
                amountOf(grid.Cells(kColExpectedDividend, row), format);
            // A row without an amount is left before its months are read, so an unreadable list
            // there is not reported.
            if (!amount)
                return;
            const PayMonths months = readPayMonths(grid.Cells(kColPayMonths, row));
            addPayments(*amount, isTaxFreeAccount(grid.Cells(kColAccount, row)), months, rates,
                        calendar);
            if (months.kind == PayMonths::Kind::Unreadable)
                calendar.unreadable.push_back({row, grid.Cells(kColCode, row).toString(),
                                               grid.Cells(kColName, row).toString(),
                                               grid.Cells(kColPayMonths, row).toString()});
        };
    });
}

PaymentCalendar paymentCalendar(const Utf8HoldingsText& file, const decimal::NumberFormat& format,
                                const TaxRates& rates) {
    // The table a load gives has a row for every line.
    return calendarInParts(file.lineCount(), [&] {
        // The cells are a member of the lambda, reused from row to row; every part calls newAdder
        // for its own, so threads do not share them.
        return [&, cells = Utf8Cells()](int row, PaymentCalendar& calendar) mutable {
            cells.read(file.line(row));
            const std::optional<std::int64_t> amount =
                amountOf(cells.cell(kColExpectedDividend), format);
            if (!amount)
                return;
            const PayMonths months = readPayMonths(cells.cell(kColPayMonths));
            addPayments(*amount, isTaxFreeAccount(cells.cell(kColAccount)), months, rates,
                        calendar);
            if (months.kind == PayMonths::Kind::Unreadable)
                calendar.unreadable.push_back({row, utf16Of(cells.cell(kColCode)),
                                               utf16Of(cells.cell(kColName)),
                                               utf16Of(cells.cell(kColPayMonths))});
        };
    });
}

// REQUIRES: yen >= 0, as a negative remainder would give no digit.
QString yenDigits(Yen yen) {
    // The largest 128-bit signed value has 39 digits.
    char digits[40];
    char* end = digits + sizeof digits;
    char* p = end;
    // Fills the buffer from its end, last digit first; the body runs once even for zero, which
    // gives "0".
    do {
        *--p = static_cast<char>('0' + static_cast<int>(yen % 10));
        yen /= 10;
    } while (yen > 0);
    return QString::fromLatin1(p, end - p);
}

QString yenGrouped(Yen yen, const decimal::NumberFormat& format) {
    const QString digits = yenDigits(yen);
    if (format.ThousandSeparator.isNull())
        return digits;
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A separator goes where the digits left are a multiple of three: 1234567 gets one before
        // the 2 and one before the 5. The test of i keeps 123456 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += format.ThousandSeparator;
        grouped += digits[i];
    }
    return grouped;
}

}  // namespace holdings
