// Tempo arithmetic: the step delay and the three characters of the tempo field.
#pragma once

#include <array>
#include <cstdint>

namespace drumkit {

// The integer nearest to 7300 / tempo ms (halves away from zero): tempo 120 gives 61 ms, one
// bar of 32 steps then lasts about 1.95 s. Tempo 0 has no step delay; callers never pass it.
std::uint16_t computeStepDelay(std::uint16_t tempo);

// The tempo right-aligned in three characters, cut to the first three of four digits, blanks
// shown as '0': 5 -> "005", 120 -> "120", 1005 -> "100".
std::array<char, 3> tempoDigits(std::uint16_t tempo);

}  // namespace drumkit
