/*
 * Turns a tempo into its rounded step delay and its three field digits, keeping no state.
 */
#include "drumkit/tempo.h"

#include <cmath>
#include <string>

namespace drumkit {

std::uint16_t computeStepDelay(std::uint16_t tempo) { return static_cast<std::uint16_t>(std::lround(7300.0 / tempo)); }

std::array<char, 3> tempoDigits(std::uint16_t tempo) {
  std::string text = std::to_string(tempo);
  // Padding keeps the loop below inside the text for tempos under 100.
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  std::array<char, 3> digits{};
  for (std::size_t i = 0; i < 3; ++i) digits[i] = text[i] == ' ' ? '0' : text[i];
  return digits;
}

}  // namespace drumkit
