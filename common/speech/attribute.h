// The attribute byte of a description entry: length code in bits 7-5, sign of the pitch-period
// increment in bit 4 (1 = negative), increment code in bits 3-0. Decoding for the assembly and
// the editor's picture, encoding for every place a typed number becomes a code.
#pragma once

#include <array>
#include <cstdint>

namespace speech {

inline constexpr std::uint8_t kLengthBits = 0xE0;
inline constexpr std::uint8_t kIncrementSignBit = 0x10;
inline constexpr std::uint8_t kIncrementCodeBits = 0x0F;
inline constexpr int kSamplesPerUnit = 128;  // one length unit

// Length code 0..7 -> units of 128 samples.
inline constexpr std::array<int, 8> kLengthUnits = {1, 2, 3, 4, 5, 7, 9, 12};
// Increment code 0..15 -> magnitude in samples of pitch period: 0..7 as the code, then odd steps.
inline constexpr std::array<int, 16> kIncrementMagnitude = {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 15, 17, 19, 21, 23};

constexpr int lengthCodeOf(std::uint8_t attribute) { return attribute >> 5; }
constexpr int lengthUnits(std::uint8_t attribute) { return kLengthUnits[static_cast<std::size_t>(attribute >> 5)]; }
constexpr int incrementMagnitude(std::uint8_t attribute) { return kIncrementMagnitude[attribute & kIncrementCodeBits]; }
// The signed increment the attribute stands for (a negative sign on code 0 is still 0).
constexpr int signedIncrement(std::uint8_t attribute) {
  const int m = incrementMagnitude(attribute);
  return (attribute & kIncrementSignBit) ? -m : m;
}

// A typed length n (its low byte) -> length code: n is reduced modulo 13 first; 0 and 1 -> 0,
// 2 -> 1, 3 -> 2, 4 -> 3, 5-6 -> 4, 7-8 -> 5, 9-10 -> 6, 11-12 -> 7.
constexpr std::uint8_t lengthCodeFor(int n) {
  constexpr std::array<std::uint8_t, 13> kCode = {0, 0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 7, 7};
  return kCode[static_cast<std::size_t>(((n % 13) + 13) % 13)];
}

// A signed increment v -> sign bit and code: |v| limited to 23; 0..7 keep their code, then an
// even magnitude is rounded up to the next odd one (8 and 9 -> 8, 10 and 11 -> 9, ...).
constexpr std::uint8_t incrementCodeFor(int v) {
  int m = v < 0 ? -v : v;
  if (m > 23) m = 23;
  const int code = m <= 7 ? m : 8 + (m - 8) / 2;
  return static_cast<std::uint8_t>((v < 0 ? kIncrementSignBit : 0) | code);
}

}  // namespace speech
