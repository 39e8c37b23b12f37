#pragma once

#include <QString>
#include <vector>

#include "decimal/number_format.h"
#include "payment_calendar.h"

// A payment calendar as a window shows it: a line for each month, with its amounts as
// numbers to draw and as texts to read.
namespace holdings {

struct CalendarLine {
    QString label;  // "1月" to "12月", "未設定", "年間"
    double beforeTax = 0;
    double afterTax = 0;
    // The amounts with their thousands grouped, as the total bar writes yen.
    QString beforeTaxText;
    QString afterTaxText;

    // "<label>: 税引前 <before> / 税引後 <after>".
    QString text() const;

    friend bool operator==(const CalendarLine&, const CalendarLine&) = default;
};

struct CalendarLines {
    // 1月 to 12月, then 未設定 where it holds more than nothing.
    std::vector<CalendarLine> months;
    // The year's totals, "年間".
    CalendarLine year;
};

CalendarLines calendarLines(const PaymentCalendar& calendar, const decimal::NumberFormat& format);

}  // namespace holdings
