#include "pc/mixer_slots.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <numeric>

#include "pc/audio.h"

namespace pc {

namespace {
constexpr std::size_t kInputChunk = 256;
// 1 s at the host rate: room for what one held sample makes at the slowest period (65,536
// counts: 19 samples a second, 2,517 host samples each).
constexpr std::size_t kFifoSize = 65'536;
}  // namespace

SlotStream::SlotStream() { input_.reserve(kInputChunk); }

SlotStream::~SlotStream() {
  if (resampler_) speex_resampler_destroy(resampler_);
}

float SlotStream::sampleValue(int index) const {
  return static_cast<float>(block_[std::min(index, kBlock - 1)]) / 128.0f;
}

void SlotStream::block(Nanos t, Nanos spacingNs, const std::array<std::int8_t, kBlock>& samples) {
  if (resampler_) process();  // what came before goes out at its own rate
  block_ = samples;
  blockAt_ = t;
  spacingNs_ = spacingNs;
  nextIndex_ = 0;
  nextAt_ = t;
}

void SlotStream::applyRate() {
  if (rateSpacingNs_ == spacingNs_) return;
  rateSpacingNs_ = spacingNs_;
  // Input rate / output rate = 1e9 / (spacing * 48,000), reduced so both fit 32 bits (for
  // spacing = count * 800 ns: 625 / (24 * count)).
  std::uint64_t num = 1'000'000'000ull;
  std::uint64_t den = static_cast<std::uint64_t>(spacingNs_) * kHostRateHz;
  const std::uint64_t g = std::gcd(num, den);
  num /= g;
  den /= g;
  while (num > 0xFFFFFFFFull || den > 0xFFFFFFFFull) {
    num = (num + 1) / 2;
    den = (den + 1) / 2;
  }
  const auto inRate = static_cast<spx_uint32_t>(std::max<Nanos>(1, 1'000'000'000 / spacingNs_));
  if (!resampler_) {
    int err = 0;
    resampler_ = speex_resampler_init_frac(1, static_cast<spx_uint32_t>(num), static_cast<spx_uint32_t>(den),
                                           inRate, kHostRateHz, kQuality, &err);
  } else {
    speex_resampler_set_rate_frac(resampler_, static_cast<spx_uint32_t>(num), static_cast<spx_uint32_t>(den),
                                  inRate, kHostRateHz);
  }
}

void SlotStream::begin(Nanos t) {
  applyRate();
  if (resampler_) speex_resampler_reset_mem(resampler_);
  fifo_.assign(kFifoSize, 0.0f);
  fifoHead_ = fifoCount_ = 0;
  input_.clear();
  last_ = 0;
  // Start on the sample grid of the current block.
  if (nextAt_ < t) {
    const std::int64_t behind = (t - nextAt_ + spacingNs_ - 1) / spacingNs_;
    nextIndex_ += behind;
    nextAt_ += behind * spacingNs_;
  }
}

void SlotStream::process() {
  if (!resampler_ || input_.empty()) return;
  std::size_t done = 0;
  while (done < input_.size()) {
    const std::size_t tail = (fifoHead_ + fifoCount_) % kFifoSize;
    std::size_t room = std::min(kFifoSize - fifoCount_, kFifoSize - tail);
    if (room == 0) {  // never with the render chunks in use; the oldest samples go first
      fifoHead_ = (fifoHead_ + kFifoSize / 2) % kFifoSize;
      fifoCount_ -= kFifoSize / 2;
      continue;
    }
    spx_uint32_t inLen = static_cast<spx_uint32_t>(input_.size() - done);
    spx_uint32_t outLen = static_cast<spx_uint32_t>(room);
    speex_resampler_process_float(resampler_, 0, input_.data() + done, &inLen, fifo_.data() + tail, &outLen);
    done += inLen;
    fifoCount_ += outLen;
    if (inLen == 0 && outLen == 0) break;
  }
  input_.clear();
}

void SlotStream::feedTo(Nanos t) {
  applyRate();
  while (nextAt_ < t) {
    input_.push_back(sampleValue(static_cast<int>(std::min<std::int64_t>(nextIndex_, kBlock))));
    ++nextIndex_;
    nextAt_ += spacingNs_;
    if (input_.size() == kInputChunk) process();
  }
  process();
}

float SlotStream::pop() {
  if (fifoCount_ == 0) return last_;
  last_ = fifo_[fifoHead_];
  fifoHead_ = (fifoHead_ + 1) % kFifoSize;
  --fifoCount_;
  return last_;
}

Nanos SlotStream::latencyNs() const {
  if (!resampler_) return 0;
  return static_cast<Nanos>(speex_resampler_get_input_latency(resampler_)) * spacingNs_;
}

}  // namespace pc
