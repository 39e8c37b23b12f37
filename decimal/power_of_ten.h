#pragma once

#include <array>
#include <cstdint>

// Powers of ten in the 80-bit extended format, for scaling decimal mantissas.
namespace decimal {

// The largest k for which 10^k is finite in the extended format.
inline constexpr int kMaxFinitePowerOfTen = 4932;

// 5^27 < 2^64, so every power up to 10^27 = 5^27 * 2^27 is exact.
inline constexpr int kMaxExactPowerOfTen = 27;

inline constexpr std::array<long double, kMaxExactPowerOfTen + 1> kExactPowersOfTen = [] {
    std::array<long double, kMaxExactPowerOfTen + 1> powers{};
    long double p = 1.0L;
    for (long double& entry : powers) {
        entry = p;
        p *= 10.0L;
    }
    return powers;
}();

// powerOfTen() and divideByPowerOfTen() beyond the exact powers.
long double largePowerOfTen(std::int64_t k);
long double divideByLargePowerOfTen(long double value, std::int64_t n);

// REQUIRES: k >= 0.
// Returns the long double nearest to 10^k: exact for k <= 27, correctly rounded above
// that, +infinity for k > kMaxFinitePowerOfTen. The first call with k > 27 builds a
// table of about 80 KB, once per process (thread-safe).
inline long double powerOfTen(std::int64_t k) {
    return k <= kMaxExactPowerOfTen ? kExactPowersOfTen[k] : largePowerOfTen(k);
}

// REQUIRES: n >= 0.
// value / 10^n as one extended division when 10^n is finite. For larger n, 10^n
// would be infinite and the quotient a false zero, so the division is done in steps
// that keep the divisor finite; such quotients are rounded more than once.
inline long double divideByPowerOfTen(long double value, std::int64_t n) {
    return n <= kMaxExactPowerOfTen ? value / kExactPowersOfTen[n]
                                    : divideByLargePowerOfTen(value, n);
}

// value x 10^k, as the parses scale the mantissa they read: one multiplication by
// powerOfTen(k) for k >= 0, divideByPowerOfTen(value, -k) below that.
inline long double scaleByPowerOfTen(long double value, std::int64_t k) {
    return k >= 0 ? value * powerOfTen(k) : divideByPowerOfTen(value, -k);
}

}  // namespace decimal
