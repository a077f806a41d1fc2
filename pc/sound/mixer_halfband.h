// Doubles a sample rate, band-limited: each input sample gives two output samples, the input
// itself and the point half-way, interpolated by a half-band filter (23 taps, Kaiser window,
// beta 9: flat to 5 kHz and 90 dB down from 19 kHz at 48 kHz out). The output lags the input
// by kDelay input samples.
#pragma once

#include <array>

namespace pc {

class HalfBandDoubler {
 public:
  static constexpr int kPairs = 6;  // taps each side of a half-way point
  static constexpr int kDelay = kPairs;

  HalfBandDoubler();
  // The history is `value` everywhere (as after a long run of it).
  void fill(float value);
  // Takes one sample, gives the next two.
  void push(float in, float& first, float& second);
  // The history holds nothing but zeros: zeros in give zeros out.
  bool silent() const { return zerosIn_ >= kHistory; }

 private:
  static constexpr int kHistory = 2 * kPairs;
  std::array<float, kPairs> taps_{};
  std::array<float, 2 * kHistory> history_{};  // twice over, so a window never wraps
  int at_ = 0;
  int zerosIn_ = 0;  // zeros pushed in a row, up to kHistory
};

}  // namespace pc
