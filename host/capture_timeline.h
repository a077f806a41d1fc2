// Sound in, without a device: captured frames go into a lock-free ring from the capture side
// (a sound card's callback, or the browser's capture node), and the program's thread reads the
// signal at a virtual time.
//
// Virtual time is paced by the playback clock, which runs a few milliseconds ahead of the
// capture clock, so a virtual time is mapped to a captured frame a margin behind the newest
// one. The mapping is set on the first read and set again whenever a read falls outside what
// has been captured (the two clocks drifted, or the machine was paused): one small jump
// instead of a stall.
#pragma once

#include <cstdint>
#include <vector>

#include "host/sdl_audio_ring.h"

namespace host {

class CaptureTimeline {
 public:
  // 1 << 16 frames = 1.4 s of history at 48 kHz.
  static constexpr std::size_t kHistoryFrames = 1u << 16;
  // 20 ms: more than the capture device's buffer plus how far virtual time leads the card.
  static constexpr std::int64_t kMarginFrames = 960;

  // `marginFrames`: how far behind the newest captured frame a read is mapped (a capture side
  // that delivers in larger bursts needs more).
  explicit CaptureTimeline(std::int64_t marginFrames = kMarginFrames)
      : ring_(1u << 15), history_(kHistoryFrames, 0.0f), marginFrames_(marginFrames) {}

  // Capture side (device callback).
  void capture(const float* samples, std::size_t count) { ring_.write(samples, count); }

  // Program side: the input at virtual time `t`, linearly interpolated between frames.
  float sampleAt(std::int64_t t);
  std::uint64_t rebases() const { return rebases_; }

 private:
  void pull();
  float frame(std::int64_t i) const { return history_[static_cast<std::size_t>(i) & (kHistoryFrames - 1)]; }

  SampleRing ring_;
  std::vector<float> history_;
  std::int64_t captured_ = 0;  // frames moved into the history so far
  bool mapped_ = false;
  std::int64_t offsetFrames_ = 0;  // captured frame = virtual frame + offset
  std::uint64_t rebases_ = 0;
  std::int64_t marginFrames_;
};

}  // namespace host
