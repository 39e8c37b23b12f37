/*
 * Checks the dividend tax rules in three steps: reading a rate from text, taking the tax of a
 * payment, and telling tax-free accounts by name. Rates are held as whole millionths of a percent,
 * so the tax can be computed in integers and compared exactly. The expected values sit at the
 * edges, where a rounding or an overflow would change the result.
 */
#include "holdings/dividend_tax.h"

#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <vector>

namespace holdings {
namespace {

TEST(DividendTax, RatesAreReadAsExactDecimalsInPercent) {
    struct Case {
        const char* text;
        // No value means the text must be refused. Otherwise 15.315 percent is 15.315 * 1,000,000
        // = 15,315,000.
        std::optional<std::int64_t> millionths;
    };
    // One millionth is the finest step: a seventh decimal is refused, not rounded. 100 is the
    // largest rate allowed, and digits are needed on both sides of a point.
    const std::vector<Case> cases = {
        {"15.315", 15'315'000},
        {"5", 5'000'000},
        {"0", 0},
        {" 20.42 ", 20'420'000},
        {"100", 100'000'000},
        {"0.000001", 1},
        {"007.5", 7'500'000},
        {"100.000001", std::nullopt},
        {"101", std::nullopt},
        {"15,315", std::nullopt},  // a decimal comma, whatever the regional settings
        {"0.0000001", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"1e1", std::nullopt},
        {"5.", std::nullopt},
        {".5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"", std::nullopt},
        {"１５", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<TaxRate> rate = parseTaxRate(QString::fromUtf8(c.text));
        EXPECT_EQ(rate.has_value(), c.millionths.has_value()) << c.text;
        if (rate && c.millionths) {
            EXPECT_EQ(rate->millionths, *c.millionths) << c.text;
        }
    }
}

// Each tax is truncated to the yen on its own, exactly.
TEST(DividendTax, TheTaxOfAPaymentAtTheEdgesOfTruncation) {
    const TaxRates rates;  // 15.315 % and 5 %
    struct Case {
        std::int64_t payment;
        std::int64_t tax;
    };
    // Adding the two taxes before truncating would give 3 for a payment of 19, as 2.90985 + 0.95
    // is 3.85985; the expected tax is 2. In the last case the payment times the rate in millionths
    // is about 1.5e22, more than 64 bits hold.
    const std::vector<Case> cases = {
        {0, 0},
        {1, 0},
        {6, 0},   // 0.9189 + 0.3
        {7, 1},   // 1.07205 + 0.35
        {19, 2},  // 2.90985 + 0.95
        {20, 4},  // 3.063 + 1
        {19'999, 3062 + 999},
        {20'000, 3063 + 1000},
        {20'001, 3063 + 1000},
        {100'000, 15'315 + 5000},
        {999'999'999'999'999, 153'149'999'999'999 + 49'999'999'999'999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(taxOf(c.payment, rates), c.tax) << c.payment;
    // Every payment up to 200,000 yen against the rates' own integer fractions,
    // 15315 / 100000 and 5 / 100.
    for (std::int64_t p = 0; p <= 200'000; ++p) {
        if (taxOf(p, rates) != p * 15315 / 100000 + p * 5 / 100) {
            ADD_FAILURE() << "the tax of " << p << " yen: " << taxOf(p, rates);
            // Stops at the first difference, so a wrong formula does not report up to 200,000
            // failures.
            break;
        }
    }
    EXPECT_EQ(taxOf(20'000, {TaxRate{20'315'000}, TaxRate{0}}), 4063);
    EXPECT_EQ(taxOf(1'000'000, {TaxRate{1}, TaxRate{1}}), 0);  // 0.01 yen each
    // One millionth of a percent is 1 / 100,000,000, so this is the smallest payment that yields a
    // whole yen at that rate.
    EXPECT_EQ(taxOf(100'000'000, {TaxRate{1}, TaxRate{0}}), 1);
}

TEST(DividendTax, ANisaAccountInAnySpellingIsTaxFree) {
    struct Case {
        const char16_t* account;
        bool taxFree;
    };
    // The four letters may stand anywhere in the name, in either case and width, but must be
    // adjacent. NNISA checks that the search resumes at the second N after the first one fails to
    // match.
    const std::vector<Case> cases = {
        {u"NISA", true},     {u"nisa", true},   {u"Nisa", true},   {u"ＮＩＳＡ", true},
        {u"ｎｉｓａ", true}, {u"ＮiＳa", true}, {u"旧NISA", true}, {u"NISAつみたて", true},
        {u"NISA成長", true}, {u"NNISA", true},  {u"", false},      {u"特定", false},
        {u"一般", false},    {u"NIS A", false}, {u"NISx", false},  {u"ＮＩＳ", false},
        {u"ニーサ", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.account);
        EXPECT_EQ(isTaxFreeAccount(text), c.taxFree) << text.toStdString();
        const QByteArray utf8 = text.toUtf8();
        // The UTF-8 overload has to agree with the QString one, although a full-width letter takes
        // three bytes there.
        EXPECT_EQ(isTaxFreeAccount(std::string_view(utf8.constData(), utf8.size())), c.taxFree)
            << text.toStdString() << " in UTF-8";
    }
}

}  // namespace
}  // namespace holdings
