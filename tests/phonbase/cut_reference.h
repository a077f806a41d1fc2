// The two period cuts written out plainly from their rules, as a reference for the program's:
// its own window formulas, an int8 array of 65,536 samples, explicit 16-bit wrap.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace phonbase_signal_test {

using Buffer = std::vector<std::int8_t>;  // 65,536 samples

inline double w1(int i) {
  if (i < 32) return 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 1) / 32);
  if (i < 66) return 1;
  return 0.5 + 0.5 * std::cos(std::numbers::pi * (i - 65) / 63);
}
inline double w2(int i) {
  if (i < 22) return 1.0 / 6 + 5.0 / 6 * (0.5 - 0.5 * std::cos(std::numbers::pi * i / 21));
  return 1.0 / 6 + 5.0 / 6 * (0.5 + 0.5 * std::cos(std::numbers::pi * (i - 21) / 43));
}

inline std::int8_t wrap8(long v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v & 0xFF)); }
inline long roundAway(double v) {
  return v < 0 ? -static_cast<long>(std::floor(-v + 0.5)) : static_cast<long>(std::floor(v + 0.5));
}

inline void referenceCut(Buffer& b, unsigned cursor, bool voiced) {
  const int n = voiced ? 128 : 64;
  const unsigned from = voiced ? cursor - 32 : cursor;
  for (int i = 0; i < n; ++i) b[i] = wrap8(roundAway(b[(from + i) & 0xFFFF] * (voiced ? w1(i) : w2(i))));
  long sum = 0;
  for (int i = 0; i < n; ++i) sum += b[i];
  const double m = -static_cast<double>(sum) / (voiced ? 81.5 : 48.5);
  for (int i = 0; i < n; ++i) b[i] = wrap8(b[i] + roundAway(m * (voiced ? w1(i) : w2(i))));
  b[0] = voiced ? wrap8(b[0] & 0xFE) : wrap8(b[0] | 1);
  for (int i = n; i <= 256; ++i) b[i] = 0;
}

}  // namespace phonbase_signal_test
