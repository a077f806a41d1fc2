#include "phonbase/period_cuts.h"

#include <cmath>
#include <numbers>

namespace phonbase {

namespace {

std::array<double, kVoicedPoints> makeVoicedWindow() {
  std::array<double, kVoicedPoints> w{};
  for (int i = 0; i < kVoicedPoints; ++i) {
    double v = 1.0;
    if (i <= 31)
      v = 0.5 - 0.5 * std::cos(std::numbers::pi * (i + 1) / 32.0);
    else if (i >= 66)
      v = 0.5 + 0.5 * std::cos(std::numbers::pi * (i - 65) / 63.0);
    w[static_cast<std::size_t>(i)] = v;
  }
  return w;
}

std::array<double, kVoicelessPoints> makeVoicelessWindow() {
  std::array<double, kVoicelessPoints> w{};
  for (int i = 0; i < kVoicelessPoints; ++i) {
    const double shape = i <= 21 ? 0.5 - 0.5 * std::cos(std::numbers::pi * i / 21.0)
                                 : 0.5 + 0.5 * std::cos(std::numbers::pi * (i - 21) / 43.0);
    w[static_cast<std::size_t>(i)] = 1.0 / 6.0 + 5.0 / 6.0 * shape;
  }
  return w;
}

// The low 8 bits of an integer held in a double of any size (a stored sample keeps only these).
std::uint8_t low8(double integral) {
  return static_cast<std::uint8_t>(static_cast<int>(std::fmod(integral, 256.0)) & 0xFF);
}

// Both cuts: the window over the source into samples 0..n-1, ascending; the windowed mean out;
// then the flag and the cleared tail 0..256.
template <std::size_t N>
void cutUnderWindow(const pc::SegmentView& buffer, std::uint16_t sourceStart, const std::array<double, N>& window,
                    double divisor) {
  for (std::size_t i = 0; i < N; ++i) {
    const auto source = static_cast<std::uint16_t>(sourceStart + i);
    buffer.setU8(static_cast<std::uint16_t>(i), low8(std::round(buffer.s8(source) * window[i])));
  }
  double sum = 0;
  for (std::size_t i = 0; i < N; ++i) sum += buffer.s8(static_cast<std::uint16_t>(i));
  const double m = -sum / divisor;
  for (std::size_t i = 0; i < N; ++i) {
    const auto at = static_cast<std::uint16_t>(i);
    buffer.setU8(at, low8(buffer.s8(at) + std::round(m * window[i])));
  }
  // Samples N..256 inclusive: 129 or 193 samples, up to and with the first of page 0's third half.
  for (auto i = static_cast<std::uint16_t>(N); i <= 256; ++i) buffer.setU8(i, 0);
}

}  // namespace

const std::array<double, kVoicedPoints>& voicedWindow() {
  static const auto window = makeVoicedWindow();
  return window;
}

const std::array<double, kVoicelessPoints>& voicelessWindow() {
  static const auto window = makeVoicelessWindow();
  return window;
}

void cutVoicedPeriod(const pc::SegmentView& buffer, std::uint16_t cursor) {
  cutUnderWindow(buffer, static_cast<std::uint16_t>(cursor - kVoicedLead), voicedWindow(), kVoicedDivisor);
  buffer.setU8(0, buffer.u8(0) & 0xFE);
}

void cutVoicelessSegment(const pc::SegmentView& buffer, std::uint16_t cursor) {
  cutUnderWindow(buffer, cursor, voicelessWindow(), kVoicelessDivisor);
  buffer.setU8(0, buffer.u8(0) | 0x01);
}

bool scalePeriodWindow(const pc::SegmentView& buffer, double k) {
  if (!std::isfinite(k)) return false;
  const std::uint8_t flag = buffer.u8(0) & 0x01;
  // From 2^53 on every double is an integer, so the product's low 8 bits are those of the sample
  // times k's own low 8 bits: exact, and no product can overflow to infinity.
  const bool integralK = std::fabs(k) >= 9007199254740992.0;
  const long kLow = integralK ? static_cast<long>(std::fmod(k, 256.0)) : 0;
  for (std::uint16_t i = 0; i < kVoicedPoints; ++i) {
    const int s = buffer.s8(i);
    buffer.setU8(i, integralK ? static_cast<std::uint8_t>((s * kLow) & 0xFF) : low8(std::trunc(s * k)));
  }
  buffer.setU8(0, static_cast<std::uint8_t>((buffer.u8(0) & 0xFE) | flag));
  return true;
}

}  // namespace phonbase
