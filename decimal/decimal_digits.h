#pragma once

#include <array>
#include <cstdint>
#include <optional>

// The first step of formatting a number: its magnitude as 18 significant decimal digits.
namespace decimal {

inline constexpr int kSignificantDigits = 18;

// 10^0 .. 10^19, every power of ten that fits in 64 bits.
inline constexpr std::array<std::uint64_t, 20> kPowersOfTen64 = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t& entry : powers) {
        entry = p;
        p *= 10;
    }
    return powers;
}();

// The magnitude 0.d1d2...d18 x 10^exponent: significand holds d1..d18 as an integer
// in [10^17, 10^18), so d1 is never 0.
struct DecimalDigits {
    std::uint64_t significand = 0;
    int exponent = 0;

    friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// REQUIRES: magnitude is finite and greater than 0.
// The magnitude rounded to 18 significant digits, to nearest with ties to even, from
// its exact binary value. Uses toDecimalDigitsFast() where it applies, else
// toDecimalDigitsPrinted().
DecimalDigits toDecimalDigits(long double magnitude);

// REQUIRES: as toDecimalDigits().
// The same digits from integer arithmetic on the significand and binary exponent, for
// normal magnitudes from about 10^-21 up to 2^128; nullopt outside that range.
std::optional<DecimalDigits> toDecimalDigitsFast(long double magnitude);

// REQUIRES: as toDecimalDigits().
// The same digits read back from the C library's "%.17Le" conversion, which is exact
// for every magnitude but several times slower.
DecimalDigits toDecimalDigitsPrinted(long double magnitude);

}  // namespace decimal
