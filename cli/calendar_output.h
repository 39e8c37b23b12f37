#pragma once

#include "holdings/payment_calendar.h"
#include "table_output.h"

namespace cli {

// The calendar as tab-separated lines, each ended by LF: "月\t税引前\t税引後", then "1月"
// to "12月", "未設定" and "合計", each with its amounts before and after tax in yen as
// plain digits.
void writeCalendar(const holdings::PaymentCalendar& calendar, OutputSink& sink);

}  // namespace cli
