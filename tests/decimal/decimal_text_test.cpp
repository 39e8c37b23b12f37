#include "decimal/decimal_parse.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "decimal/decimal_digits.h"
#include "decimal/decimal_format.h"
#include "decimal/number_format.h"
#include "decimal/power_of_ten.h"
#include "decimal/text_trim.h"

namespace decimal {

inline void PrintTo(const DecimalDigits& d, std::ostream* os) {
    *os << "0." << d.significand << "e" << d.exponent;
}
inline void PrintTo(const NumberFormat& f, std::ostream* os) {
    *os << "{dec U+" << std::hex << int{f.DecimalSeparator.unicode()} << ", thousand U+"
        << int{f.ThousandSeparator.unicode()} << std::dec << '}';
}

namespace {

constexpr long double kInf = std::numeric_limits<long double>::infinity();
const long double kNaN = std::numeric_limits<long double>::quiet_NaN();

// Exact hexadecimal form, so that -0, +0 and NaN compare and print as different values.
std::string exact(long double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", v);
    return text;
}
std::string exact(std::optional<double> v) {
    return v ? exact(static_cast<long double>(*v)) : "invalid";
}

std::string digitsOf(long double v) {
    return exact(v) + " (" + std::to_string(static_cast<double>(v)) + ")";
}

// The settings most tests read and write numbers with.
const NumberFormat kDot{u'.', u','};

struct ParseCase {
    QString text;
    std::optional<double> strict;  // nullopt: ParseDecimal rejects the text
    long double lenient;
};

void expectParses(const std::vector<ParseCase>& cases, const NumberFormat& format = kDot) {
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(exact(ParseDecimal(c.text, format)), exact(c.strict));
        EXPECT_EQ(exact(ParseDecimalOrZero(c.text, format)), exact(c.lenient));
        // The same text in UTF-8 reads the same.
        const std::string utf8 = c.text.toStdString();
        EXPECT_EQ(exact(ParseDecimal(utf8, format)), exact(c.strict));
        EXPECT_EQ(exact(ParseDecimalOrZero(utf8, format)), exact(c.lenient));
    }
}

TEST(DecimalText, ParsesTheAcceptedSyntax) {
    const std::optional<double> invalid;
    expectParses({
        {"12", 12.0, 12.0L},
        {" +12.50 ", 12.5, 12.5L},
        {"   -7", -7.0, -7.0L},
        {"5.", 5.0, 5.0L},
        {".5", 0.5, 0.5L},
        {"-0", -0.0, -0.0L},
        {"+0.000", 0.0, 0.0L},
        {"2.5E-3", 0.0025, 25.0L / 1e4L},
        {"1e3", 1000.0, 1000.0L},
        {"1E+05", 1e5, 1e5L},
        {"0.1", 0.1, 1.0L / 10},  // the lenient parse keeps the extended value
        {"", invalid, 0.0L},
        {".", invalid, 0.0L},
        {"-.", invalid, 0.0L},
        {"+", invalid, 0.0L},
        {"1e", invalid, 0.0L},
        {"1e+", invalid, 0.0L},
        {"e5", invalid, 0.0L},
        {"1,000", invalid, 0.0L},
        {"1 000", invalid, 0.0L},
        {"1.2.3", invalid, 0.0L},
        {"- 1", invalid, 0.0L},
        {"1 e5", invalid, 0.0L},
        {"\t1", invalid, 0.0L},
        {"1\t", invalid, 0.0L},
        {QString(QChar(0x3000)) + "1", invalid, 0.0L},
        {QStringLiteral("１２"), invalid, 0.0L},
        {"12%", invalid, 0.0L},
        {"0x10", invalid, 0.0L},
    });
}

TEST(DecimalText, SpecialWordsOnlyInTheLenientParse) {
    const std::optional<double> invalid;
    expectParses({
        {"   inf", invalid, kInf},
        {"NaN", invalid, kNaN},
        {"+Inf", invalid, kInf},
        {"-iNF", invalid, -kInf},
        {"INF ", invalid, 0.0L},  // no trailing space after a word
        {"- INF", invalid, 0.0L},
        {"\tINF", invalid, 0.0L},
        {"INFINITY", invalid, 0.0L},
        {"-NAN", invalid, 0.0L},
    });
}

TEST(DecimalText, ExponentDigitsStopAt500) {
    const std::optional<double> invalid;
    const auto power = [](const char* text) { return std::strtold(text, nullptr); };
    expectParses({
        {"1e-4999", 0.0, 0.0L},  // 4999 is read; the value underflows
        {"1e-5000", invalid, 0.0L},
        {"1e5000", invalid, 0.0L},
        {"1e0000000000000000000002", 100.0, 100.0L},  // leading zeros keep it below 500
        {"1e499", invalid, power("1e499")},
        {"1e500", invalid, power("1e500")},
        {"1.1e4932", invalid, 11 * power("1e4931")},
        {"1e4933", invalid, 0.0L},  // beyond the extended range
        {"0e4999", 0.0, 0.0L},      // zero digits give zero whatever the exponent
        {"-0e4999", -0.0, -0.0L},
        {"-0.0e-4999", -0.0, -0.0L},
    });
}

TEST(DecimalText, StrictParseKeepsTheDoubleRange) {
    const std::optional<double> invalid;
    expectParses({
        // The extended value of the first is DBL_MAX itself, that of the second just above.
        {"1.7976931348623157081e308", DBL_MAX, DBL_MAX},
        {"1.7976931348623157082e308", invalid, 17976931348623157082.0L * powerOfTen(289)},
        {"1.7976931348623157e308", DBL_MAX, 17976931348623157.0L * powerOfTen(292)},
        {"-1.7976931348623157e308", -DBL_MAX, -17976931348623157.0L * powerOfTen(292)},
        // Rounds to DBL_MAX as a double, but the extended value lies beyond it.
        {"1.7976931348623158e308", invalid, 17976931348623158.0L * powerOfTen(292)},
        {"1e309", invalid, 1.0L * powerOfTen(309)},
        // Below the double range: zero or subnormal after the rounding to double.
        {"1e-400", 0.0, 1.0L / powerOfTen(400)},
        {"4e-320", static_cast<double>(4.0L / powerOfTen(320)), 4.0L / powerOfTen(320)},
    });
    EXPECT_EQ(std::strtod("1.7976931348623158e308", nullptr), DBL_MAX);
}

// The value is value * 10 + digit per digit and one scaling, each rounded in extended
// precision, then rounded to double: not always the nearest double to the text.
TEST(DecimalText, FollowsTheExtendedAccumulation) {
    struct Case {
        const char* text;
        long double accumulated;
    };
    const std::vector<Case> cases = {
        {"56329.26562930", 5632926562930.0L / 1e8L},
        {"204.06816800", 20406816800.0L / 1e8L},
        {"-1116.423406", -(1116423406.0L / 1e6L)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const double expected = static_cast<double>(c.accumulated);
        EXPECT_EQ(exact(ParseDecimal(QString::fromLatin1(c.text), kDot)), exact(expected));
        EXPECT_NE(std::strtod(c.text, nullptr), expected);
    }

    // Past 2^64 every step rounds.
    const long double beyond64 = (2307413207671831467.0L * 10 + 7) * 10 + 5;
    EXPECT_EQ(exact(ParseDecimalOrZero(u"230741320767183146775", kDot)), exact(beyond64));
    EXPECT_NE(beyond64, std::strtold("230741320767183146775", nullptr));
}

TEST(DecimalText, OverflowWhileAccumulatingIsInvalid) {
    const QString ten4932 = "1" + QString(4932, u'0');
    EXPECT_GT(ParseDecimalOrZero(ten4932 + "e-10", kDot), 1e4921L);
    // Same value, but the digits alone pass the extended range.
    EXPECT_EQ(exact(ParseDecimalOrZero(ten4932 + "0e-11", kDot)), exact(0.0L));
}

// 10^4999 overflows, the quotient 10^-4900 does not.
// Characters beyond ASCII are no part of a number, in UTF-8 as in UTF-16, unless the
// separator is one.
TEST(DecimalText, ReadsCharactersBeyondAsciiAsTheirText) {
    const std::optional<double> invalid;
    expectParses({
        {"\uff11\uff12", invalid, 0.0L},  // full-width digits
        {"12\u00a0", invalid, 0.0L},
        {"\u3000"
         "5",
         invalid, 0.0L},
        {"\u30a4NF", invalid, 0.0L},
    });
    expectParses(
        {
            {"12\u066b5", 12.5, 12.5L},
            {"12.5", invalid, 0.0L},
            {"\u066b25E1", 2.5, 2.5L},
        },
        NumberFormat{QChar(0x066B), u','});
}

TEST(DecimalText, DivisionByAnOverflowingPowerStaysSound) {
    const QString text = "1" + QString(99, u'0') + "e-4999";
    const long double reference = std::strtold("1e-4900", nullptr);
    EXPECT_NEAR(static_cast<double>(ParseDecimalOrZero(text, kDot) / reference), 1.0, 1e-15);
}

TEST(DecimalText, ParsesWithTheCommaAsDecimalSeparator) {
    const std::optional<double> invalid;
    expectParses(
        {
            {"12,5", 12.5, 12.5L},
            {" ,5 ", 0.5, 0.5L},
            {"1,000", 1.0, 1.0L},
            {"2,5E-3", 0.0025, 25.0L / 1e4L},
            {"12.5", invalid, 0.0L},
            {"1.000", invalid, 0.0L},
        },
        NumberFormat{u',', u'.'});
}

TEST(PowerOfTen, IsTheNearestLongDouble) {
    for (int k = 0; k <= kMaxFinitePowerOfTen; ++k) {
        const std::string text = "1e" + std::to_string(k);
        ASSERT_EQ(exact(powerOfTen(k)), exact(std::strtold(text.c_str(), nullptr))) << text;
    }
    EXPECT_EQ(powerOfTen(kMaxFinitePowerOfTen + 1), kInf);
}

struct FormatCase {
    const char* what;
    long double value;
    QString general;
    QString fixed2;
    QString fixed1;
    QString grouped;
};

// The texts are written with "." and ","; `localized` maps them to other separators.
const std::vector<FormatCase>& formatCases() {
    static const std::vector<FormatCase> cases = {
        {"0", 0.0L, "0", "0.00", "0.0", "0"},
        {"-0", -0.0L, "0", "0.00", "0.0", "0"},
        {"-0.004", -0.004, "-0.004", "0.00", "0.0", "0"},
        {"0.00001", 0.00001, "1E-5", "0.00", "0.0", "0"},
        {"0.0001", 0.0001, "0.0001", "0.00", "0.0", "0"},
        {"0.005", 0.005, "0.005", "0.01", "0.0", "0"},
        {"0.05", 0.05, "0.05", "0.05", "0.1", "0"},
        {"0.125", 0.125, "0.125", "0.13", "0.1", "0"},
        {"0.25", 0.25, "0.25", "0.25", "0.3", "0"},
        {"0.1*3", 0.1 * 3, "0.3", "0.30", "0.3", "0"},
        // Widened from double or computed in extended, 2/3 gives the same texts.
        {"2/3 double", 2.0 / 3, "0.666666666666667", "0.67", "0.7", "1"},
        {"2/3 extended", 2.0L / 3, "0.666666666666667", "0.67", "0.7", "1"},
        {"2.5", 2.5, "2.5", "2.50", "2.5", "3"},
        {"-2.5", -2.5, "-2.5", "-2.50", "-2.5", "-3"},
        {"2.675", 2.675, "2.675", "2.67", "2.7", "3"},
        {"12.125", 12.125, "12.125", "12.13", "12.1", "12"},
        {"1200", 1200.0, "1200", "1200.00", "1200.0", "1,200"},
        {"1234567.5", 1234567.5, "1234567.5", "1234567.50", "1234567.5", "1,234,568"},
        {"-1234.5", -1234.5, "-1234.5", "-1234.50", "-1234.5", "-1,235"},
        {"1.5e-7", 1.5e-7, "1.5E-7", "0.00", "0.0", "0"},
        {"1e15", 1e15, "1E15", "1000000000000000.00", "1000000000000000.0",
         "1,000,000,000,000,000"},
        {"1.5e18", 1.5e18, "1.5E18", "1.5E18", "1.5E18", "1.5E18"},
        {"+inf", kInf, "INF", "INF", "INF", "INF"},
        {"-inf", -kInf, "-INF", "-INF", "-INF", "-INF"},
        {"nan", kNaN, "NAN", "NAN", "NAN", "NAN"},
        // Beyond the examples: carries, boundaries of the layouts, the extremes.
        {"999999999999999.5", 999999999999999.5L, "1E15", "999999999999999.50", "999999999999999.5",
         "1,000,000,000,000,000"},
        {"123456789012345", 123456789012345.0L, "123456789012345", "123456789012345.00",
         "123456789012345.0", "123,456,789,012,345"},
        {"10^18-1", 999999999999999999.0L, "1E18", "999999999999999999.00", "999999999999999999.0",
         "999,999,999,999,999,999"},
        {"1.234e20", 123456789012345678901.0L, "1.23456789012346E20", "1.23456789012345679E20",
         "1.23456789012345679E20", "1.23456789012346E20"},
        {"9.996", 9.996, "9.996", "10.00", "10.0", "10"},
        {"-0.5", -0.5, "-0.5", "-0.50", "-0.5", "-1"},
        {"-0.04", -0.04, "-0.04", "-0.04", "0.0", "0"},
        {"999.5", 999.5, "999.5", "999.50", "999.5", "1,000"},
        {"0.00099", 0.00099, "0.00099", "0.00", "0.0", "0"},
        {"0.000099", 0.000099, "9.9E-5", "0.00", "0.0", "0"},
        {"max", LDBL_MAX, "1.18973149535723E4932", "1.18973149535723177E4932",
         "1.18973149535723177E4932", "1.18973149535723E4932"},
        {"true min", std::numeric_limits<long double>::denorm_min(), "3.64519953188247E-4951",
         "0.00", "0.0", "0"},
    };
    return cases;
}

QString localized(const QString& text, const NumberFormat& format) {
    QString out;
    for (QChar c : text) {
        if (c == u'.')
            out += format.DecimalSeparator;
        else if (c == u',' && !format.ThousandSeparator.isNull())
            out += format.ThousandSeparator;
        else if (c != u',')
            out += c;
    }
    return out;
}

TEST(DecimalText, FormatsWithEverySeparatorSetting) {
    const std::vector<NumberFormat> formats = {
        {u'.', u','}, {u',', u'.'}, {u',', u' '}, {u'.', QChar(0)}};
    for (const NumberFormat& format : formats) {
        for (const FormatCase& c : formatCases()) {
            SCOPED_TRACE(testing::PrintToString(format) + " " + c.what);
            EXPECT_EQ(FormatDecimalGeneral(c.value, format), localized(c.general, format));
            EXPECT_EQ(FormatDecimalFixed(c.value, 2, format), localized(c.fixed2, format));
            EXPECT_EQ(FormatDecimalFixed(c.value, 1, format), localized(c.fixed1, format));
            EXPECT_EQ(FormatDecimalGrouped(c.value, format), localized(c.grouped, format));
        }
    }
}

TEST(DecimalText, FixedTakesZeroToEighteenDecimals) {
    struct Case {
        long double value;
        int decimals;
        QString expected;
    };
    const std::vector<Case> cases = {
        {1234567.5, 0, "1234568"},
        {-0.4, 0, "0"},
        {0.1, 18, "0.100000000000000006"},  // the 18 digits of the double 0.1
        {0.1L, 18, "0.100000000000000000"},
        {1e-18, 18, "0.000000000000000001"},
        {4e-19, 18, "0.000000000000000000"},
        {12.5, 5, "12.50000"},
        {1.5, 25, "1.500000000000000000"},  // clamped to 18
        {1.5, -1, "2"},                     // clamped to 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimalFixed(c.value, c.decimals, kDot), c.expected)
            << digitsOf(c.value) << " N=" << c.decimals;
}

// The formatters' short ways give exactly what the long way gives: on integers, on
// random values of every size and sign, and on values right at and around a tie
// between two texts, where the short way must hand over to the long one.
TEST(DecimalText, ShortWaysEqualTheLongWay) {
    std::vector<long double> values = {0.0L, -0.0L, 1.0L, -1.0L, 0.5L, 0.005L, -0.004L,
                                       999999999999999.0L, 1e15L, 1e16L - 1, 123456789.125L,
                                       // just below, at and between integers
                                       0.99999999999999999L, 2.5L, 3.5L, 1e15L - 0.5L,
                                       4503599627370495.5L, 9999999999999999.75L};
    std::mt19937_64 random(20261214);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-22, 20);
    for (int i = 0; i < 40000; ++i) {
        const long double magnitude = unit(random) * std::pow(10.0L, exponent(random));
        values.push_back(i % 2 ? magnitude : -magnitude);
        values.push_back(std::floor(magnitude));
        // Near the ties of one and two decimals: k + 0.5 units of the last digit.
        const long double units = std::floor(magnitude * 100) + 0.5L;
        for (long double nudge : {0.0L, 1e-17L, -1e-17L, 1e-4L, -1e-4L, 0.03L, -0.03L}) {
            values.push_back((units + nudge) / 100);
            values.push_back((units + nudge) / 10);
        }
        // Near the ties of the 15th significant digit, and next to powers of ten.
        const long double scale = std::pow(10.0L, 14 - std::floor(std::log10(magnitude)));
        const long double digits = std::floor(magnitude * scale) + 0.5L;
        for (long double nudge : {0.0L, 1e-6L, -1e-6L, 0.01L, -0.01L, 0.03L, -0.03L, 0.5L})
            values.push_back((digits + nudge) / scale);
        values.push_back(std::pow(10.0L, exponent(random)) * (1 + (i % 3 - 1) * 1e-16L));
    }
    // Doubles, which the fixed layout takes a way of its own for: ties and their
    // neighbours, the smallest and largest, and where its integers end.
    for (const double d : {0.125, 0.375, 2.5, 0.0625, 1.0 / 1024, 5e-324, 2.2250738585072014e-308,
                           1.7976931348623157e308, 9007199254740991.0, 9007199254740992.0, 1e14,
                           1e13 - 0.005, 99999999999999.995, 0.045, 1.005, 2.675}) {
        for (const double nearby : {d, std::nextafter(d, 0.0),
                                    std::nextafter(d, std::numeric_limits<double>::infinity())})
            values.push_back(nearby);
    }
    int differences = 0;
    for (const long double v : values) {
        for (int decimals : {0, 1, 2, 5, 15}) {
            const QStringView fast = formatDecimalFixedText(v, decimals, kDot).view();
            const DecimalText exactText = formatDecimalFixedTextExact(v, decimals, kDot);
            if (fast != exactText.view() && ++differences <= 5)
                ADD_FAILURE() << exact(v) << " fixed " << decimals << ": "
                              << fast.toString().toStdString()
                              << " != " << exactText.toString().toStdString();
        }
        const double d = static_cast<double>(v);
        for (int decimals : {0, 1, 2, 3, 4}) {
            const DecimalText fast = formatDecimalFixedText(d, decimals, kDot);
            const DecimalText exactText = formatDecimalFixedTextExact(d, decimals, kDot);
            if (fast.view() != exactText.view() && ++differences <= 5)
                ADD_FAILURE() << exact(d) << " fixed of a double " << decimals << ": "
                              << fast.toString().toStdString()
                              << " != " << exactText.toString().toStdString();
        }
        const DecimalText general = formatDecimalGeneralText(v, kDot);
        const DecimalText exactGeneral = formatDecimalGeneralTextExact(v, kDot);
        if (general.view() != exactGeneral.view() && ++differences <= 5)
            ADD_FAILURE() << exact(v) << " general: " << general.toString().toStdString()
                          << " != " << exactGeneral.toString().toStdString();
        // The value read back with the text is the parse's, bit for bit.
        const GeneralText readBack = formatDecimalGeneralReadBack(v, kDot);
        const std::optional<double> parsed = ParseDecimal(exactGeneral.view(), kDot);
        if ((readBack.text.view() != exactGeneral.view() ||
             exact(readBack.readBack) != exact(parsed)) &&
            ++differences <= 5)
            ADD_FAILURE() << exact(v) << " read back: " << exact(readBack.readBack)
                          << " != " << exact(parsed);
    }
    EXPECT_EQ(differences, 0);
}

// The calculation reads back what FormatDecimalGeneral wrote, in every layout.
TEST(DecimalText, StrictParseReadsFormattedTexts) {
    const std::vector<long double> values = {7650, 0.13L, -1234.5L, 1e15L, 2.0 / 3, -1.5e-7L};
    for (const NumberFormat& format : {NumberFormat{u'.', u','}, NumberFormat{u',', u'.'}}) {
        for (const long double v : values) {
            const QString text = FormatDecimalGeneral(v, format);
            EXPECT_EQ(FormatDecimalGeneral(ParseDecimal(text, format).value_or(kNaN), format), text)
                << digitsOf(v);
        }
    }
}

TEST(trimText, RemovesControlCharactersAndBlanksAtBothEnds) {
    struct Case {
        QString text;
        QString expected;
    };
    const std::vector<Case> cases = {
        {" \t12.5\r\n", "12.5"},
        {QString(QChar(0)) + "a b" + QChar(0x1F), "a b"},
        {"  \t ", ""},
        {"", ""},
        {"!x!", "!x!"},
        {QString(QChar(0x3000)) + "x" + QChar(0x3000),
         QString(QChar(0x3000)) + "x" + QChar(0x3000)},
        {QString(QChar(0xA0)) + "x ", QString(QChar(0xA0)) + "x"},
        {" a\tb ", "a\tb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trimText(c.text).toString(), c.expected);
    }
}

TEST(NumberFormat, ComesFromTheLocaleSymbols) {
    EXPECT_EQ(numberFormatFromLocale(QLocale(QStringLiteral("de_DE"))), (NumberFormat{u',', u'.'}));
    EXPECT_EQ(numberFormatFromLocale(QLocale::c()), (NumberFormat{u'.', u','}));
    EXPECT_EQ(numberFormatFromLocale(QLocale(QStringLiteral("ja_JP"))), (NumberFormat{u'.', u','}));

    struct Case {
        QString decimal;
        QString group;
        NumberFormat expected;
    };
    const std::vector<Case> cases = {
        {",", "", {u',', QChar(0)}},  // no grouping
        {"", ",", {u'.', u','}},      // unreadable decimal symbol
        {"", "", {u'.', QChar(0)}},
        {"ab", "xy", {u'a', u'x'}},    // two characters: the first one
        {"abc", "xyz", {u'.', u','}},  // longer: the defaults
        {QString(QChar(0x66B)), QString(QChar(0x202F)), {QChar(0x66B), QChar(0x202F)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberFormatFromSymbols(c.decimal, c.group), c.expected)
            << c.decimal.toStdString() << " / " << c.group.toStdString();
}

// A locale's settings reach every parse and format that is given them.
TEST(DecimalText, ALocalesSettingsDecideEveryCall) {
    const NumberFormat german = numberFormatFromLocale(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(exact(ParseDecimal(u"1,5", german)), exact(1.5));
    EXPECT_EQ(FormatDecimalGrouped(1234567, german), "1.234.567");
    const NumberFormat c = numberFormatFromLocale(QLocale::c());
    EXPECT_EQ(exact(ParseDecimal(u"1,5", c)), exact(std::nullopt));
    EXPECT_EQ(FormatDecimalFixed(1.5, 1, c), "1.5");
}

TEST(DecimalDigits, FastPathCoversEverydayValues) {
    const std::vector<long double> values = {7650,    0.125L,  2.0 / 3, 1234567.5L, 0.01L,
                                             86.25,   1e15L,   1.5e18L, 3e38L,      1e-20L,
                                             0.0025L, 1.5e-7L, 300,     1,          0.1 * 3};
    for (const long double v : values)
        EXPECT_TRUE(toDecimalDigitsFast(v).has_value()) << digitsOf(v);
}

void expectSameDigits(long double v, int& fastCount) {
    const DecimalDigits printed = toDecimalDigitsPrinted(v);
    if (const std::optional<DecimalDigits> fast = toDecimalDigitsFast(v)) {
        ++fastCount;
        ASSERT_EQ(*fast, printed) << digitsOf(v);
    }
    ASSERT_EQ(toDecimalDigits(v), printed) << digitsOf(v);
}

TEST(DecimalDigits, FastPathMatchesThePrintedDigits) {
    std::mt19937_64 rng(20240601);
    int fastCount = 0;
    int total = 0;
    auto check = [&](long double v) {
        ++total;
        expectSameDigits(v, fastCount);
    };

    // Random significands over a range of binary exponents a little wider than the
    // fast path's.
    std::uniform_int_distribution<int> exponents(-100, 140);
    for (int i = 0; i < 60000 && !HasFatalFailure(); ++i) {
        const std::uint64_t significand = rng() | (std::uint64_t{1} << 63);
        check(std::ldexp(static_cast<long double>(significand), exponents(rng) - 63));
    }
    // Doubles, widened: their low 11 significand bits are zero.
    std::uniform_real_distribution<double> decades(-25.0, 40.0);
    for (int i = 0; i < 20000 && !HasFatalFailure(); ++i)
        check(std::pow(10.0, decades(rng)));
    // Ties at the 18th digit: 19 significant digits ending in 5, as an integer part
    // plus an odd number of 2^-k, as 2^-k fractions, and as 20-digit integers "...50".
    for (int i = 0; i < 10000 && !HasFatalFailure(); ++i) {
        const int k = 1 + static_cast<int>(rng() % 18);
        const std::uint64_t low = kPowersOfTen64[18 - k];
        const std::uint64_t integer = low + rng() % (9 * low);
        const std::uint64_t odd = (rng() % (std::uint64_t{1} << k)) | 1;
        check(static_cast<long double>(integer) + std::ldexp(static_cast<long double>(odd), -k));
        const int zeros = static_cast<int>(rng() % 6);
        const std::uint64_t scale = std::uint64_t{1} << (19 + zeros);
        const std::uint64_t first = scale / kPowersOfTen64[zeros + 1] + 1;
        const std::uint64_t numerator =
            (first + rng() % (scale / kPowersOfTen64[zeros] - first)) | 1;
        check(std::ldexp(static_cast<long double>(numerator), -(19 + zeros)));
        const std::uint64_t tie = (kPowersOfTen64[17] + rng() % (2 * kPowersOfTen64[17])) * 10 + 5;
        check(static_cast<long double>(tie) * 10);
    }
    // Powers of ten and their neighbours, where the decimal exponent changes.
    for (int k = -30; k <= 40 && !HasFatalFailure(); ++k) {
        const long double p = std::pow(10.0L, k);
        for (long double v : {p, std::nextafter(p, 0.0L), std::nextafter(p, kInf)})
            check(v);
    }
    EXPECT_GT(fastCount, total / 2);
}

}  // namespace
}  // namespace decimal
