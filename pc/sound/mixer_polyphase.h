// A band-limited resampler for the slot stream: a windowed-sinc filter evaluated from a table
// with one row of taps per phase of the rate ratio, so that each output sample is one short
// dot product.
//
// The ratio is input rate / output rate = num / den (reduced). Output sample j is the input
// interpolated at position j * num / den, less the filter's delay of taps / 2 input samples;
// the history starts as zeros. When den is small enough (every period the programs use: 24
// rows at period 125, 1,656 at the score player's 69) each phase has its own row; beyond that
// the phases are taken from a table of kFinePhases rows with linear interpolation between two.
//
// The filter: a Kaiser-windowed sinc (beta 8.5), 64 taps when the output is the faster side,
// cut off at 95 % of the input's Nyquist frequency; when the input is faster, the taps and the
// cut-off scale to the output's Nyquist. Measured (bench_resampler) at period 125 into 24 kHz
// and the half-band doubler: flat within 0.5 dB to 4 kHz, the images of the 5 kHz band more
// than 90 dB down from 5.4 kHz, delay 32 input samples (3.2 ms at period 125).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace pc {

// The filter's shape: taps when upsampling (a multiple of 8), the Kaiser window's beta, the
// cut-off as a fraction of the slower side's Nyquist frequency. The default is the slot
// stream's, described above.
struct PolyphaseFilter {
  int taps = 64;
  double beta = 8.5;
  double cutoff = 0.95;
  friend bool operator==(const PolyphaseFilter&, const PolyphaseFilter&) = default;
};

class PolyphaseResampler {
 public:
  static constexpr int kTaps = PolyphaseFilter{}.taps;  // the slot stream's, when upsampling
  static constexpr std::uint32_t kMaxPhases = 4'096;
  static constexpr std::uint32_t kFinePhases = 1'024;

  using Filter = PolyphaseFilter;

  // Sets the ratio (num / den, both nonzero) and the filter, and starts afresh: empty history.
  void setRate(std::uint32_t num, std::uint32_t den, const Filter& filter = {});
  // Empty history (zeros), at the current rate.
  void reset();
  // Empty history, shortened by the filter's delay: output sample j is the input at position
  // j * num / den exactly (output 0 is input 0). Push inputLatency() zeros after the last input
  // to have every output up to its end.
  void resetAligned();
  // The filter's delay in input samples.
  std::uint32_t inputLatency() const { return static_cast<std::uint32_t>(taps_ / 2); }

  // Takes `count` input samples.
  void push(const float* in, std::size_t count);
  // Writes up to `capacity` output samples that the input so far allows; returns how many.
  std::size_t pull(float* out, std::size_t capacity);

  struct Table;

 private:
  float outputAt(const float* x) const;
  void compact();

  std::uint32_t num_ = 1, den_ = 1;
  int taps_ = kTaps;
  std::shared_ptr<const Table> table_;
  std::vector<float> buffer_;  // history (taps - 1) and input not yet used
  std::size_t last_ = 0;       // first tap of the next output, in buffer_
  std::uint64_t frac_ = 0;     // phase of the next output, in 1 / den_
};

}  // namespace pc
