// One 8253 interval timer chip as the board's programs drive it: a control word picks a
// counter and how its count is written, then count bytes follow. The chip only decodes; what
// a count does (pace IRQ 7, clock the serial port, sound a tone) is the board's business.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pc {

class TimerChip {
 public:
  static constexpr int kCounters = 3;
  // A count of 0 counts 65,536 clocks.
  static constexpr std::uint32_t kLongestCount = 65'536;

  // What a write did to a counter.
  struct Change {
    int counter;
    bool stopped;         // a control word: the counter waits for a new count
    std::uint32_t count;  // a complete count was loaded (1..65,536); 0 when stopped
  };

  // Register 0..2: a counter's count byte; register 3: the control word.
  std::optional<Change> write(int reg, std::uint8_t value);

  bool running(int counter) const { return counters_[counter].running; }
  // The count last loaded, 1..65,536; 0 while stopped.
  std::uint32_t count(int counter) const { return counters_[counter].running ? counters_[counter].count : 0; }
  std::uint8_t mode(int counter) const { return counters_[counter].mode; }

 private:
  // How count bytes are taken, bits 5-4 of the control word.
  enum class Access : std::uint8_t { Latch = 0, LowOnly = 1, HighOnly = 2, LowThenHigh = 3 };
  struct Counter {
    Access access = Access::LowOnly;
    std::uint8_t mode = 3;
    bool running = false;
    bool highNext = false;  // word form: the low byte came, the high byte is next
    std::uint8_t low = 0;
    std::uint32_t count = 0;
  };
  std::array<Counter, kCounters> counters_{};
};

}  // namespace pc
