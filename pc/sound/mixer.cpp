#include "pc/sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pc {

namespace {

constexpr std::int64_t kChunk = 256;
// The DC blocker's pole for 5 Hz at 48 kHz.
const double kDcPole = std::exp(-2 * std::numbers::pi * Mixer::kDcBlockHz / kHostRateHz);

// The first host sample at or after t, and a host sample's time.
std::int64_t sampleAtOrAfter(Nanos t) { return (t * kHostRateHz + 999'999'999) / 1'000'000'000; }
std::int64_t sampleAtOrBefore(Nanos t) { return t * kHostRateHz / 1'000'000'000; }
double sampleTimeNs(std::int64_t n) { return static_cast<double>(n) * 1e9 / kHostRateHz; }

// How much of the slots' share is left k host samples into the fade of an unfed stream.
struct StopFade {
  static constexpr int kSamples = static_cast<int>(SlotStream::kStopFadeNs * kHostRateHz / kNsPerSecond);
  std::array<double, kSamples> left{};
  StopFade() {
    for (int k = 0; k < kSamples; ++k) left[k] = 0.5 * (1 + std::cos(std::numbers::pi * (k + 1) / (kSamples + 1)));
  }
  double at(std::int64_t k) const { return k < kSamples ? left[static_cast<std::size_t>(k)] : 0.0; }
};
const StopFade kStopFade;

// The tone generators count the 2.5 MHz clock: 400 ns per count. In mode 3 an odd count
// stays high for one count longer than low.
constexpr double kToneClockNs = 400;

}  // namespace

Mixer::Mixer()
    : squares_{SquareSource(kToneAmplitude),   SquareSource(kToneAmplitude), SquareSource(kToneAmplitude),
               SquareSource(kToneAmplitude),   SquareSource(kToneAmplitude), SquareSource(kToneAmplitude),
               SquareSource(kSpeakerAmplitude)} {}

void Mixer::setSink(AudioSink* sink, Nanos now) {
  if (sink == sink_) return;
  if (sink_) render(now, 0);
  // From one sink straight to another the sound goes on where it is; after a silence it
  // starts afresh.
  const bool goesOn = sink_ != nullptr && sink != nullptr;
  sink_ = sink;
  if (!sink_ || goesOn) return;
  slots_.begin(now);
  double level = 0;
  for (SquareSource& s : squares_) level += s.begin(now);
  steps_.reset(sampleAtOrAfter(now), level);
  // The tones are mean-free: the DC-blocking stage starts as if it had always passed them.
  dcIn_ = level;
  dcOut_ = level;
  slotDcIn_ = 0;
  slotDcOut_ = 0;
}

void Mixer::render(Nanos t, std::int64_t lagSamples) {
  // Samples before `end` are final. Without look-ahead (a sink leaving): every sample before t,
  // so that the next sink, starting at the first sample at or after t, takes up seamlessly.
  const std::int64_t end = lagSamples == 0 ? sampleAtOrAfter(t) : sampleAtOrBefore(t) - lagSamples;
  while (steps_.nextIndex() < end) {
    const std::int64_t first = steps_.nextIndex();
    const std::int64_t chunkEnd = std::min(end, first + kChunk);
    // The edges that touch this chunk, and the slot samples that make it.
    const double limitNs = std::min(static_cast<double>(t), sampleTimeNs(chunkEnd + StepBuffer::kLeadSamples));
    for (SquareSource& s : squares_) s.emitEdges(limitNs, steps_);
    slots_.feedTo(std::min(t, static_cast<Nanos>(std::ceil(limitNs))));
    const auto count = static_cast<std::size_t>(chunkEnd - first);
    // Host samples from fadeFrom on hear the held sample of an unfed stream; from silentFrom
    // on the stream is exact silence.
    const std::int64_t fadeFrom = sampleAtOrAfter(slots_.heldFromNs() + slots_.latencyNs());
    const std::int64_t silentFrom = sampleAtOrAfter(slots_.silentFromNs());
    if (quiet() && steps_.skipSilence(static_cast<std::int64_t>(count))) {
      if (!slots_.popSilence(count)) {
        // Not silent after all: back to sample by sample (the steps were silent, so they are
        // taken again as zeros below).
        steps_.unskip(static_cast<std::int64_t>(count));
      } else {
        // Nothing sounds and nothing is left in the DC-blocking stage: silence, at once.
        std::fill_n(out_.begin(), count, 0.0f);
        sink_->write(out_.data(), count);
        continue;
      }
    }
    for (std::size_t i = 0; i < count; ++i) {
      const double s = kSlotGain * slots_.pop();
      const double x = steps_.next() + s;
      dcOut_ = x - dcIn_ + kDcPole * dcOut_;
      dcIn_ = x;
      slotDcOut_ = s - slotDcIn_ + kDcPole * slotDcOut_;
      slotDcIn_ = s;
      double y = dcOut_;
      const std::int64_t n = first + static_cast<std::int64_t>(i);
      if (n >= silentFrom) {
        // The slots' share is faded out and its input is silence: the stage forgets it.
        dcOut_ -= slotDcOut_;
        dcIn_ -= slotDcIn_;
        slotDcOut_ = slotDcIn_ = 0;
        y = dcOut_;
      } else if (n >= fadeFrom) {
        y = dcOut_ - slotDcOut_ * (1 - kStopFade.at(n - fadeFrom));
      }
      out_[i] = static_cast<float>(std::clamp(y, -1.0, 1.0));
    }
    sink_->write(out_.data(), count);
  }
  // Everything up to t is in, so that a change at t finds the state of t.
  for (SquareSource& s : squares_) s.emitEdges(static_cast<double>(t), steps_);
  slots_.feedTo(t);
}

bool Mixer::quiet() {
  // What is left in the stage below 1e-10 (-200 dBFS, a millionth of the 16-bit step) counts
  // as nothing, so that a stage that has settled can be found at rest.
  constexpr double kRest = 1e-10;
  if (std::fabs(dcIn_) >= kRest || std::fabs(dcOut_) >= kRest || std::fabs(slotDcIn_) >= kRest ||
      std::fabs(slotDcOut_) >= kRest)
    return false;
  dcIn_ = dcOut_ = slotDcIn_ = slotDcOut_ = 0;
  return true;
}

void Mixer::tone(int generator, Nanos t, std::uint32_t count) {
  renderTo(t);
  // The 8253's square wave: an odd count is high one clock longer (whole clocks, so integer halves).
  const double high = static_cast<double>((count + 1) / 2) * kToneClockNs;  // NOLINT(bugprone-integer-division)
  const double low = static_cast<double>(count / 2) * kToneClockNs;         // NOLINT(bugprone-integer-division)
  squares_[generator].play(t, high, low, steps());
}

void Mixer::toneStopped(int generator, Nanos t) {
  renderTo(t);
  squares_[generator].silence(t, steps());
}

void Mixer::speaker(Nanos t, double hz) {
  renderTo(t);
  SquareSource& s = squares_[kToneGenerators];
  if (hz <= 0) {
    s.silence(t, steps());
    return;
  }
  const double half = 0.5e9 / hz;
  s.play(t, half, half, steps());
}

}  // namespace pc
