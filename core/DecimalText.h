#pragma once
// Integers as decimal text for the writers that put out one or two numbers per plotted point (pen
// commands to a cutter, plot text). The text is exactly std::to_chars's; what differs is the cost.
// A point's coordinates change their number of digits all the time, so the common case (up to
// eight digits) gathers the digits in one word without a branch per digit and stores it at once.

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace DecimalText {

// The bytes past the text's start that PutDecimal may write, whatever the number's length.
constexpr size_t kRoom = 21;

namespace Detail {

inline constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                      "8081828384858687888990919293949596979899";

// The two digit characters of value (below 100), the first in the lowest byte.
inline uint64_t DigitPair(uint32_t value)
{
    uint16_t pair;
    std::memcpy(&pair, kDigitPairs + value * 2, 2);
    return pair;
}

} // namespace Detail

// The decimal text of value at out (kRoom bytes must be writable there); returns the end.
inline char* PutDecimal(char* out, int64_t value)
{
    const uint64_t magnitude = value < 0 ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (std::endian::native != std::endian::little || magnitude >= 100000000u)
        return std::to_chars(out, out + kRoom, value).ptr;
    static constexpr uint32_t kPowers[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    *out = '-';
    out += value < 0 ? 1 : 0;
    const uint32_t small = static_cast<uint32_t>(magnitude);
    // Digits from the bit length, corrected by one comparison (0 counts as one digit).
    const uint32_t guess = static_cast<uint32_t>((32 - std::countl_zero(small | 1u)) * 1233) >> 12;
    const uint32_t length = guess + ((small | 1u) >= kPowers[guess] ? 1u : 0u);
    const uint32_t upper = small / 10000u;
    const uint32_t lower = small % 10000u;
    const uint64_t word = Detail::DigitPair(upper / 100u) | Detail::DigitPair(upper % 100u) << 16 |
                          Detail::DigitPair(lower / 100u) << 32 | Detail::DigitPair(lower % 100u) << 48;
    const uint64_t digits = word >> ((8 - length) * 8);
    std::memcpy(out, &digits, 8);
    return out + length;
}

} // namespace DecimalText
