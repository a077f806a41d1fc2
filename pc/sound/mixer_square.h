// A square-wave source of the analogue side (a tone generator, the loudspeaker), rendered as
// band-limited edges. The device tells it what to play at a virtual time; while a sink listens
// the mixer asks it for its edges up to a time.
//
// Like a counter in mode 3, a new pair of half-cycle lengths takes effect at the end of the
// half-cycle in progress; starting from silence and stopping take effect at once. A wave too
// fast for the host rate (a half-cycle shorter than one host sample) contributes only its mean
// level, which for an even count is zero: count 2 on a tone generator is inaudible.
#pragma once

#include "pc/sound/mixer_steps.h"
#include "pc/types.h"

namespace pc {

class SquareSource {
 public:
  explicit SquareSource(double amplitude) : amplitude_(amplitude) {}

  // The device's request from time t: the wave (high first, then low), or silence.
  // `steps` is null while nobody listens: then only the request is kept.
  void play(Nanos t, double highNs, double lowNs, StepBuffer* steps);
  void silence(Nanos t, StepBuffer* steps);

  // A listener arrives at t: the source takes up its request at once. Returns its level.
  double begin(Nanos t);
  // Adds every edge before `limitNs` to `steps`.
  void emitEdges(double limitNs, StepBuffer& steps);

  bool on() const { return on_; }
  double highNs() const { return highNs_; }
  double lowNs() const { return lowNs_; }

 private:
  enum class Rendering { Silent, Edges, Mean };
  bool tooFast() const;
  void step(double atNs, double target, StepBuffer* steps);
  void startWave(Nanos t, StepBuffer* steps);

  double amplitude_;
  // The request.
  bool on_ = false;
  double highNs_ = 0, lowNs_ = 0;
  bool changed_ = false;  // a new request waits for the end of the half-cycle in progress
  // What is being rendered.
  Rendering rendering_ = Rendering::Silent;
  double level_ = 0;
  bool high_ = false;
  double nextEdgeNs_ = 0;
  double renderHighNs_ = 0, renderLowNs_ = 0;
};

}  // namespace pc
