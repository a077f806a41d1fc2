/*
 * Each read drains the ring into a circular history, maps virtual time to an absolute frame number
 * through a stored offset, and interpolates there.
 */
#include "host/capture_timeline.h"

#include <algorithm>
#include <array>

#include "pc/sound/audio.h"
#include "pc/types.h"

namespace host {

void CaptureTimeline::pull() {
  std::array<float, 512> chunk{};
  for (;;) {
    const std::size_t n = ring_.read(chunk.data(), chunk.size());
    for (std::size_t i = 0; i < n; ++i)
      history_[static_cast<std::size_t>(captured_ + static_cast<std::int64_t>(i)) & (kHistoryFrames - 1)] = chunk[i];
    captured_ += static_cast<std::int64_t>(n);
    // A short read means the ring is drained; a full chunk may have left more behind.
    if (n < chunk.size()) return;
  }
}

float CaptureTimeline::sampleAt(std::int64_t t) {
  pull();
  if (captured_ == 0) return 0.0f;
  // Frame position of t in 1/65536 frames: t * 48000 / 1e9 with the fraction kept.
  const std::int64_t whole = t / pc::kNsPerSecond;
  const std::int64_t rest = t % pc::kNsPerSecond;
  const std::int64_t virtualFrame = whole * pc::kHostRateHz + rest * pc::kHostRateHz / pc::kNsPerSecond;
  // At 48 kHz, t = 31,250 ns gives virtualFrame 1 and fraction 32768, half a frame.
  const std::int64_t fraction = ((rest * pc::kHostRateHz) % pc::kNsPerSecond) * 65536 / pc::kNsPerSecond;
  std::int64_t f = virtualFrame + offsetFrames_;
  const std::int64_t oldest = std::max<std::int64_t>(0, captured_ - static_cast<std::int64_t>(kHistoryFrames) + 1);
  // Interpolation also reads f + 1, so that frame must have been captured already.
  if (!mapped_ || f + 1 >= captured_ || f < oldest) {
    offsetFrames_ = captured_ - 1 - marginFrames_ - virtualFrame;
    if (mapped_) ++rebases_;
    mapped_ = true;
    f = virtualFrame + offsetFrames_;
  }
  // With 500 frames captured and a margin of 960, f is -461.
  if (f < oldest) return 0.0f;  // the first moments after the device started
  const float a = frame(f);
  const float b = frame(f + 1);
  return a + (b - a) * static_cast<float>(fraction) / 65536.0f;
}

}  // namespace host
