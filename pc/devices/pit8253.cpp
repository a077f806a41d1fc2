#include "pc/devices/pit8253.h"

namespace pc {

std::optional<TimerChip::Change> TimerChip::write(int reg, std::uint8_t value) {
  if (reg == 3) {
    const int which = value >> 6;
    // Select 3 is the read-back command of later chips; the 8253 ignores it.
    if (which == 3) return std::nullopt;
    Counter& c = counters_[which];
    const auto access = static_cast<Access>((value >> 4) & 3);
    // A latch command freezes the count for reading; nothing here reads counts back.
    if (access == Access::Latch) return std::nullopt;
    // Every mode is run as the square wave (mode 3), the only mode the board is used in;
    // BCD counting (bit 0) is not decoded for the same reason.
    c.access = access;
    c.mode = static_cast<std::uint8_t>((value >> 1) & 7);
    c.highNext = false;
    c.running = false;
    c.count = 0;
    return Change{which, true, 0};
  }
  if (reg < 0 || reg > 2) return std::nullopt;
  Counter& c = counters_[reg];
  std::uint32_t raw = 0;
  switch (c.access) {
    case Access::LowOnly: raw = value; break;
    case Access::HighOnly: raw = static_cast<std::uint32_t>(value) << 8; break;
    case Access::LowThenHigh:
      if (!c.highNext) {
        c.low = value;
        c.highNext = true;
        return std::nullopt;  // the count loads with its high byte
      }
      c.highNext = false;
      raw = c.low | (static_cast<std::uint32_t>(value) << 8);
      break;
    case Access::Latch: return std::nullopt;
  }
  c.count = raw == 0 ? kLongestCount : raw;
  c.running = true;
  return Change{reg, false, c.count};
}

}  // namespace pc
