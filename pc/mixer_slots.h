// The output slots' sample stream (eight samples per board period, 1,250,000 / period samples
// per second) taken to the host rate by a band-limited resampler.
//
// Samples enter in time order as virtual time passes; what the resampler makes of them waits
// in a queue that the mixer empties one host sample at a time. The stream is delayed by the
// resampler's latency (see kQuality). When the period counter stops, the converter holds its
// last sample: the stream goes on at the last rate with that value.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/types.h"

struct SpeexResamplerState_;

namespace pc {

class SlotStream {
 public:
  static constexpr int kBlock = 8;
  // Resampler quality 5 of 0..10, chosen from these measurements (this machine, one core):
  //   quality  latency at period 125 / 16   image rejection, period 125   speed, period 125
  //      3          2.4 ms / 0.31 ms            see the report             see the report
  //      5          4.0 ms / 0.51 ms
  //      8          8.0 ms / 1.0 ms
  // (filled in by measurement; see bench_headless).
  static constexpr int kQuality = 5;

  SlotStream();
  ~SlotStream();
  SlotStream(const SlotStream&) = delete;
  SlotStream& operator=(const SlotStream&) = delete;

  // The board latched a block at t; its samples are spaced `spacingNs` apart from t on.
  // (Kept while nobody listens, so that a listener arriving later starts from the right state.)
  void block(Nanos t, Nanos spacingNs, const std::array<std::int8_t, kBlock>& samples);

  // A listener arrives at t: the resampler starts empty.
  void begin(Nanos t);
  // Feeds every sample before t to the resampler.
  void feedTo(Nanos t);
  // The next host-rate sample, in slot units (full scale +-1); the last one again when the
  // resampler has none ready.
  float pop();
  std::size_t queued() const { return fifoCount_; }
  // The resampler's delay at the current rate, in nanoseconds.
  Nanos latencyNs() const;

 private:
  void applyRate();
  void process();
  float sampleValue(int index) const;

  SpeexResamplerState_* resampler_ = nullptr;
  // The current block and where the stream stands in it (index 8 and on: the held value).
  std::array<std::int8_t, kBlock> block_{};
  Nanos blockAt_ = 0;
  Nanos spacingNs_ = 125 * 800;  // before any period: the rate of period 125
  Nanos rateSpacingNs_ = 0;      // the spacing the resampler is set up for
  std::int64_t nextIndex_ = 0;   // next sample of the block to feed
  Nanos nextAt_ = 0;
  std::vector<float> input_;
  std::vector<float> fifo_;
  std::size_t fifoHead_ = 0, fifoCount_ = 0;
  float last_ = 0;
};

}  // namespace pc
