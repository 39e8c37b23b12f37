#pragma once

#include <QStringView>
#include <cstdint>
#include <optional>
#include <string_view>

// The tax on a dividend payment: income tax and resident tax, each a percentage of the
// payment truncated to the yen, none in a tax-free account. Worked out in exact
// integers, so that no rate is ever off by the rounding of binary fractions.
namespace holdings {

// A rate in percent, exactly: its value times 10^6, so 15.315 % is 15'315'000.
struct TaxRate {
    static constexpr std::int64_t kScale = 1'000'000;
    std::int64_t millionths = 0;

    friend bool operator==(const TaxRate&, const TaxRate&) = default;
};

// A rate as the settings file holds it: a decimal text in percent with "." before its
// fraction whatever the regional settings, at most six fraction digits, from 0 to 100,
// blanks around it allowed ("15.315", "5", "0"). Nothing for any other text: a sign, a
// comma, an exponent, a text of no digits, a rate above 100.
std::optional<TaxRate> parseTaxRate(QStringView text);

struct TaxRates {
    TaxRate income{15'315'000};   // 所得税, with the reconstruction tax
    TaxRate resident{5'000'000};  // 住民税

    friend bool operator==(const TaxRates&, const TaxRates&) = default;
};

// Whether a holding in the account named by `account` (kColAccount) pays no tax: the
// text holds "NISA", its letters ASCII or full-width, each in either case. Any other
// account, an empty one included, is taxed. The same for UTF-8 text.
bool isTaxFreeAccount(QStringView account);
bool isTaxFreeAccount(std::string_view utf8);

// The tax of a payment of `payment` yen (0 <= payment < 10^15): floor(payment x income /
// 100) + floor(payment x resident / 100).
std::int64_t taxOf(std::int64_t payment, const TaxRates& rates);

}  // namespace holdings
