// The board's timer chips: how counts are written, and the IRQ 7 rate they set.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "pc/pc.h"

namespace {

constexpr std::uint16_t chipSeg(int chip) { return static_cast<std::uint16_t>(0xEF00 + 0x40 * chip); }

void timerWrite(pc::Pc& pc, int chip, int reg, std::uint8_t v) {
  pc.poke(chipSeg(chip), static_cast<std::uint16_t>(2 * reg), v);
}

// Records the virtual time of every IRQ 7 it serves.
struct Irq7Log {
  std::vector<pc::Nanos> at;
  explicit Irq7Log(pc::Pc& pc) {
    pc.machine.setVector(0x0F, pc.installHandler("irq7-log", [this, &pc](pc::Regs&) {
      at.push_back(pc.now());
      pc.out(0x20, 0x20);
    }));
    pc.out(0x21, 0x7F);
  }
};

TEST(BoardTimer, CountForms) {
  struct Step {
    int chip, reg;
    std::uint8_t value;
  };
  struct Case {
    const char* what;
    std::vector<Step> writes;
    int chip, counter;
    std::uint32_t count;
  };
  const std::vector<Case> cases = {
      {"byte form: one byte is the count", {{0, 3, 0x16}, {0, 0, 125}}, 0, 0, 125},
      {"byte form: every later byte is a new count", {{0, 3, 0x16}, {0, 0, 125}, {0, 0, 16}}, 0, 0, 16},
      {"word form: the low byte alone loads nothing", {{0, 3, 0x36}, {0, 0, 0x7D}}, 0, 0, 0},
      {"word form: low then high", {{0, 3, 0x36}, {0, 0, 0x7D}, {0, 0, 0x00}}, 0, 0, 125},
      {"word form: the next pair is a new count",
       {{0, 3, 0x36}, {0, 0, 0x7D}, {0, 0, 0}, {0, 0, 0x10}, {0, 0, 0}},
       0,
       0,
       16},
      {"count 0 is 65536", {{0, 3, 0x36}, {0, 0, 0}, {0, 0, 0}}, 0, 0, 65'536},
      {"count 0 in byte form", {{0, 3, 0x16}, {0, 0, 0}}, 0, 0, 65'536},
      {"high byte only", {{0, 3, 0x26}, {0, 0, 0x01}}, 0, 0, 256},
      {"a control word without a count stops", {{0, 3, 0x16}, {0, 0, 125}, {0, 3, 0x16}}, 0, 0, 0},
      {"a latch command does not stop", {{0, 3, 0x16}, {0, 0, 125}, {0, 3, 0x00}}, 0, 0, 125},
      {"select 3 is ignored", {{0, 3, 0x16}, {0, 0, 125}, {0, 3, 0xD6}}, 0, 0, 125},
      {"serial clock, counter 2", {{0, 3, 0xB6}, {0, 2, 80}, {0, 2, 0}}, 0, 2, 80},
      {"control words pick their counter", {{0, 3, 0x96}, {0, 3, 0x56}, {0, 1, 5}, {0, 2, 5}}, 0, 1, 5},
      {"tone chip 1: 5682 (440 Hz)", {{1, 3, 0x36}, {1, 0, 0x32}, {1, 0, 0x16}}, 1, 0, 5682},
      {"tone chip 2 counter 1", {{2, 3, 0x76}, {2, 1, 0x3C}, {2, 1, 0x01}}, 2, 1, 316},
      {"chips do not share control words", {{1, 3, 0x36}, {2, 0, 0x32}, {2, 0, 0x16}}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    pc::Pc pc;
    for (const Step& s : c.writes) timerWrite(pc, s.chip, s.reg, s.value);
    EXPECT_EQ(pc.board.toneCount(c.chip, c.counter), c.count) << c.what;
  }
}

// Periods in use: 16 and 31 for input, 69 for the score player, 125, 128 and 250 for output;
// each loaded in both forms. The first IRQ comes one period after the count is loaded.
TEST(BoardTimer, Irq7EveryPeriodTimes6400ns) {
  for (const std::uint32_t period : {16u, 31u, 69u, 125u, 128u, 250u}) {
    for (const bool wordForm : {false, true}) {
      pc::Pc pc;
      Irq7Log log(pc);
      pc.wait(1'000'000);  // not at time 0
      const pc::Nanos loadedAt = pc.now();
      if (wordForm) {
        timerWrite(pc, 0, 3, 0x36);
        timerWrite(pc, 0, 0, static_cast<std::uint8_t>(period));
        timerWrite(pc, 0, 0, 0);
      } else {
        timerWrite(pc, 0, 3, 0x16);
        timerWrite(pc, 0, 0, static_cast<std::uint8_t>(period));
      }
      EXPECT_EQ(pc.board.periodCount(), period);
      const pc::Nanos periodNs = period * pc::Board::kPeriodCountNs;
      pc.wait(200 * pc::kNsPerMs);
      ASSERT_FALSE(log.at.empty());
      EXPECT_EQ(log.at.front(), loadedAt + periodNs) << period;
      for (std::size_t i = 1; i < log.at.size(); ++i) ASSERT_EQ(log.at[i] - log.at[i - 1], periodNs) << period;
      EXPECT_EQ(static_cast<pc::Nanos>(log.at.size()), 200 * pc::kNsPerMs / periodNs) << period;
    }
  }
}

TEST(BoardTimer, NewPeriodStartsAtTheEndOfThePeriodInProgress) {
  pc::Pc pc;
  Irq7Log log(pc);
  timerWrite(pc, 0, 3, 0x16);
  timerWrite(pc, 0, 0, 125);  // 800 us
  pc.wait(1'000'000);         // IRQs at 800 us; now 1 ms
  timerWrite(pc, 0, 0, 16);   // byte form: a new count, no control word
  EXPECT_EQ(pc.board.periodCount(), 16);
  pc.wait(1'000'000);
  ASSERT_GE(log.at.size(), 3u);
  EXPECT_EQ(log.at[0], 800'000);
  EXPECT_EQ(log.at[1], 1'600'000);  // the period in progress ends on time
  EXPECT_EQ(log.at[2], 1'600'000 + 102'400);
}

TEST(BoardTimer, ControlWordStopsThePeriod) {
  pc::Pc pc;
  Irq7Log log(pc);
  timerWrite(pc, 0, 3, 0x36);
  timerWrite(pc, 0, 0, 16);
  timerWrite(pc, 0, 0, 0);
  pc.wait(1'000'000);
  const std::size_t served = log.at.size();
  EXPECT_EQ(served, 9u);  // 102.4 us apart
  timerWrite(pc, 0, 3, 0x36);
  EXPECT_FALSE(pc.board.periodRunning());
  EXPECT_EQ(pc.board.periodCount(), 0);
  pc.wait(10'000'000);
  EXPECT_EQ(log.at.size(), served);
  EXPECT_EQ(pc.pic.requests() & 0x80, 0);
  // Loaded again, it starts afresh from the moment of loading.
  const pc::Nanos loadedAt = pc.now();
  timerWrite(pc, 0, 0, 125);
  timerWrite(pc, 0, 0, 0);
  pc.wait(1'000'000);
  ASSERT_EQ(log.at.size(), served + 1);
  EXPECT_EQ(log.at.back(), loadedAt + 800'000);
}

// While IRQ 7 is masked the board still raises it; the controller keeps the request.
TEST(BoardTimer, MaskedRequestWaitsForUnmask) {
  pc::Pc pc;
  Irq7Log log(pc);
  pc.out(0x21, 0xFF);
  timerWrite(pc, 0, 3, 0x16);
  timerWrite(pc, 0, 0, 125);
  pc.wait(5'000'000);
  EXPECT_TRUE(log.at.empty());
  EXPECT_NE(pc.pic.requests() & 0x80, 0);
  pc.out(0x21, 0x7F);
  pc.idleFor(1);
  ASSERT_EQ(log.at.size(), 1u);
  EXPECT_EQ(log.at[0], 5'000'000);
}

}  // namespace
