#include "power_of_ten.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace decimal {

namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "decimal text needs the x87 80-bit extended format");

// powl() is not correctly rounded for every k, so the larger powers come from the
// exact integer 5^k: its leading 64 bits, rounded, scaled by 2^k.
std::vector<long double> buildLargePowers() {
    std::vector<long double> powers(kMaxFinitePowerOfTen + 1, 0.0L);
    std::vector<std::uint32_t> five{1};  // 5^k, least significant word first
    auto bit = [&five](int i) { return (five[i / 32] >> (i % 32)) & 1U; };
    for (int k = 1; k <= kMaxFinitePowerOfTen; ++k) {
        std::uint64_t carry = 0;
        for (std::uint32_t& word : five) {
            const std::uint64_t product = std::uint64_t{word} * 5U + carry;
            word = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0)
            five.push_back(static_cast<std::uint32_t>(carry));
        if (k <= kMaxExactPowerOfTen)
            continue;

        const int length = static_cast<int>(five.size() - 1) * 32 + std::bit_width(five.back());
        std::uint64_t top = 0;
        for (int i = length - 1; i >= length - 64; --i)
            top = (top << 1) | bit(i);
        int shift = length - 64;
        // 5^k is odd and at least 66 bits long here, so some bit below the round bit
        // is set: never a tie, and a set round bit means rounding up.
        if (bit(length - 65) != 0) {
            if (++top == 0) {
                top = std::uint64_t{1} << 63;
                ++shift;
            }
        }
        powers[k] = std::ldexp(static_cast<long double>(top), shift + k);
    }
    return powers;
}

}  // namespace

long double largePowerOfTen(std::int64_t k) {
    if (k > kMaxFinitePowerOfTen)
        return std::numeric_limits<long double>::infinity();
    static const std::vector<long double> largePowers = buildLargePowers();
    return largePowers[k];
}

long double divideByLargePowerOfTen(long double value, std::int64_t n) {
    while (n > kMaxFinitePowerOfTen && value != 0.0L) {
        // The first step leaves exactly kMaxFinitePowerOfTen for the last division
        // when it can, so the intermediate stays as large as possible.
        const std::int64_t step =
            std::min<std::int64_t>(n - kMaxFinitePowerOfTen, kMaxFinitePowerOfTen);
        value /= powerOfTen(step);
        n -= step;
    }
    return value / powerOfTen(n);
}

}  // namespace decimal
