#include "number_format.h"

namespace holdings {

namespace {

NumberFormat gNumberFormat;

// A symbol longer than two characters does not fit the settings and counts as
// unreadable, as an empty decimal symbol does.
constexpr qsizetype kMaxSymbolLength = 2;

}  // namespace

const NumberFormat& numberFormat() {
    return gNumberFormat;
}

void setNumberFormat(const NumberFormat& format) {
    gNumberFormat = format;
}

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

void readNumberFormat(const QLocale& locale) {
    setNumberFormat(numberFormatFromLocale(locale));
}

}  // namespace holdings
