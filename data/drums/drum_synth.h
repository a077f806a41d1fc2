// Synthesis of the thirteen drum sounds of the sample bank: noise and modal partials with the
// decays of each instrument, at 10,000 samples per second, signed 8 bits.
#pragma once

#include <cstdint>
#include <vector>

namespace drums {

inline constexpr double kRateHz = 10'000.0;
// Peak of every voice: loud, and never at the 8-bit limit (127).
inline constexpr int kPeak = 118;

// The sound of voice `letter` (A..M), `samples` long, already faded to silence at its end and
// scaled to kPeak.
std::vector<std::int8_t> synthesiseVoice(char letter, std::size_t samples);

// The whole 26,624-byte bank: each voice at its byte range, zeros in the gaps.
std::vector<std::uint8_t> makeSampleBank();

}  // namespace drums
