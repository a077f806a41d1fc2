// The PC loudspeaker: a square wave at the frequency last set, gated on and off.
// Heard in the same mix as the board (the board's analogue side renders it).
#pragma once

#include <cstdint>

#include "pc/types.h"

namespace pc {

class Machine;

class Speaker {
 public:
  explicit Speaker(Machine& machine) : machine_(machine) {}

  void sound(std::uint32_t hz);
  void nosound();

  bool on() const { return hz_ != 0; }
  std::uint32_t frequencyHz() const { return hz_; }
  // Virtual time of the last change, so the mixer can render the edges where they happened.
  Nanos changedAt() const { return changedAt_; }

 private:
  Machine& machine_;
  std::uint32_t hz_ = 0;
  Nanos changedAt_ = 0;
};

}  // namespace pc
