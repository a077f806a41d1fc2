// Band-limited steps at the host rate: a square wave rendered as its edges, each edge a step
// whose spectrum stops below the host's Nyquist frequency, so nothing folds back as aliases.
//
// Each edge adds the differences of a windowed-sinc step (32 taps) into a ring of impulses; a
// running sum turns them back into levels. A sample is final once every edge within 16 samples
// after it is in, so the renderer stays kLeadSamples behind the edges it has added.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class StepBuffer {
 public:
  static constexpr int kTaps = 32;
  // An edge at sample position p touches samples floor(p) - 15 .. floor(p) + 16.
  static constexpr int kLeadSamples = 16;

  // The next sample to come out is `first`, and the signal stands at `level`.
  void reset(std::int64_t first, double level);
  // A step of `height` at sample position `position` (fractional, same numbering as `first`).
  void addStep(double position, double height);
  // The next final sample; advances.
  double next();
  // The next `count` samples are 0 (no edge touches them and the level is 0): skips them.
  bool skipSilence(std::int64_t count) {
    if (level_ != 0 || next_ < touchedEnd_) return false;
    next_ += count;
    return true;
  }
  void unskip(std::int64_t count) { next_ -= count; }
  std::int64_t nextIndex() const { return next_; }

 private:
  static constexpr int kRing = 1024;  // > one render chunk (256) plus the taps in flight
  std::array<double, kRing> impulses_{};
  std::int64_t next_ = 0;
  std::int64_t touchedEnd_ = 0;  // samples from here on have no impulse in the ring
  double level_ = 0;
};

}  // namespace pc
