#include "pc/sound/mixer_steps.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "pc/sound/kaiser.h"

namespace pc {

namespace {

constexpr int kPhases = 64;  // step positions per sample; between them the taps are interpolated

// taps[phase][k]: sample floor(p) - 15 + k of a unit step at p = floor(p) + phase / kPhases.
// The step is the running integral of a Kaiser-windowed sinc (cutoff 20 kHz at 48 kHz, beta 8:
// about 80 dB stop band from 24 kHz, pass band flat to about 16 kHz) over +-15 samples. Each
// row's taps are differences of that integral, so every row sums to exactly one step.
struct StepTable {
  std::array<std::array<double, StepBuffer::kTaps>, kPhases + 1> taps{};
  StepTable() {
    constexpr double kCutoff = 20'000.0 / 48'000.0;  // of the sample rate
    constexpr double kBeta = 8.0;
    constexpr int kHalf = 15;                        // the impulse lives on [-15, 15] samples
    constexpr int kFine = 1024;                      // integration steps per sample
    const int points = 2 * (kHalf + 1) * kFine + 1;  // the grid covers [-16, 16]
    std::vector<double> integral(points, 0.0);
    auto impulse = [&](double x) {
      if (std::fabs(x) >= kHalf) return 0.0;
      const double s = x == 0 ? 2 * kCutoff : std::sin(2 * std::numbers::pi * kCutoff * x) / (std::numbers::pi * x);
      const double r = x / kHalf;
      return s * besselI0(kBeta * std::sqrt(1 - r * r)) / besselI0(kBeta);
    };
    double prev = impulse(-(kHalf + 1));
    for (int i = 1; i < points; ++i) {
      const double x = -(kHalf + 1) + static_cast<double>(i) / kFine;
      const double cur = impulse(x);
      integral[i] = integral[i - 1] + (prev + cur) / (2.0 * kFine);
      prev = cur;
    }
    const double total = integral[points - 1];
    // The integral at x, x on the grid of 1/kPhases (a multiple of the fine grid).
    auto stepAt = [&](int numerator /* x * kPhases */) {
      const int index = (numerator + (kHalf + 1) * kPhases) * (kFine / kPhases);
      if (index <= 0) return 0.0;
      if (index >= points - 1) return 1.0;
      return integral[index] / total;
    };
    for (int phase = 0; phase <= kPhases; ++phase)
      for (int k = 0; k < StepBuffer::kTaps; ++k) {
        // Sample n = floor(p) - 15 + k sits at x = n - p = k - 15 - phase / kPhases.
        const int x = (k - 15) * kPhases - phase;
        taps[phase][k] = stepAt(x) - stepAt(x - kPhases);
      }
  }
};

const StepTable& stepTable() {
  static const StepTable table;
  return table;
}

}  // namespace

void StepBuffer::reset(std::int64_t first, double level) {
  stepTable();
  impulses_.fill(0);
  next_ = first;
  touchedEnd_ = first;
  level_ = level;
}

void StepBuffer::addStep(double position, double height) {
  if (height == 0) return;
  const auto& table = stepTable().taps;
  const double whole = std::floor(position);
  const double phase = (position - whole) * kPhases;
  const int row = static_cast<int>(phase);
  const double t = phase - row;
  const auto& a = table[row];
  const auto& b = table[row + 1];
  const std::int64_t firstSample = static_cast<std::int64_t>(whole) - 15;
  touchedEnd_ = std::max(touchedEnd_, firstSample + kTaps);
  for (int k = 0; k < kTaps; ++k) {
    const double v = height * (a[k] + t * (b[k] - a[k]));
    const std::int64_t n = firstSample + k;
    // A step that reaches back past the samples already out still lands in full.
    if (n < next_)
      level_ += v;
    else
      impulses_[static_cast<std::size_t>(n) & (kRing - 1)] += v;
  }
}

double StepBuffer::next() {
  if (next_ >= touchedEnd_) {  // between edges the level stands still
    ++next_;
    return level_;
  }
  double& slot = impulses_[static_cast<std::size_t>(next_) & (kRing - 1)];
  level_ += slot;
  slot = 0;
  ++next_;
  return level_;
}

}  // namespace pc
