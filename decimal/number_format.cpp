#include "number_format.h"

namespace decimal {

namespace {

// A symbol longer than two characters does not fit the settings and counts as
// unreadable, as an empty decimal symbol does.
constexpr qsizetype kMaxSymbolLength = 2;

}  // namespace

NumberFormat numberFormatFromSymbols(QStringView decimalSymbol, QStringView groupSymbol) {
    NumberFormat format;
    if (!decimalSymbol.isEmpty() && decimalSymbol.size() <= kMaxSymbolLength)
        format.DecimalSeparator = decimalSymbol.front();
    if (groupSymbol.isEmpty())
        format.ThousandSeparator = QChar(0);
    else if (groupSymbol.size() <= kMaxSymbolLength)
        format.ThousandSeparator = groupSymbol.front();
    return format;
}

NumberFormat numberFormatFromLocale(const QLocale& locale) {
    return numberFormatFromSymbols(locale.decimalPoint(), locale.groupSeparator());
}

}  // namespace decimal
