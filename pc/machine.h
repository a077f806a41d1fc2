// Virtual clock, event scheduler and the interrupt vector table's bridge to C++ handlers.
//
// Time passes only when the foreground yields (Pc::idle and friends). Events run in time
// order; two events at the same instant run in the order they were scheduled.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pc/memory.h"
#include "pc/types.h"

namespace pc {

class Machine {
 public:
  using Callback = std::function<void()>;
  using EventId = std::uint64_t;
  using InterruptHandler = std::function<void(Regs&)>;

  // Handlers live at far pointers in this segment (the BIOS ROM area), one every 4 bytes.
  static constexpr std::uint16_t kHandlerSegment = 0xF100;
  static constexpr std::uint16_t kFirstHandlerOffset = 0x0010;

  explicit Machine(Memory& mem) : mem_(mem) {}

  Nanos now() const { return now_; }

  // One-shot events, for things that happen now and then (a beep's end, a script's wake-up).
  EventId schedule(Nanos at, Callback fn);
  void cancel(EventId id);

  // Timers: created once, re-armed as often as needed without allocating. For periodic
  // sources (the clock tick, the board's period) that fire thousands of times a second.
  using TimerId = std::size_t;
  TimerId addTimer(Callback fn);
  void armTimer(TimerId id, Nanos at);
  void disarmTimer(TimerId id);
  bool timerArmed(TimerId id) const { return timerAt_[id] != kNever; }
  // Time of the earliest pending event, or `fallback` when there is none.
  Nanos nextEventTime(Nanos fallback) const;
  // Runs the earliest event if it is due at or before `limit`: time moves to the event's time.
  // Returns false (and leaves time alone) when no event is due.
  bool runNextEventUpTo(Nanos limit);
  // Moves time forward to `t` without running anything (t must not pass a pending event).
  void setTime(Nanos t) {
    if (t > now_) now_ = t;
  }

  // The CPU's interrupt flag.
  bool interruptsEnabled() const { return if_; }
  void cli() { if_ = false; }
  void sti() { if_ = true; }

  // Registers a C++ handler and returns the far pointer that stands for it in the vector table.
  FarPtr registerHandler(std::string name, InterruptHandler fn);

  // The vector table at 0:0000.
  FarPtr vector(std::uint8_t n) const { return mem_.farPtr(0, static_cast<std::uint16_t>(n * 4)); }
  void setVector(std::uint8_t n, FarPtr p) { mem_.setFarPtr(0, static_cast<std::uint16_t>(n * 4), p); }

  // Calls whatever vector n points at with the given registers. A vector that is not one of
  // our handlers (zero, or left over) does nothing, as an IRET stub would.
  void callVector(std::uint8_t n, Regs& r) {
    const std::uint8_t* v = mem_.data() + 4 * n;  // the table is the first KiB of memory
    const auto off = static_cast<std::uint16_t>(v[0] | (v[1] << 8));
    const auto seg = static_cast<std::uint16_t>(v[2] | (v[3] << 8));
    if (seg != kHandlerSegment) return;
    const auto delta = static_cast<std::uint16_t>(off - kFirstHandlerOffset);
    if (off < kFirstHandlerOffset || (delta & 3) != 0 || delta / 4u >= handlerIndex_.size()) return;
    (*handlerIndex_[delta / 4u])(r);
  }

 private:
  struct Event {
    Nanos at;
    std::uint64_t seq;
    EventId id;
    Callback fn;
  };
  static bool later(const Event& a, const Event& b) { return a.at != b.at ? a.at > b.at : a.seq > b.seq; }
  // The armed timer that is due first (ties: the one armed first), or kNoTimer; cached.
  static constexpr std::size_t kNoTimer = static_cast<std::size_t>(-1);
  std::size_t earliestTimer() const;

  Memory& mem_;
  Nanos now_ = 0;
  bool if_ = true;
  std::uint64_t nextSeq_ = 0;
  std::vector<Event> heap_;  // a cancelled event stays with an empty callback until its time
  struct Handler {
    std::string name;
    InterruptHandler fn;
  };
  std::deque<Handler> handlers_;                 // stable addresses: a handler may register others
  std::vector<InterruptHandler*> handlerIndex_;  // handlers_[i].fn, for a quick lookup
  struct Timer {
    Callback fn;
    Nanos at = 0;
    std::uint64_t seq = 0;  // when it was armed, for ties; armed or not is timerAt_ (kNever: not)
  };
  std::vector<Timer> timers_;
  // Due times of the timers side by side (kNever when disarmed), so finding the earliest is a
  // short scan over a few words.
  static constexpr Nanos kNever = INT64_MAX;
  std::vector<Nanos> timerAt_;
  mutable std::size_t earliest_ = kNoTimer;
  // earliest_ holds the earliest armed timer; false after a change that may have moved it (a new
  // timer, the earliest re-armed or disarmed), and the next earliestTimer() scans again.
  mutable bool earliestKnown_ = true;
};

}  // namespace pc
