#include "dividend_tax.h"

#include <array>

#include "decimal/text_trim.h"

namespace holdings {

namespace {

constexpr std::int64_t kLargestRate = 100 * TaxRate::kScale;
constexpr int kFractionDigits = 6;
constexpr char32_t kEndOfText = 0xFFFFFFFF;

// The part of a payment times a rate that is whole yen: floor(payment x millionths /
// 10^8). The payment is parted at 10^8 yen, so that each product fits 64 bits (below 10^7
// x 10^8 and 10^8 x 10^8): (high x 10^8 + low) x r / 10^8 = high x r + low x r / 10^8.
std::int64_t percentOf(std::int64_t payment, TaxRate rate) {
    constexpr std::int64_t kDivisor = 100 * TaxRate::kScale;
    const std::int64_t high = payment / kDivisor;
    const std::int64_t low = payment % kDivisor;
    return high * rate.millionths + low * rate.millionths / kDivisor;
}

// A letter of "NISA" as ASCII in upper case: ASCII letters of either case and their
// full-width forms (U+FF21.., U+FF41..) alike; 0 for any other character.
char16_t nisaLetter(char32_t c) {
    if (c >= U'Ａ' && c <= U'Ｚ')
        c = c - U'Ａ' + U'A';
    else if (c >= U'ａ' && c <= U'ｚ')
        c = c - U'ａ' + U'a';
    if (c >= U'a' && c <= U'z')
        c = c - U'a' + U'A';
    return c == U'N' || c == U'I' || c == U'S' || c == U'A' ? static_cast<char16_t>(c) : 0;
}

// Whether the characters, handed over by next() until it gives kEndOfText, hold N, I, S,
// A in a row.
template <typename Next>
bool holdsNisa(Next&& next) {
    static constexpr std::array<char16_t, 4> kNisa = {u'N', u'I', u'S', u'A'};
    std::size_t matched = 0;
    for (char32_t c = next(); c != kEndOfText; c = next()) {
        const char16_t letter = nisaLetter(c);
        if (letter == kNisa[matched])
            ++matched;
        else
            matched = letter == kNisa[0] ? 1 : 0;  // no letter of NISA repeats its start
        if (matched == kNisa.size())
            return true;
    }
    return false;
}

}  // namespace

std::optional<TaxRate> parseTaxRate(QStringView text) {
    const QStringView trimmed = decimal::trimText(text);
    std::int64_t value = 0;
    int digits = 0;
    int fractionDigits = -1;  // none before the point
    for (const QChar c : trimmed) {
        if (c == u'.' && fractionDigits < 0 && digits > 0) {
            fractionDigits = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (fractionDigits >= 0 && ++fractionDigits > kFractionDigits)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        ++digits;
        if (value > kLargestRate)
            return std::nullopt;
    }
    if (digits == 0 || fractionDigits == 0)
        return std::nullopt;
    for (int i = std::max(fractionDigits, 0); i < kFractionDigits; ++i)
        value *= 10;
    if (value > kLargestRate)
        return std::nullopt;
    return TaxRate{value};
}

bool isTaxFreeAccount(QStringView account) {
    const char16_t* p = account.utf16();
    const char16_t* const end = p + account.size();
    return holdsNisa([&]() -> char32_t { return p < end ? *p++ : kEndOfText; });
}

bool isTaxFreeAccount(std::string_view utf8) {
    // The letters are ASCII or three bytes EF BC A1.. / EF BD 81..; a byte of any other
    // character is none of them.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = p + utf8.size();
    return holdsNisa([&]() -> char32_t {
        if (p == end)
            return kEndOfText;
        if (*p == 0xEF && end - p >= 3 && (p[1] == 0xBC || p[1] == 0xBD)) {
            const char32_t c = U'\uFF00' + ((p[1] & 0x03) << 6 | (p[2] & 0x3F));
            p += 3;
            return c;
        }
        return *p++;
    });
}

std::int64_t taxOf(std::int64_t payment, const TaxRates& rates) {
    return percentOf(payment, rates.income) + percentOf(payment, rates.resident);
}

}  // namespace holdings
