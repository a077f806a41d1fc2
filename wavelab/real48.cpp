#include "wavelab/real48.h"

#include <cmath>

namespace wavelab {

namespace {
constexpr std::uint64_t kImpliedOne = std::uint64_t{1} << 39;
constexpr int kBias = 129;
}  // namespace

double decodeReal48(std::span<const std::uint8_t, 6> bytes) {
  const int exponent = bytes[0];
  if (exponent == 0) return 0.0;  // whatever the other bytes hold
  std::uint64_t mantissa = 0;
  for (int i = 5; i >= 1; --i) mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(i)];
  const bool negative = (mantissa & kImpliedOne) != 0;  // bit 7 of byte 5
  mantissa = (mantissa & (kImpliedOne - 1)) | kImpliedOne;
  const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - kBias - 39);
  return negative ? -magnitude : magnitude;
}

Real48Error encodeReal48(double value, std::span<std::uint8_t, 6> out) {
  if (!std::isfinite(value)) return Real48Error::NotFinite;
  if (value == 0.0) {  // also -0.0: the format has a single zero
    for (auto& b : out) b = 0;
    return Real48Error::None;
  }
  int e = 0;
  const double fraction = std::frexp(std::fabs(value), &e);  // |value| = fraction * 2^e, fraction in [0.5, 1)
  // 40 significant bits, rounded to nearest (ties to even, the default rounding mode).
  auto mantissa = static_cast<std::uint64_t>(std::nearbyint(std::ldexp(fraction, 40)));
  int exponent = e - 1 + kBias;          // fraction * 2 is in [1, 2)
  if (mantissa == (kImpliedOne << 1)) {  // rounding carried into the next power of two
    mantissa = kImpliedOne;
    ++exponent;
  }
  if (exponent > 255) return Real48Error::TooLarge;
  if (exponent < 1) return Real48Error::TooSmall;
  mantissa &= kImpliedOne - 1;
  if (value < 0) mantissa |= kImpliedOne;
  out[0] = static_cast<std::uint8_t>(exponent);
  for (std::size_t i = 1; i <= 5; ++i) {
    out[i] = static_cast<std::uint8_t>(mantissa);
    mantissa >>= 8;
  }
  return Real48Error::None;
}

double roundToReal48(double value) {
  Real48 bytes{};
  return encodeReal48(value, bytes) == Real48Error::None ? decodeReal48(bytes) : value;
}

}  // namespace wavelab
