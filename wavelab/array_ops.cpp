#include "wavelab/array_ops.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace wavelab {

namespace {
std::uint32_t at(int i) { return static_cast<std::uint32_t>(i); }
std::int16_t wrap(int v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); }
}  // namespace

std::int16_t truncWrap16(double v) {
  if (!std::isfinite(v)) return 0;
  double t = std::fmod(std::trunc(v), 65536.0);
  if (t < 0) t += 65536.0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(t));
}

void addArrays(const pc::WordArray& x, const pc::WordArray& y) {
  for (int i = 0; i < kWorkingRegionEnd; ++i) x.set(at(i), wrap(x.get(at(i)) + y.get(at(i))));
}

void exchangeArrays(const pc::WordArray& a, const pc::WordArray& b) {
  for (int i = 0; i < kWorkingRegionEnd; ++i) {
    const std::int16_t t = a.get(at(i));
    a.set(at(i), b.get(at(i)));
    b.set(at(i), t);
  }
}

void copyArray(const pc::WordArray& source, const pc::WordArray& target) {
  for (int i = 0; i < kWorkingRegionEnd; ++i) target.set(at(i), source.get(at(i)));
}

void clearArray(const pc::WordArray& m) {
  for (int i = 0; i < kWorkingRegionEnd; ++i) m.set(at(i), 0);
}

void negateArray(const pc::WordArray& m) {
  for (int i = 0; i < kWorkingRegionEnd; ++i) m.set(at(i), wrap(-m.get(at(i))));
}

void mirrorArray(const pc::WordArray& m) {
  for (int i = 0; i <= (kWorkingRegionEnd - 1) / 2; ++i) {
    const int j = kWorkingRegionEnd - 1 - i;
    const std::int16_t t = m.get(at(i));
    m.set(at(i), m.get(at(j)));
    m.set(at(j), t);
  }
}

void zeroRange(const pc::WordArray& a, int p1, int p2) {
  for (int i = p1; i <= p2; ++i) a.set(at(i), 0);
}

void negateRange(const pc::WordArray& a, int p1, int p2) {
  for (int i = p1; i <= p2; ++i) a.set(at(i), wrap(-a.get(at(i))));
}

void reverseRange(const pc::WordArray& a, int p1, int p2) {
  for (int k = 0; k <= (p2 - p1) / 2; ++k) {
    const std::int16_t t = a.get(at(p1 + k));
    a.set(at(p1 + k), a.get(at(p2 - k)));
    a.set(at(p2 - k), t);
  }
}

void addWave(const pc::WordArray& a, int p1, int p2, std::uint16_t step) {
  std::uint16_t acc = 0;
  for (int i = p1; i <= p2; ++i) {
    a.set(at(i), wrap(a.get(at(i)) + a.get(at(kWaveTablePageStart + (acc >> 8)))));
    acc = static_cast<std::uint16_t>(acc + step);
  }
}

double rangePower(const pc::WordArray& a, int p1, int p2) {
  double sum = 0;
  for (int i = p1; i <= p2; ++i) {
    const double v = a.get(at(i)) * kVoltsPerUnit;
    sum += v * v;
  }
  // The divisor is P2 - P1 (one less than the number of samples). A stretch of one sample would
  // divide by zero: its power is then that sample's square alone.
  return sum / std::max(p2 - p1, 1);
}

void packHighBytes(const pc::WordArray& a, int p1, int p2) {
  int k = p1;
  for (int i = p1; i <= p2; i += 2) {
    const auto high = [&](int j) -> int {
      // The pair of the last sample of the array has no partner: it counts as silence.
      return j <= kLastSample ? (static_cast<std::uint16_t>(a.get(at(j))) >> 8) : 0;
    };
    a.set(at(k), wrap(high(i) + 256 * high(i + 1)));
    ++k;
  }
}

bool multiplyRange(const pc::WordArray& a, int p1, int p2, double c) {
  bool ok = true;
  for (int i = p1; i <= p2; ++i) {
    const double v = a.get(at(i)) * c;
    if (v > kRefusedBeyond || v < -kRefusedBeyond || std::isnan(v))
      ok = false;
    else
      a.set(at(i), static_cast<std::int16_t>(std::trunc(v)));
  }
  return ok;
}

void rampRange(const pc::WordArray& a, int p1, int p2, double endVolts) {
  // With P1 = P2 the slope would divide by zero; the one sample keeps its gain of 1.
  const double slope = p2 > p1 ? ((endVolts - 5) / 5) / (p2 - p1) : 0.0;
  for (int i = p1; i <= p2; ++i) a.set(at(i), truncWrap16(a.get(at(i)) * (1 + (i - p1) * slope)));
}

void copyStretchTo(const pc::WordArray& a, int p1, int p2, int dest) {
  // The copy stops at the last sample of the array instead of running into the memory after it.
  for (int i = p1, j = dest; i <= p2 && j <= kLastSample; ++i, ++j) a.set(at(j), a.get(at(i)));
}

bool envelopeInterval(const pc::WordArray& a, int start, int len, double a0, double a1) {
  if (len <= 0) return true;  // no samples, and no slope to divide by zero for
  const double slope = (a1 - a0) / len;
  bool ok = true;
  // An interval running past the end of the array is cut at its last sample.
  const int end = std::min(start + len - 1, kLastSample);
  for (int i = start; i <= end; ++i) {
    const double v = a.get(at(i)) * (a0 + (i - start) * slope);
    if (v > kRefusedBeyond || v < -kRefusedBeyond || std::isnan(v))
      ok = false;
    else
      a.set(at(i), static_cast<std::int16_t>(std::trunc(v)));
  }
  return ok;
}

char cp866Upper(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  if (u >= 0xA0 && u <= 0xAF) return static_cast<char>(u - 0x20);  // а..п -> А..П
  if (u >= 0xE0 && u <= 0xEF) return static_cast<char>(u - 0x50);  // р..я -> Р..Я
  if (u == 0xF1) return static_cast<char>(0xF0);                   // ё -> Ё
  return c;
}

std::optional<std::vector<double>> parseNumbers(std::string_view line, std::size_t count) {
  std::vector<double> values;
  std::size_t i = 0;
  while (values.size() < count) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
    std::size_t j = i;
    // Plain decimal numbers only (no "inf", "nan" or hexadecimal forms).
    while (j < line.size() && (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == '+' || line[j] == '-' ||
                               line[j] == '.' || line[j] == 'e' || line[j] == 'E'))
      ++j;
    if (j == i) return std::nullopt;
    const std::string token(line.substr(i, j - i));
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    if (end != token.c_str() + token.size() || !std::isfinite(v)) return std::nullopt;
    values.push_back(v);
    i = j;
  }
  return values;
}

}  // namespace wavelab
