#pragma once

#include <QString>
#include <QStringView>
#include <optional>

#include "number_format.h"

// Decimal text written from a number: how a result becomes a cell's text.
//
// The formatters round the magnitude to 18 significant digits (ties to even), then to
// the digits they keep (the first dropped digit 5 or more rounds up), drop trailing
// zeros and never write "-" before a zero. NaN gives "NAN", the infinities "INF" and
// "-INF". The separators are those of the format passed in.
namespace decimal {

// A number's text as the formatters write it, held by value: formatting a table of
// many numbers allocates nothing. The longest text fits ("-", 18 integer digits, the
// separator, 18 decimals; or a grouped number).
class DecimalText {
public:
    QStringView view() const { return QStringView(text_, size_); }
    QString toString() const { return view().toString(); }

    // For the formatters, which write a text once, in order.
    void put(char16_t c) { text_[size_++] = c; }
    void put(QChar c) { put(c.unicode()); }
    void put(const char16_t* units, int count) {
        for (int i = 0; i < count; ++i)
            put(units[i]);
    }
    void putZeros(int count) {
        for (int i = 0; i < count; ++i)
            put(u'0');
    }
    void putNumber(int n) {
        char16_t reversed[12];
        int length = 0;
        do {
            reversed[length++] = static_cast<char16_t>(u'0' + n % 10);
            n /= 10;
        } while (n != 0);
        while (length > 0)
            put(reversed[--length]);
    }

private:
    char16_t text_[48];
    int size_ = 0;
};

// 15 significant digits. Scientific notation ("1.5E18", "1E-5": DecimalSeparator
// after the first digit only when more digits follow, "E", "-" for a negative
// exponent, no plus sign, no leading zeros) when the rounded magnitude is at least
// 10^15 or below 0.0001; otherwise plain decimals ("1200", "0.0001", "-2.5"). Zero
// gives "0".
QString FormatDecimalGeneral(long double value, const NumberFormat& format);
DecimalText formatDecimalGeneralText(long double value, const NumberFormat& format);

// Exactly `decimals` fraction digits after the DecimalSeparator (none and no separator
// for 0), no grouping: "1234567.50", and "0.00" for -0.004. A rounded magnitude
// of 10^18 or more is written in the scientific notation of FormatDecimalGeneral() with
// up to 18 significant digits. `decimals` outside 0..18 is clamped to that range.
QString FormatDecimalFixed(long double value, int decimals, const NumberFormat& format);
DecimalText formatDecimalFixedText(long double value, int decimals, const NumberFormat& format);
// The same text for a double, found without extended arithmetic where it can be.
DecimalText formatDecimalFixedText(double value, int decimals, const NumberFormat& format);

// FormatDecimalGeneral's text of the value together with the value that ParseDecimal
// reads back from that text (nothing for a text it reads as no number, such as "INF").
struct GeneralText {
    DecimalText text;
    std::optional<double> readBack;
};
GeneralText formatDecimalGeneralReadBack(long double value, const NumberFormat& format);

// The two formatters above the long way only, digit by digit from the value's exact
// binary form. The formatters take a short way where it gives the same text; tests hold
// the two against each other.
DecimalText formatDecimalGeneralTextExact(long double value, const NumberFormat& format);
DecimalText formatDecimalFixedTextExact(long double value, int decimals,
                                        const NumberFormat& format);

// Rounded to an integer and grouped by three digits with the ThousandSeparator
// ("1,234,568", "-3"); no separator when it is QChar(0). A rounded magnitude of 10^18
// or more gives FormatDecimalGeneral() of the value.
QString FormatDecimalGrouped(long double value, const NumberFormat& format);
DecimalText formatDecimalGroupedText(long double value, const NumberFormat& format);

}  // namespace decimal
