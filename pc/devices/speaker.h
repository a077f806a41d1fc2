// The PC loudspeaker: a square wave at the frequency last set, gated on and off.
// Heard in the same mix as the board (the board's analogue side renders it).
#pragma once

#include <cstdint>

#include "pc/types.h"

namespace pc {

class Machine;

// Told of every change, at its virtual time, after the change.
class SpeakerObserver {
 public:
  virtual ~SpeakerObserver() = default;
  virtual void speakerChanged() = 0;
};

class Speaker {
 public:
  // The PC's timer channel 2 counts this clock; sound(hz) loads 1,193,182 / hz.
  static constexpr std::uint32_t kTimerClockHz = 1'193'182;
  // The BIOS's beep (BEL, a full keyboard buffer): a count of 1331, 896 Hz.
  static constexpr std::uint32_t kBiosBeepHz = 896;

  explicit Speaker(Machine& machine) : machine_(machine) {}

  // sound(0) is taken as nosound(): there is no count for 0 Hz.
  void sound(std::uint32_t hz);
  void nosound();

  bool on() const { return hz_ != 0; }
  std::uint32_t frequencyHz() const { return hz_; }
  // What comes out: the clock over the whole count the timer was given (for 440 Hz, a count
  // of 2,711 gives 440.13 Hz); 0 while off. Below 19 Hz the count is the longest, 65,536.
  double soundingHz() const;
  // Virtual time of the last change, so the mixer can render the edges where they happened.
  Nanos changedAt() const { return changedAt_; }

  void setObserver(SpeakerObserver* observer) { observer_ = observer; }

 private:
  Machine& machine_;
  SpeakerObserver* observer_ = nullptr;
  std::uint32_t hz_ = 0;
  Nanos changedAt_ = 0;
};

}  // namespace pc
