#pragma once

#include <QStringView>
#include <cstdint>
#include <string_view>

// The months a holding's dividend is paid in, as kColPayMonths holds them, and the
// payments that a year's dividend is split into over them.
namespace holdings {

// Months of the year as bits: bit m - 1 for month m (1 = January).
using MonthSet = std::uint16_t;

struct PayMonths {
    enum class Kind {
        None,        // the cell holds nothing but blanks: no months given
        Months,      // a list of months
        Unreadable,  // anything else
    };
    Kind kind = Kind::None;
    MonthSet months = 0;  // Months: at least one

    friend bool operator==(const PayMonths&, const PayMonths&) = default;
};

// Reads a cell of kColPayMonths: months 1 to 12 in ASCII or full-width digits (leading
// zeros allowed), each directly followed by 月 or not, one from the next parted by at
// least one separator: "," "、" "・" "/" or a blank, ASCII or ideographic. Separators may
// also stand before the first month and after the last. A month given twice counts once.
// An empty cell, or one of blanks alone, gives None; a cell that is no such list (a
// number outside 1..12, two months without a separator between them, any other
// character, separators without a month) gives Unreadable. The same for UTF-8 text.
PayMonths readPayMonths(QStringView text);
PayMonths readPayMonths(std::string_view utf8);

// A sum of yen: wide enough for any number of payments below kLargestAmount.
__extension__ typedef __int128 Yen;

// The amounts that count: below 10^15 yen.
inline constexpr std::int64_t kLargestAmount = 999'999'999'999'999;

// Splits `amount` yen (0 <= amount <= kLargestAmount) into one payment for each month of
// `months` (not empty): each the amount divided by their number, truncated, and the yen
// left over one each to the earliest months of the year. Calls pay(month, payment) for
// each month in order, month from 1 to 12; the payments add up to the amount.
template <typename Pay>
void splitIntoPayments(std::int64_t amount, MonthSet months, Pay&& pay) {
    int count = 0;
    for (MonthSet rest = months; rest != 0; rest &= rest - 1)
        ++count;
    const std::int64_t each = amount / count;
    std::int64_t leftOver = amount % count;
    for (int month = 1; month <= 12; ++month) {
        if ((months & (1u << (month - 1))) == 0)
            continue;
        pay(month, each + (leftOver > 0 ? 1 : 0));
        if (leftOver > 0)
            --leftOver;
    }
}

}  // namespace holdings
