// The output slots' sample stream (eight samples per board period, 1,250,000 / period samples
// per second) taken to the host rate by a band-limited resampler (pc/mixer_polyphase.h).
//
// Samples enter in time order as virtual time passes; what the resampler makes of them waits
// in a queue that the mixer empties one host sample at a time. The stream is delayed by the
// resampler's latency.
//
// A period in which nobody wrote the slots (the engine has masked IRQ 7, or the period
// counter stopped) brings no new block: the converter holds its last sample, at the period's
// rate. The mixer fades the slots out of the mix over kStopFadeNs from the moment the held
// sample reaches the output (pc/mixer.h); once that fade is done the held value drops to zero
// unheard, so the stream is exact silence again when the next sound starts.
//
// At periods of 125 and more (10 kHz and less, the output rates) the resampler makes 24 kHz
// and a half-band filter doubles that to 48 kHz: the slot stream has nothing above 5 kHz, so
// the doubling's images start at 19 kHz where its filter is short, and the resampler, the
// costly part, makes half as many samples. Faster streams go to 48 kHz directly.
//
// A long run of one value (silence, a held level, the slots during a capture) bypasses the
// resampler: once its filter holds nothing but that value, every `num` more input samples
// would give exactly `den` output samples of that value (the rate ratio is num / den), with
// the filter's phase back where it was. So whole groups of `num` are skipped and their `den`
// outputs written directly; the resampler takes up again, in phase, when the value changes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/sound/mixer_halfband.h"
#include "pc/sound/mixer_polyphase.h"
#include "pc/types.h"

namespace pc {

class SlotStream {
 public:
  static constexpr int kBlock = 8;
  // The fade of an unfed stream out of the mix: 4 ms, 192 host samples along a raised cosine,
  // so that a held full-scale level falls by less than 1 % of full scale (-40 dBFS) per sample.
  static constexpr Nanos kStopFadeNs = 4 * kNsPerMs;

  SlotStream();
  ~SlotStream();
  SlotStream(const SlotStream&) = delete;
  SlotStream& operator=(const SlotStream&) = delete;

  // The board latched a block at t; its samples are spaced `spacingNs` apart from t on.
  // (Kept while nobody listens, so that a listener arriving later starts from the right state.)
  void block(Nanos t, Nanos spacingNs, const std::array<std::int8_t, kBlock>& samples) {
    if (started_ && spacingNs != spacingNs_) rateChanging();
    block_ = samples;
    spacingNs_ = spacingNs;
    nextIndex_ = 0;
    nextAt_ = t;
    blockEndNs_ = t + kBlock * spacingNs;
  }
  // A period at t without a new block, at a rate that may differ from the last block's: the
  // held value goes on at the new rate.
  void unfed(Nanos t, Nanos spacingNs);
  bool rateIs(Nanos spacingNs) const { return spacingNs == spacingNs_; }

  // When nobody feeds the stream: the held value starts where the latest block ends; it drops
  // to zero (the fade in the mix is over by then); the stream's output is exact silence from
  // silentFromNs() on (the drop and the resampler's memory of it have passed).
  Nanos heldFromNs() const { return blockEndNs_; }
  Nanos zeroFromNs() const { return blockEndNs_ + latencyNs_ + kStopFadeNs + kMarginNs; }
  Nanos silentFromNs() const { return zeroFromNs() + 2 * latencyNs_ + kMarginNs; }

  // A listener arrives at t: the resampler starts empty.
  void begin(Nanos t);
  // Feeds every sample before t to the resampler.
  void feedTo(Nanos t);
  // The next host-rate sample, in slot units (full scale +-1). When none is ready the last
  // one comes again and is owed: the next one made is dropped, so the stream keeps its time.
  float pop();
  // Takes the next `count` samples if every one of them is exactly 0 (true); else takes none.
  bool popSilence(std::size_t count);
  // The resampler's delay at the current rate, in nanoseconds.
  Nanos latencyNs() const { return latencyNs_; }

 private:
  void applyRate();
  void rateChanging();
  void push(float v);
  void flushRun();
  void process();
  void emit(float v, std::size_t count);
  void store(float v);
  // Sample `index` of the current block, at time `atNs` (from index 8 on: the held value).
  float sampleValue(std::int64_t index, Nanos atNs) const;
  static constexpr Nanos kMarginNs = 1 * kNsPerMs;

  PolyphaseResampler resampler_;
  bool started_ = false;             // a listener came: the resampler is set up
  std::uint32_t num_ = 0, den_ = 0;  // input / output rate, reduced
  bool doubled_ = false;             // the resampler makes 24 kHz, the doubler 48 kHz
  HalfBandDoubler doubler_;
  std::uint32_t filterLength_ = 0;  // input samples the filter spans
  // The current block and where the stream stands in it (index 8 and on: the held value).
  std::array<std::int8_t, kBlock> block_{};
  Nanos spacingNs_ = 125 * 800;  // before any period: the rate of period 125
  Nanos rateSpacingNs_ = 0;      // the spacing the resampler is set up for
  std::int64_t nextIndex_ = 0;   // next sample of the block to feed
  Nanos nextAt_ = 0;
  Nanos blockEndNs_ = 0;
  Nanos latencyNs_ = 0;
  // The run of equal samples at the end of the stream.
  float runValue_ = 0;
  std::uint64_t runLength_ = 0;   // of which the resampler took (or will take) the first ones
  std::uint32_t runSkipped_ = 0;  // beyond those: samples waiting to make a group of num_
  std::vector<float> input_;
  std::vector<float> fifo_;
  std::size_t fifoHead_ = 0, fifoCount_ = 0;
  std::uint64_t owed_ = 0;
  float last_ = 0;
};

}  // namespace pc
