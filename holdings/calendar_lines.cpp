/*
 * Builds each line, whether for a month, 未設定 or 年間, through one helper that takes number and text
 * from the same amount, so the two agree. The yearly totals are taken from the calendar, not
 * summed here.
 */
#include "calendar_lines.h"

namespace holdings {

namespace {

CalendarLine lineOf(QString label, const CalendarAmounts& amounts,
                    const decimal::NumberFormat& format) {
    return {std::move(label), static_cast<double>(amounts.beforeTax),
            static_cast<double>(amounts.afterTax), yenGrouped(amounts.beforeTax, format),
            yenGrouped(amounts.afterTax, format)};
}

}  // namespace

QString CalendarLine::text() const {
    // One arg call fills all three places in a single pass, so a "%2" inside a label would stay as
    // it is.
    return QStringLiteral("%1: 税引前 %2 / 税引後 %3").arg(label, beforeTaxText, afterTaxText);
}

CalendarLines calendarLines(const PaymentCalendar& calendar, const decimal::NumberFormat& format) {
    CalendarLines lines;
    // m counts from 0: index 0 becomes 1月.
    for (std::size_t m = 0; m < calendar.months.size(); ++m)
        lines.months.push_back(
            lineOf(QStringLiteral("%1月").arg(m + 1), calendar.months[m], format));
    // The pre-tax amount alone decides, so the list's length varies.
    if (calendar.unset.beforeTax > 0)
        lines.months.push_back(lineOf(QStringLiteral("未設定"), calendar.unset, format));
    lines.year = lineOf(QStringLiteral("年間"), calendar.year, format);
    return lines;
}

}  // namespace holdings
