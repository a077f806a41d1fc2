// The board's analogue side: the output slots' stream, six tone generators and the PC
// loudspeaker mixed into one 48 kHz mono signal, through a DC-blocking stage, to the sink.
//
// Rendering is lazy and in virtual time: the device reports every change with its time, the
// mixer first renders up to that time with the old state, then takes the change. While no sink
// is attached nothing is rendered at all; changes are only noted.
//
// Levels (full scale of the sink is +-1.0):
//   slots        sample / 128 * 0.7: a full-scale square wave through the slots peaks at
//                about 0.9, below clipping (worst at 625 Hz, where the band-limited square of
//                16 samples overshoots its level by 29 %; slower squares by about 9 %, plus
//                the DC-blocking stage's tilt)
//   tone         +-0.1 for each of the six generators
//   loudspeaker  +-0.25
// The sum is clipped to +-1.0 after the DC-blocking stage (a one-pole high-pass at 5 Hz, time
// constant 32 ms).
//
// A stopped engine (no slot written for a whole period) leaves the converter holding its last
// sample. The slots' share of the stage's output is then faded out along a raised cosine of
// SlotStream::kStopFadeNs (4 ms), starting when the held sample reaches the output; a held
// crest, a steady offset and the stage's own remainder fall to silence alike, without a step.
// Once the stream has dropped to exact silence underneath, that share is cleared, so the next
// sound starts from a stage at rest. The tones and the loudspeaker are not faded. While the
// slots are fed the output is exactly the one-pole high-pass of the sum.
#pragma once

#include <array>
#include <cstdint>

#include "pc/sound/audio.h"
#include "pc/sound/mixer_slots.h"
#include "pc/sound/mixer_square.h"
#include "pc/sound/mixer_steps.h"
#include "pc/types.h"

namespace pc {

class Mixer {
 public:
  static constexpr int kToneGenerators = 6;
  static constexpr double kSlotGain = 0.7;
  static constexpr double kToneAmplitude = 0.1;
  static constexpr double kSpeakerAmplitude = 0.25;
  static constexpr double kDcBlockHz = 5.0;

  Mixer();

  // A new sink from `now` on (nullptr: nobody listens). The old one gets every sample before
  // now; the new one takes up from there (continuing the sound when it replaces another).
  void setSink(AudioSink* sink, Nanos now);
  bool listening() const { return sink_ != nullptr; }
  // Renders everything that is final at t (nothing while nobody listens).
  void renderTo(Nanos t) {
    if (sink_) render(t, StepBuffer::kLeadSamples);
  }

  // Device changes, each at its time (never earlier than the last one).
  void slotBlock(Nanos t, Nanos spacingNs, const std::array<std::int8_t, SlotStream::kBlock>& samples) {
    renderTo(t);
    slots_.block(t, spacingNs, samples);
  }
  // A period at t in which nobody wrote the slots: the converter keeps the period's rate.
  void slotsUnfed(Nanos t, Nanos spacingNs) {
    if (slots_.rateIs(spacingNs)) return;
    renderTo(t);
    slots_.unfed(t, spacingNs);
  }
  void tone(int generator, Nanos t, std::uint32_t count);  // 2.5 MHz / count, mode 3
  void toneStopped(int generator, Nanos t);
  void speaker(Nanos t, double hz);  // 0: off

  // The slot stream's delay through the resampler at its current rate.
  Nanos slotLatencyNs() const { return slots_.latencyNs(); }

 private:
  void render(Nanos t, std::int64_t lagSamples);
  // The DC-blocking stage is at rest (what is left below -200 dBFS is set to 0).
  bool quiet();
  StepBuffer* steps() { return sink_ ? &steps_ : nullptr; }

  AudioSink* sink_ = nullptr;
  SlotStream slots_;
  std::array<SquareSource, kToneGenerators + 1> squares_;  // the tones, then the loudspeaker
  StepBuffer steps_;
  double dcIn_ = 0, dcOut_ = 0;
  // The slots' share of the DC-blocking stage (its input and output), kept beside the whole.
  double slotDcIn_ = 0, slotDcOut_ = 0;
  std::array<float, 256> out_{};
};

}  // namespace pc
