#include "decimal_digits.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace decimal {

namespace {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the fast path reads the x87 80-bit extended format");

__extension__ using Uint128 = unsigned __int128;

constexpr int kMaxWidePower = 38;

constexpr std::array<Uint128, kMaxWidePower + 1> kPowersOfTen128 = [] {
    std::array<Uint128, kMaxWidePower + 1> powers{};
    Uint128 p = 1;
    for (Uint128& entry : powers) {
        entry = p;
        p *= 10;
    }
    return powers;
}();

constexpr std::uint64_t kMinSignificand = kPowersOfTen64[kSignificantDigits - 1];
constexpr std::uint64_t kSignificandLimit = kPowersOfTen64[kSignificantDigits];

// The part of the scaled magnitude below its integer part, relative to one half.
enum class Tail { kZero, kBelowHalf, kHalf, kAboveHalf };

Tail tailFromBits(bool roundBit, bool stickyBits) {
    if (roundBit)
        return stickyBits ? Tail::kAboveHalf : Tail::kHalf;
    return stickyBits ? Tail::kBelowHalf : Tail::kZero;
}

// A 192-bit integer, least significant word first.
using Words192 = std::array<std::uint64_t, 3>;

Words192 multiply(std::uint64_t a, Uint128 b) {
    const Uint128 low = Uint128{a} * static_cast<std::uint64_t>(b);
    const Uint128 high = Uint128{a} * static_cast<std::uint64_t>(b >> 64);
    const Uint128 middle = (low >> 64) + static_cast<std::uint64_t>(high);
    return {static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(middle),
            static_cast<std::uint64_t>(high >> 64) + static_cast<std::uint64_t>(middle >> 64)};
}

// The 64 bits of w starting at bit `from`.
std::uint64_t bitsFrom(const Words192& w, int from) {
    const int word = from / 64;
    const int shift = from % 64;
    std::uint64_t bits = word < 3 ? w[word] >> shift : 0;
    if (shift != 0 && word + 1 < 3)
        bits |= w[word + 1] << (64 - shift);
    return bits;
}

bool bitAt(const Words192& w, int i) {
    return ((w[i / 64] >> (i % 64)) & 1U) != 0;
}

bool anyBitBelow(const Words192& w, int i) {
    for (int word = 0; word < i / 64; ++word)
        if (w[word] != 0)
            return true;
    const int shift = i % 64;
    return shift != 0 && (w[i / 64] & ((std::uint64_t{1} << shift) - 1)) != 0;
}

// q + tail is the magnitude scaled so that q has 18 or 19 digits, the 18 of them
// belonging to the decimal exponent `exponent`; rounds it to 18 digits, ties to even.
DecimalDigits roundToSignificant(std::uint64_t q, Tail tail, int exponent) {
    if (q >= kSignificandLimit) {
        const unsigned dropped = static_cast<unsigned>(q % 10);
        q /= 10;
        ++exponent;
        if (dropped > 5 || (dropped == 5 && tail != Tail::kZero))
            tail = Tail::kAboveHalf;
        else if (dropped == 5)
            tail = Tail::kHalf;
        else if (dropped > 0 || tail != Tail::kZero)
            tail = Tail::kBelowHalf;
    }
    if (tail == Tail::kAboveHalf || (tail == Tail::kHalf && (q & 1U) != 0))
        ++q;
    if (q == kSignificandLimit) {
        q = kMinSignificand;
        ++exponent;
    }
    return {q, exponent};
}

}  // namespace

std::optional<DecimalDigits> toDecimalDigitsFast(long double magnitude) {
    // The x87 format: a 64-bit significand with an explicit leading bit, then the sign
    // and a 15-bit biased exponent.
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &magnitude, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&magnitude) + 8,
                sizeof signAndExponent);
    const int biased = signAndExponent & 0x7FFF;
    if (biased == 0 || biased == 0x7FFF || (significand >> 63) == 0)
        return std::nullopt;

    // magnitude = significand * 2^binaryExponent, in [2^log2Floor, 2^(log2Floor + 1)).
    const int binaryExponent = biased - 16383 - 63;
    const int log2Floor = binaryExponent + 63;
    // Beyond these bounds the shifted significand (from 2^128 on) or, as checked below,
    // the power 10^scale (below about 10^-21) would not fit in 128 bits.
    if (log2Floor < -80 || log2Floor > 127)
        return std::nullopt;

    // floor(log2Floor * log10(2)) + 1: the decimal exponent, or one less than it.
    const int exponent = ((log2Floor * 78913) >> 18) + 1;
    const int scale = kSignificantDigits - exponent;
    if (scale > kMaxWidePower)
        return std::nullopt;

    // q + tail = magnitude * 10^scale, which lies in [10^17, 10^19).
    std::uint64_t q = 0;
    Tail tail = Tail::kZero;
    if (scale >= 0) {
        // A scale of 0 or more means a magnitude below 10^18 < 2^60, so the binary
        // exponent is negative and the product has fraction bits to shift out.
        const Words192 scaled = multiply(significand, kPowersOfTen128[scale]);
        const int shift = -binaryExponent;
        q = bitsFrom(scaled, shift);
        tail = tailFromBits(bitAt(scaled, shift - 1), anyBitBelow(scaled, shift - 1));
    } else {
        Uint128 numerator = significand;
        Uint128 denominator = kPowersOfTen128[-scale];
        if (binaryExponent >= 0)
            numerator <<= binaryExponent;
        else
            denominator <<= -binaryExponent;
        q = static_cast<std::uint64_t>(numerator / denominator);
        const Uint128 remainder = numerator % denominator;
        const Uint128 rest = denominator - remainder;
        if (remainder != 0)
            tail = remainder < rest    ? Tail::kBelowHalf
                   : remainder == rest ? Tail::kHalf
                                       : Tail::kAboveHalf;
    }
    return roundToSignificant(q, tail, exponent);
}

DecimalDigits toDecimalDigitsPrinted(long double magnitude) {
    // "d.ddddddddddddddddde+x": 18 significant digits, then the exponent of d1. The
    // radix character follows the C library's locale and may take several bytes, so
    // the digits are picked out rather than read at fixed places.
    char text[64];
    std::snprintf(text, sizeof text, "%.*Le", kSignificantDigits - 1, magnitude);
    const char* p = text;
    std::uint64_t significand = 0;
    for (; *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            significand = significand * 10 + static_cast<std::uint64_t>(*p - '0');
    const bool negative = *++p == '-';
    int exponent = 0;
    for (++p; *p != '\0'; ++p)
        exponent = exponent * 10 + (*p - '0');
    return {significand, (negative ? -exponent : exponent) + 1};
}

DecimalDigits toDecimalDigits(long double magnitude) {
    if (const std::optional<DecimalDigits> fast = toDecimalDigitsFast(magnitude))
        return *fast;
    return toDecimalDigitsPrinted(magnitude);
}

}  // namespace decimal
