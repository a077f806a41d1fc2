#include "pc/sound/mixer_halfband.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "pc/sound/kaiser.h"

namespace pc {

HalfBandDoubler::HalfBandDoubler() {
  // Odd taps n = 1, 3, ..., 11 of 2 * sin(pi n / 2) / (pi n), windowed over |n| < 12, scaled so
  // that the half-way points of a constant are that constant.
  constexpr double kBeta = 9.0;
  double sum = 0;
  for (int k = 0; k < kPairs; ++k) {
    const double n = 2 * k + 1;
    const double r = n / (2 * kPairs);
    const double w = besselI0(kBeta * std::sqrt(1 - r * r)) / besselI0(kBeta);
    taps_[k] = static_cast<float>(2 * std::sin(std::numbers::pi * n / 2) / (std::numbers::pi * n) * w);
    sum += 2 * taps_[k];
  }
  for (float& t : taps_) t = static_cast<float>(t / sum);
}

void HalfBandDoubler::fill(float value) {
  history_.fill(value);
  at_ = 0;
  zerosIn_ = value == 0 ? kHistory : 0;
}

void HalfBandDoubler::push(float in, float& first, float& second) {
  zerosIn_ = in == 0 ? std::min(zerosIn_ + 1, kHistory) : 0;
  history_[at_] = in;
  history_[at_ + kHistory] = in;
  if (++at_ == kHistory) at_ = 0;
  // The window, oldest first: x[m - 11] .. x[m]. Out: x[m - 6] and the point after it.
  const float* x = history_.data() + at_;
  first = x[kPairs - 1];
  float mid = 0;
  for (int k = 0; k < kPairs; ++k) mid += taps_[k] * (x[kPairs - 1 - k] + x[kPairs + k]);
  second = mid;
}

}  // namespace pc
