/*
 * Writes a payment calendar to the sink line by line: the header, the months, the amounts with no
 * month set, and the year's total last.
 */
#include "calendar_output.h"

namespace cli {

namespace {

void writeLine(const QString& label, const holdings::CalendarAmounts& amounts, OutputSink& sink) {
    sink.append(label + u'\t' + holdings::yenDigits(amounts.beforeTax) + u'\t' +
                holdings::yenDigits(amounts.afterTax));
    sink.append('\n');
}

}  // namespace

void writeCalendar(const holdings::PaymentCalendar& calendar, OutputSink& sink) {
    sink.append(QStringLiteral("月\t税引前\t税引後"));
    sink.append('\n');
    // months counts from 0, so months[0] is labelled 1月.
    for (std::size_t m = 0; m < calendar.months.size(); ++m)
        writeLine(QStringLiteral("%1月").arg(m + 1), calendar.months[m], sink);
    writeLine(QStringLiteral("未設定"), calendar.unset, sink);
    writeLine(QStringLiteral("合計"), calendar.year, sink);
}

}  // namespace cli
