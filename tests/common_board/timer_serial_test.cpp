// The set-up operations write exactly these bytes, in this order, to these board addresses.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/board_rig.h"
#include "common/board/timer_serial.h"

namespace {

using support::BoardRig;
using Writes = std::vector<std::pair<std::uint32_t, std::uint8_t>>;

constexpr std::uint32_t kT0 = 0xEF000, kT0c = 0xEF006;
constexpr std::uint32_t kT1c = 0xEF406, kT2c = 0xEF806;
constexpr std::uint32_t kSer = 0xEE002;

// Builds the three writes of a 16-bit counter load: the control byte, then the count's low byte,
// then its high byte. The counter number goes into the top two bits over 36h, so counters 0, 1 and
// 2 give 36h, 76h and B6h. timerWord(0xEF800, 1, 0x1234) is 76h to EF806h, then 34h and 12h to
// EF802h.
Writes timerWord(std::uint32_t chipBase, int counter, std::uint16_t count) {
  return {{chipBase + 6, static_cast<std::uint8_t>((counter << 6) | 0x36)},
          {chipBase + 2u * counter, static_cast<std::uint8_t>(count)},
          {chipBase + 2u * counter, static_cast<std::uint8_t>(count >> 8)}};
}
// Takes the left side by value, so a chain of + grows a copy and leaves constants such as
// kSerialReset unchanged. A bare braced list cannot be an operand, hence the spelled-out
// Writes{...} in the sums.
Writes operator+(Writes a, const Writes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
const Writes kSerialReset = {{kSer, 0x82}, {kSer, 0x82}, {kSer, 0x40}};

struct SetupCase {
  std::string name;
  std::function<void(pc::Pc&)> run;
  Writes expected;
  int maskAfter;  // -1: not set by the operation
};

TEST(TimerSerialSetup, WritesEachSequenceInOrder) {
  // These differ from timerWord's control bytes in bits 4 and 5, 01 in place of 11: each counter
  // then takes a single count byte, so no high byte follows in the cases built on this.
  const Writes byteForm = {{kT0c, 0x16}, {kT0c, 0x56}, {kT0c, 0x96}};
  // Nine word-form loads of three writes each, the serial reset's three and two more bytes: 32
  // writes in all.
  Writes dictaphone = timerWord(kT0, 0, 250) + timerWord(kT0, 1, 80) + timerWord(kT0, 2, 80);
  for (std::uint32_t chip : {0xEF400u, 0xEF800u})
    for (int c = 0; c < 3; ++c) dictaphone = dictaphone + timerWord(chip, c, 2);
  dictaphone = dictaphone + kSerialReset + Writes{{kSer, 0xCD}, {kSer, 0x05}};

  const std::vector<SetupCase> cases = {
      {"wavelab start", [](pc::Pc& pc) { board::SetUpWavelab(pc); },
       byteForm + Writes{{kT0 + 2, 5}, {kT0 + 4, 5}} + kSerialReset + Writes{{kSer, 0xCE}, {kSer, 0x25}}, 0xBC},
      {"drumkit start", [](pc::Pc& pc) { board::SetUpDrumkit(pc); },
       byteForm + Writes{{kT0, 125}, {kT0 + 2, 5}, {kT0 + 4, 5}} + kSerialReset + Writes{{kSer, 0xCE}, {kSer, 0x25}},
       -1},
      {"phonbase run timer /e", [](pc::Pc& pc) { board::phonbaseRunTimer(pc, 31); },
       byteForm + Writes{{kT0, 31}, {kT0 + 4, 5}, {kT0 + 2, 5}}, -1},
      {"phonbase tone generators stopped",
       [](pc::Pc& pc) { board::StopToneGenerators(pc); },
       {{kT1c, 0x36}, {kT1c, 0x76}, {kT1c, 0xB6}, {kT2c, 0x36}, {kT2c, 0x76}, {kT2c, 0xB6}},
       -1},
      {"byte-form period", [](pc::Pc& pc) { board::SetPeriod(pc, 16); }, {{kT0, 16}}, -1},
      {"word-form counter", [](pc::Pc& pc) { board::SetTimerCounter(pc, 2, 1, 0x1234); }, timerWord(0xEF800, 1, 0x1234),
       -1},
      {"serial command", [](pc::Pc& pc) { board::SetSerialCommand(pc, 0x05); }, {{kSer, 0x05}}, -1},
      {"dictaphone start", [](pc::Pc& pc) { board::SetUpDictaphone(pc); }, dictaphone, 0xBC},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    BoardRig rig;
    // Clears the mask first, so that a BCh read back afterwards can only come from the operation
    // under test.
    rig.pc.out(0x21, 0x00);
    c.run(rig.pc);
    // The whole list is compared, so an extra, missing or reordered write fails the case, even
    // where the final board state would be the same.
    EXPECT_EQ(rig.writes(), c.expected);
    if (c.maskAfter >= 0) {
      EXPECT_EQ(rig.pc.in(0x21), c.maskAfter);
    }
  }
}

TEST(TimerSerialSetup, PhonbaseResetClearsSlotsInTwoStepsOneHundredMillisecondsApart) {
  for (const bool eOption : {false, true}) {
    SCOPED_TRACE(eOption ? "/e" : "no /e");
    BoardRig rig;
    const pc::Nanos t0 = rig.pc.now();
    board::SetUpPhonbase(rig.pc, eOption);
    const Writes w = rig.writes();
    const std::uint8_t period = eOption ? 250 : 125;
    const Writes head = Writes{{kT0c, 0x16}, {kT0c, 0x56}, {kT0c, 0x96}, {kT0, period}, {kT0 + 4, 5}, {kT0 + 2, 5}} +
                        kSerialReset + Writes{{kSer, 0xCE}, {kSer, 0x25}};
    // The 16 writes beyond the head are the slot clearings, whose addresses and times the loop
    // below checks.
    ASSERT_EQ(w.size(), head.size() + 16);
    EXPECT_EQ(Writes(w.begin(), w.begin() + static_cast<long>(head.size())), head);
    // Slots 0..7, then the eight words after them, each written 00h.
    std::size_t i = 0;
    for (const auto& a : rig.trace) {
      // The range runs to the odd byte of the last word, so a stray write to an odd address fails
      // the address check instead of being skipped.
      if (!a.write || a.address < 0xEA000 || a.address > 0xEA01F) continue;
      EXPECT_EQ(a.address, 0xEA000u + 2 * i);
      EXPECT_EQ(a.value, 0);
      // With i counting only accepted writes, numbers 0 to 7 must fall at exactly 100 ms and 8 to
      // 15 at exactly 200 ms on the rig's clock.
      EXPECT_EQ(a.t - t0, (i < 8 ? 100 : 200) * pc::kNsPerMs);
      ++i;
    }
    // Without this count the loop would also pass on a trace with no slot writes.
    EXPECT_EQ(i, 16u);
    // The set-up returns at the moment of the second clearing, with no further wait.
    EXPECT_EQ(rig.pc.now() - t0, 200 * pc::kNsPerMs);
    EXPECT_EQ(rig.pc.board.periodCount(), period);
  }
}

TEST(TimerSerialSetup, BoardStateAfterEachProgramsStart) {
  {
    BoardRig rig;
    board::SetUpDictaphone(rig.pc);
    EXPECT_EQ(rig.pc.board.periodCount(), 250);
    EXPECT_FALSE(rig.pc.board.rtsOn());
    for (int chip = 1; chip <= 2; ++chip)
      for (int counter = 0; counter < 3; ++counter) EXPECT_EQ(rig.pc.board.toneCount(chip, counter), 2u);
    // 25h differs from the 05h that ended the set-up only in bit 5, the bit that turns RTS on.
    board::SetSerialCommand(rig.pc, 0x25);
    EXPECT_TRUE(rig.pc.board.rtsOn());
  }
  {
    BoardRig rig;
    board::SetUpWavelab(rig.pc);
    // The control word without a count leaves the period counter stopped until the first run.
    EXPECT_EQ(rig.pc.board.periodCount(), 0);
    EXPECT_TRUE(rig.pc.board.rtsOn());
    board::SetPeriod(rig.pc, 16);
    EXPECT_EQ(rig.pc.board.periodCount(), 16);
    board::SetPeriod(rig.pc, 125);  // byte form: every later byte is a new count
    EXPECT_EQ(rig.pc.board.periodCount(), 125);
  }
}

}  // namespace
