// The score player: its tables, the timers it programs, wave voices sample by sample in the
// slots, tone voices as detuned pairs, waits in ticks and the end's 32 ticks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/board_rig.h"
#include "common/board/score_player.h"

namespace {

using support::BoardRig;
using support::SlotBlock;

constexpr std::uint16_t kWaveStart = 0x1000;
constexpr std::uint16_t kWaveEnd = 0x2000;

std::uint8_t waveSample(std::uint32_t off) { return static_cast<std::uint8_t>(off * 7 % 253 + 1); }

struct ScoreRig {
  BoardRig rig;
  std::uint16_t seg = 0;
  board::ScorePlayer player;
  std::size_t mark = 0;
  explicit ScoreRig(const std::vector<std::uint8_t>& stream, std::uint8_t mask = 0xBC) {
    seg = rig.allocate(65536);
    const pc::SegmentView mem(rig.pc.mem, seg);
    for (std::size_t i = 0; i < stream.size(); ++i) mem.setU8(static_cast<std::uint16_t>(i), stream[i]);
    for (std::uint32_t off = kWaveStart; off < kWaveEnd; ++off)
      mem.setU8(static_cast<std::uint16_t>(off), waveSample(off));
    rig.pc.out(0x21, mask);
  }
  void play(std::uint16_t tempo) {
    mark = rig.trace.size();
    board::PlayScore(rig.pc, player, tempo, 0xBEEF, kWaveStart, kWaveEnd, pc::FarPtr{seg, 0});
  }
  // Trace times of the writes of `value` to `address` after the start.
  std::vector<pc::Nanos> timesOf(std::uint32_t address, std::uint8_t value) const {
    std::vector<pc::Nanos> out;
    for (std::size_t i = mark; i < rig.trace.size(); ++i)
      if (rig.trace[i].write && rig.trace[i].address == address && rig.trace[i].value == value)
        out.push_back(rig.trace[i].t);
    return out;
  }
  // Interrupts (slot blocks) within [from, to].
  int interruptsBetween(pc::Nanos from, pc::Nanos to) const {
    int n = 0;
    for (const SlotBlock& b : rig.slotBlocks(mark)) n += (b.t >= from && b.t <= to);
    return n;
  }
};

TEST(ScorePlayer, DivisorTableMatchesTheToneGeneratorClock) {
  const auto& t = board::divisorTable();
  EXPECT_EQ(t[57], 5682);  // 440 Hz from 2.5 MHz
  EXPECT_EQ(t[107], 316);
  EXPECT_EQ(t[69], 2841);
  EXPECT_EQ(t[15], 64282);  // the lowest note that fits in 16 bits
  for (int k = 0; k <= 14; ++k) EXPECT_EQ(t[static_cast<std::size_t>(k)], 0) << k;
  EXPECT_EQ(board::kStepTable[54], 0x00FF);
}

TEST(ScorePlayer, AnEmptyPieceProgramsTheTimersAndEndsAfter32Ticks) {
  ScoreRig s({0xFF}, 0x3C);
  s.play(10);
  using W = std::vector<std::pair<std::uint32_t, std::uint8_t>>;
  W expected = {{0xEF006, 0x36}, {0xEF006, 0x76}, {0xEF006, 0xB6}, {0xEF000, 69}, {0xEF000, 0},
                {0xEF002, 80},   {0xEF002, 0},    {0xEF004, 80},   {0xEF004, 0}};
  for (std::uint32_t chip : {0xEF400u, 0xEF800u}) {
    for (std::uint8_t cw : {0x36, 0x76, 0xB6}) expected.push_back({chip + 6, cw});
    for (std::uint32_t c = 0; c < 3; ++c) {
      expected.push_back({chip + 2 * c, 2});
      expected.push_back({chip + 2 * c, 0});
    }
  }
  for (std::uint8_t v : {0x82, 0x82, 0x40, 0xCD, 0x31}) expected.push_back({0xEE002, v});
  W w = s.rig.writes(s.mark);
  ASSERT_GE(w.size(), expected.size());
  EXPECT_EQ(W(w.begin(), w.begin() + static_cast<long>(expected.size())), expected);
  // Then only the handler's clearing of slot 0, once per tick, 32 times.
  const std::vector<SlotBlock> blocks = s.rig.slotBlocks(s.mark);
  EXPECT_EQ(blocks.size(), 32u);
  for (const SlotBlock& b : blocks) {
    EXPECT_EQ(b.writes, 1);
    EXPECT_EQ(b.values[0], 0);
  }
  EXPECT_EQ(w.size(), expected.size() + 32);
  EXPECT_EQ(s.rig.pc.board.periodCount(), 69);
  EXPECT_EQ(s.rig.pc.in(0x21), 0xBC);  // as before, IRQ 7 masked
  EXPECT_EQ(s.player.TickCounter, 0);
}

TEST(ScorePlayer, PlaysANoteOnEachVoice) {
  // Wave 1 note 55 (step 010Eh), wave 2 note 67 (021Ch), tones at notes 57, 69 and 14;
  // wait 10 units of 3 ticks; tone 1 off; end.
  ScoreRig s({0x01, 1, 55, 0x02, 1, 67, 0x03, 1, 57, 0x04, 1, 69, 0x05, 1, 14, 0x00, 10, 0x03, 0x00, 0xFF});
  s.play(3);
  const auto& pcb = s.rig.pc.board;
  // Tone pairs: chip 1 the count, chip 2 one more; off is 2 on both.
  EXPECT_EQ(pcb.toneCount(1, 0), 2u);
  EXPECT_EQ(pcb.toneCount(2, 0), 2u);
  EXPECT_EQ(pcb.toneCount(1, 1), 2841u);
  EXPECT_EQ(pcb.toneCount(2, 1), 2842u);
  EXPECT_EQ(pcb.toneCount(1, 2), 65536u);  // note 14: count 0, the longest period
  EXPECT_EQ(pcb.toneCount(2, 2), 1u);
  const auto on = s.timesOf(0xEF400, 0x32);   // low byte of 5682 = 1632h
  const auto off = s.timesOf(0xEF400, 0x02);  // tone 1 off, after 30 ticks
  ASSERT_EQ(on.size(), 1u);
  ASSERT_FALSE(off.empty());
  EXPECT_EQ(s.timesOf(0xEF800, 0x33).size(), 1u);  // 5683 = 1633h
  EXPECT_EQ(s.interruptsBetween(on[0], off.back()), 30);

  // Wave voices: sample n of a voice is the wave at start + floor(n * step / 256); voice 1
  // in slots 0, 2, 4, 6 and voice 2 in slots 1, 3, 5, 7, four samples each per interrupt.
  const std::vector<SlotBlock> blocks = s.rig.slotBlocks(s.mark);
  ASSERT_GE(blocks.size(), 30u);
  for (int j = 0; j < 30; ++j) {
    for (int i = 0; i < 4; ++i) {
      const int n = 4 * j + i;
      EXPECT_EQ(blocks[static_cast<std::size_t>(j)].values[2 * i], waveSample(kWaveStart + n * 0x10E / 256))
          << "interrupt " << j << " sample " << i;
      EXPECT_EQ(blocks[static_cast<std::size_t>(j)].values[2 * i + 1], waveSample(kWaveStart + n * 0x21C / 256))
          << "interrupt " << j << " sample " << i;
    }
  }
}

TEST(ScorePlayer, WaveVoiceRestartsFromTheStartAndTurnedOffPlaysTheLast32Samples) {
  // On at note 55; 5 ticks; on again; 3 ticks; off; 20 ticks; tone 1 off; end.
  ScoreRig s({0x01, 1, 55, 0x00, 5, 0x01, 1, 55, 0x00, 3, 0x01, 0x00, 0x00, 20, 0x03, 0x00, 0xFF});
  s.play(1);
  const std::vector<SlotBlock> blocks = s.rig.slotBlocks(s.mark);
  ASSERT_EQ(blocks.size(), 5u + 3u + 20u + 32u);
  // Interrupts 0..4 play from the start, 5..7 from the start again.
  EXPECT_EQ(blocks[0].values[0], waveSample(kWaveStart));
  EXPECT_EQ(blocks[4].values[0], waveSample(kWaveStart + 16 * 0x10E / 256));
  EXPECT_EQ(blocks[5].values[0], waveSample(kWaveStart));
  // Off: the last 32 samples at unit step, eight interrupts, then the voice is silent and
  // only slot 0 is still cleared.
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(blocks[static_cast<std::size_t>(8 + j)].values[2 * i], waveSample(kWaveEnd - 32 + 4 * j + i));
  for (std::size_t j = 16; j < blocks.size(); ++j) {
    EXPECT_EQ(blocks[j].writes, 1);
    EXPECT_EQ(blocks[j].values[0], 0);
  }
  EXPECT_EQ(s.player.Voice[0].Position, kWaveEnd);
  EXPECT_EQ(s.player.Voice[0].Step, 0x0100);
}

TEST(ScorePlayer, WaitsLastNTimesTempoTicksEvenPastTheSignedCounter) {
  struct Case {
    std::uint16_t tempo;
    std::vector<std::uint8_t> waits;
    int ticks;
  };
  const Case cases[] = {
      {1, {10, 20}, 30},
      {0x0105, {10}, 50},        // only the tempo's low byte counts
      {200, {255}, 51000},       // one wait past 32,767
      {100, {255, 255}, 51000},  // two waits that add up past it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tempo " + std::to_string(c.tempo) + ", " + std::to_string(c.ticks) + " ticks");
    std::vector<std::uint8_t> stream = {0x03, 1, 57};
    for (std::uint8_t n : c.waits) stream.insert(stream.end(), {0x00, n});
    stream.insert(stream.end(), {0x03, 0x00, 0xFF});
    ScoreRig s(stream);
    s.play(c.tempo);
    const auto on = s.timesOf(0xEF400, 0x32);
    const auto off = s.timesOf(0xEF400, 0x02);
    ASSERT_EQ(on.size(), 1u);
    ASSERT_FALSE(off.empty());
    EXPECT_EQ(s.interruptsBetween(on[0], off.back()), c.ticks);
  }
}

}  // namespace
