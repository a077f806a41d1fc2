#include "pc/sound/mixer_slots.h"

#include <algorithm>
#include <numeric>

#include "pc/sound/audio.h"

namespace pc {

namespace {
constexpr std::size_t kInputChunk = 256;
// Room for what one held sample makes at the slowest period (65,536 counts: 19 samples a
// second, 2,517 host samples each) and for a skipped group at period 16 (384).
constexpr std::size_t kFifoSize = 65'536;
// Streams of 10 kHz and less (period 125 and more: 100 us between samples) are doubled.
constexpr Nanos kDoublingSpacingNs = 100'000;
}  // namespace

SlotStream::SlotStream() { input_.reserve(kInputChunk); }

SlotStream::~SlotStream() = default;

float SlotStream::sampleValue(std::int64_t index, Nanos atNs) const {
  if (index < kBlock) return static_cast<float>(block_[static_cast<std::size_t>(index)]) / 128.0f;
  return atNs < zeroFromNs() ? static_cast<float>(block_[kBlock - 1]) / 128.0f : 0.0f;
}

void SlotStream::unfed(Nanos t, Nanos spacingNs) {
  if (started_) rateChanging();
  spacingNs_ = spacingNs;
  nextIndex_ = std::max<std::int64_t>(nextIndex_, kBlock);
  nextAt_ = t;
}

void SlotStream::rateChanging() {
  // What came before goes out at its own rate.
  flushRun();
  process();
}

void SlotStream::applyRate() {
  if (rateSpacingNs_ == spacingNs_) return;
  rateSpacingNs_ = spacingNs_;
  // Input rate / output rate = 1e9 / (spacing * 48,000), reduced so both fit 32 bits (for
  // spacing = count * 800 ns: 625 / (24 * count), reduced further where count allows).
  doubled_ = spacingNs_ >= kDoublingSpacingNs;
  const int outRate = doubled_ ? kHostRateHz / 2 : kHostRateHz;
  std::uint64_t num = 1'000'000'000ull;
  std::uint64_t den = static_cast<std::uint64_t>(spacingNs_) * static_cast<std::uint64_t>(outRate);
  const std::uint64_t g = std::gcd(num, den);
  num /= g;
  den /= g;
  while (num > 0xFFFFFFFFull || den > 0xFFFFFFFFull) {
    num = (num + 1) / 2;
    den = (den + 1) / 2;
  }
  num_ = static_cast<std::uint32_t>(num);
  den_ = static_cast<std::uint32_t>(den);
  const bool fresh = !started_;
  started_ = true;
  resampler_.setRate(num_, den_);
  filterLength_ = 2 * resampler_.inputLatency();
  const Nanos doubling = doubled_ ? HalfBandDoubler::kDelay * 2 * kNsPerSecond / kHostRateHz : 0;
  latencyNs_ = static_cast<Nanos>(resampler_.inputLatency()) * spacingNs_ + doubling;
  doubler_.fill(runValue_);
  if (fresh) return;
  // A new rate starts the filter afresh, its history filled with the last sample at the new
  // rate; what that makes is dropped. The resampler's delay is then that of the new rate from
  // here on, and its output count follows virtual time again (kept across the change as it
  // is, the history would stand for a different stretch of time and shift the stream).
  const std::vector<float> history(filterLength_ + 1, runValue_);
  resampler_.push(history.data(), history.size());
  float scratch[1024];
  while (resampler_.pull(scratch, sizeof scratch / sizeof scratch[0]) > 0) {
  }
  runLength_ = filterLength_ + 1;
  runSkipped_ = 0;
}

void SlotStream::begin(Nanos t) {
  applyRate();
  resampler_.reset();
  fifo_.assign(kFifoSize, 0.0f);
  fifoHead_ = fifoCount_ = 0;
  owed_ = 0;
  input_.clear();
  last_ = 0;
  runValue_ = 0;
  runLength_ = filterLength_ + 1;  // the filter starts full of zeros
  runSkipped_ = 0;
  doubler_.fill(0);
  // Start on the sample grid of the current block.
  if (nextAt_ < t) {
    const std::int64_t behind = (t - nextAt_ + spacingNs_ - 1) / spacingNs_;
    nextIndex_ += behind;
    nextAt_ += behind * spacingNs_;
  }
}

void SlotStream::store(float v) {
  if (owed_ > 0) {
    --owed_;
    return;
  }
  if (fifoCount_ == kFifoSize) {  // never with the render chunks in use: drop the oldest
    fifoHead_ = (fifoHead_ + 1) % kFifoSize;
    --fifoCount_;
  }
  fifo_[(fifoHead_ + fifoCount_) % kFifoSize] = v;
  ++fifoCount_;
}

void SlotStream::emit(float v, std::size_t count) {
  if (!doubled_) {
    for (std::size_t i = 0; i < count; ++i) store(v);
    return;
  }
  if (v == 0 && doubler_.silent()) {
    // Silence through a silent doubler is silence: no filter to run.
    for (std::size_t i = 0; i < 2 * count; ++i) store(0.0f);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    float a, b;
    doubler_.push(v, a, b);
    store(a);
    store(b);
  }
}

void SlotStream::process() {
  if (!started_ || input_.empty()) return;
  resampler_.push(input_.data(), input_.size());
  input_.clear();
  float out[1024];
  for (std::size_t n; (n = resampler_.pull(out, sizeof out / sizeof out[0])) > 0;)
    for (std::size_t i = 0; i < n; ++i) emit(out[i], 1);
}

void SlotStream::flushRun() {
  // Samples of the run that wait for a whole group go through the resampler after all.
  for (; runSkipped_ > 0; --runSkipped_) {
    input_.push_back(runValue_);
    if (input_.size() == kInputChunk) process();
  }
}

void SlotStream::push(float v) {
  if (v != runValue_) {
    flushRun();
    runValue_ = v;
    runLength_ = 0;
  }
  ++runLength_;
  if (runLength_ <= filterLength_ + 1) {
    input_.push_back(v);
    if (input_.size() == kInputChunk) process();
    return;
  }
  if (++runSkipped_ == num_) {
    process();  // what the resampler has comes first
    emit(v, den_);
    runSkipped_ = 0;
  }
}

void SlotStream::feedTo(Nanos t) {
  applyRate();
  while (nextAt_ < t) {
    if (nextIndex_ >= kBlock && runLength_ > filterLength_ + 1 && sampleValue(nextIndex_, nextAt_) == runValue_) {
      // Held and already bypassing: the samples up to t (or up to the drop to zero), counted
      // at once.
      const Nanos zeroFrom = zeroFromNs();
      const Nanos until = runValue_ != 0 && nextAt_ < zeroFrom ? std::min(t, zeroFrom) : t;
      const std::int64_t n = (until - nextAt_ + spacingNs_ - 1) / spacingNs_;
      nextIndex_ += n;
      nextAt_ += n * spacingNs_;
      runLength_ += static_cast<std::uint64_t>(n);
      const std::uint64_t total = runSkipped_ + static_cast<std::uint64_t>(n);
      if (total >= num_) process();
      emit(runValue_, static_cast<std::size_t>(total / num_) * den_);
      runSkipped_ = static_cast<std::uint32_t>(total % num_);
      continue;
    }
    push(sampleValue(nextIndex_, nextAt_));
    ++nextIndex_;
    nextAt_ += spacingNs_;
  }
  process();
}

bool SlotStream::popSilence(std::size_t count) {
  if (fifoCount_ < count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (fifo_[(fifoHead_ + i) % kFifoSize] != 0) return false;
  fifoHead_ = (fifoHead_ + count) % kFifoSize;
  fifoCount_ -= count;
  last_ = 0;
  return true;
}

float SlotStream::pop() {
  if (fifoCount_ == 0) {
    ++owed_;
    return last_;
  }
  last_ = fifo_[fifoHead_];
  fifoHead_ = (fifoHead_ + 1) % kFifoSize;
  --fifoCount_;
  return last_;
}


}  // namespace pc
