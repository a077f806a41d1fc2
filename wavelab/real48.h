// The 6-byte real of PARAM.TAB: byte 0 the exponent biased by 129 (0 means the value 0), bytes
// 1..5 a 39-bit mantissa least significant byte first, the sign in bit 7 of byte 5, and an
// implied leading 1: value = (1 + mantissa / 2^39) * 2^(exponent - 129).
//
// Every such real is exactly a double (40 significant bits < 53). A double is rounded to the
// nearest 39-bit mantissa (ties to even); one that does not fit the exponent range is refused
// with its reason instead of being written as some other number.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace wavelab {

using Real48 = std::array<std::uint8_t, 6>;

enum class Real48Error {
  None,
  TooLarge,   // |v| at or beyond 2^127 after rounding: exponent byte would pass 255
  TooSmall,   // 0 < |v| < 2^-128: below the smallest exponent, and the format has no denormals
  NotFinite,  // infinity or NaN
};

// Largest and smallest magnitudes the format holds: (2 - 2^-39) * 2^126 and 2^-128.
inline constexpr double kReal48Max = 0x1.fffffffffep126;
inline constexpr double kReal48MinPositive = 0x1p-128;

double decodeReal48(std::span<const std::uint8_t, 6> bytes);
// Writes `out` only when the value fits (returns None).
Real48Error encodeReal48(double value, std::span<std::uint8_t, 6> out);
// The value as a 6-byte real holds it (a value that does not fit comes back unchanged). The
// parameter table keeps its reals this way, so that 2.4576 s is 24,576 samples as it always was
// (the double nearest 2.4576 gives 24,575.99...) and a written table reads back exactly.
double roundToReal48(double value);

}  // namespace wavelab
