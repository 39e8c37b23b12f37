#pragma once

#include <QString>
#include <array>
#include <vector>

#include "decimal/number_format.h"
#include "dividend_tax.h"
#include "holdings_grid.h"
#include "pay_months.h"
#include "utf8_holdings.h"

// The money as it arrives: a table's expected dividends as payments month by month,
// before and after tax.
namespace holdings {

struct CalendarAmounts {
    Yen beforeTax = 0;
    Yen afterTax = 0;

    CalendarAmounts& operator+=(const CalendarAmounts& other) {
        beforeTax += other.beforeTax;
        afterTax += other.afterTax;
        return *this;
    }
    friend bool operator==(const CalendarAmounts&, const CalendarAmounts&) = default;
};

// A row whose kColPayMonths is no month list (PayMonths::Kind::Unreadable).
struct UnreadablePayMonths {
    int row = 0;
    QString code;
    QString name;
    QString payMonths;

    friend bool operator==(const UnreadablePayMonths&, const UnreadablePayMonths&) = default;
};

struct PaymentCalendar {
    std::array<CalendarAmounts, 12> months;  // January first
    CalendarAmounts unset;                   // 未設定: no months, or no month list
    CalendarAmounts year;                    // every payment: the months and unset together
    // How many rows counted.
    int holdings = 0;
    // The rows whose pay months are no month list, in table order.
    std::vector<UnreadablePayMonths> unreadable;
};

// The calendar of rows [1, RowCount): a row counts when its kColExpectedDividend reads
// as a number (ParseDecimal in `format`) above 0 and below 10^15; its amount is that
// number truncated to the yen. The amount is paid in the months of kColPayMonths
// (readPayMonths, splitIntoPayments), or as one payment under `unset` for a row without
// months or whose months are no month list. Each payment's tax is taxOf(payment, rates),
// none in a tax-free account (isTaxFreeAccount of kColAccount). Every amount is a sum of
// payments, so the months and `unset` add up to `year`. Rows are gone through on every
// processor for a large table.
PaymentCalendar paymentCalendar(const HoldingsGrid& grid, const decimal::NumberFormat& format,
                                const TaxRates& rates);
// The same of the table that the holdings file loads as.
PaymentCalendar paymentCalendar(const Utf8HoldingsText& file, const decimal::NumberFormat& format,
                                const TaxRates& rates);

// Yen as plain digits ("1234567"), and with the thousands grouped by the format's
// ThousandSeparator ("1,234,567"; none for QChar(0)). REQUIRES: yen >= 0.
QString yenDigits(Yen yen);
QString yenGrouped(Yen yen, const decimal::NumberFormat& format);

}  // namespace holdings
