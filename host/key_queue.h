// The interactive front ends' keys on their way to the keyboard controller: a short queue
// between the host's key events and the program's polls, handed over one key at a time, as the
// keyboard sends one code at a time. No device calls, so the window and the page share it.
#pragma once

#include <cstddef>
#include <deque>

#include "host/sdl_keys.h"
#include "pc/devices/keys.h"

namespace pc {
class Pc;
}

namespace host {

struct KeyQueueEntry {
  pc::Key key{};
  bool pause = false;  // the Pause key: the front end holds the machine when it comes up
};

class KeyQueue {
 public:
  // A burst of keys between two polls beyond this is more than anyone types; the rest is lost.
  static constexpr std::size_t kMaxQueued = 16;

  void push(KeyQueueEntry k);
  // Hands the next key to the keyboard controller (a held key repeats only when nothing else
  // waits, and not while `paused`). Key: one went in. Pause: the Pause entry came up and was
  // taken; the caller holds the machine and asks again. None: nothing went in.
  enum class Handed { None, Key, Pause };
  Handed handOver(pc::Pc& pc, bool paused, Typematic& typematic);
  bool empty() const { return keys_.empty(); }

 private:
  std::deque<KeyQueueEntry> keys_;
};

}  // namespace host
