/*
 * Turns a requested square wave into level steps for a StepBuffer. play and silence record the
 * request and, when given a buffer, act on it. begin starts from the request already kept, and
 * emitEdges then walks from edge to edge up to a limit. Only differences from level_ are sent, so
 * level_ has to follow every change.
 */
#include "pc/sound/mixer_square.h"

#include "pc/sound/audio.h"

namespace pc {

namespace {
constexpr double kSamplesPerNs = kHostRateHz / 1e9;
constexpr double kHostSampleNs = 1e9 / kHostRateHz;
}  // namespace

bool SquareSource::tooFast() const { return highNs_ < kHostSampleNs || lowNs_ < kHostSampleNs; }

void SquareSource::step(double atNs, double target, StepBuffer* steps) {
  // Without a buffer the level still moves, which is how begin learns its starting level.
  if (steps) steps->addStep(atNs * kSamplesPerNs, target - level_);
  level_ = target;
}

void SquareSource::startWave(Nanos t, StepBuffer* steps) {
  changed_ = false;
  if (tooFast()) {
    rendering_ = Rendering::Mean;
    // The average over one cycle: 3 parts high to 1 part low give half the amplitude.
    step(static_cast<double>(t), amplitude_ * (highNs_ - lowNs_) / (highNs_ + lowNs_), steps);
    return;
  }
  rendering_ = Rendering::Edges;
  renderHighNs_ = highNs_;
  renderLowNs_ = lowNs_;
  high_ = true;
  nextEdgeNs_ = static_cast<double>(t) + highNs_;
  step(static_cast<double>(t), amplitude_, steps);
}

void SquareSource::play(Nanos t, double highNs, double lowNs, StepBuffer* steps) {
  on_ = true;
  highNs_ = highNs;
  lowNs_ = lowNs;
  if (!steps) return;
  // From Silent or Mean there is no half-cycle to finish, so the wave starts at t.
  if (rendering_ == Rendering::Edges)
    changed_ = true;
  else
    startWave(t, steps);
}

void SquareSource::silence(Nanos t, StepBuffer* steps) {
  on_ = false;
  changed_ = false;
  if (!steps) return;
  rendering_ = Rendering::Silent;
  step(static_cast<double>(t), 0, steps);
}

double SquareSource::begin(Nanos t) {
  level_ = 0;
  rendering_ = Rendering::Silent;
  if (on_) startWave(t, nullptr);
  return level_;
}

void SquareSource::emitEdges(double limitNs, StepBuffer& steps) {
  while (rendering_ == Rendering::Edges && nextEdgeNs_ < limitNs) {
    const double at = nextEdgeNs_;
    if (changed_) {
      changed_ = false;
      if (tooFast()) {
        rendering_ = Rendering::Mean;
        step(at, amplitude_ * (highNs_ - lowNs_) / (highNs_ + lowNs_), &steps);
        return;
      }
      renderHighNs_ = highNs_;
      renderLowNs_ = lowNs_;
    }
    high_ = !high_;
    step(at, high_ ? amplitude_ : -amplitude_, &steps);
    nextEdgeNs_ = at + (high_ ? renderHighNs_ : renderLowNs_);
  }
}

}  // namespace pc
