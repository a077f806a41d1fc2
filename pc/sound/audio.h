// Where the machine's sound goes and where the board's input comes from. The front ends
// implement these: the headless one with WAV files, the window with the sound card.
#pragma once

#include <cstddef>

#include "pc/types.h"

namespace pc {

inline constexpr int kHostRateHz = 48'000;

// Receives the analogue mix at kHostRateHz, mono, full scale ±1.0, in time order.
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  virtual void write(const float* samples, std::size_t count) = 0;
};

// The signal at the board's input jack, as a value in ±1.0 at a virtual time.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  virtual float sampleAt(Nanos t) = 0;
};

}  // namespace pc
