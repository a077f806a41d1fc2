// The output engine's variants: blocks handed to the slots per interrupt, silent tails, the
// masks and vectors they leave, the early stop by a key.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/board_rig.h"
#include "common/board/output_engine.h"
#include "common/board/timer_serial.h"

namespace {

using support::BoardRig;
using support::SlotBlock;

// 125 counts of 6.4 us make 800,000 ns, the time between two blocks of eight samples.
constexpr pc::Nanos kPeriod125Ns = 125 * 6'400;

// A recognisable nonzero sample value for byte index i.
std::uint8_t pattern(std::uint32_t i) { return static_cast<std::uint8_t>(i % 251 + 1); }

struct BlockCount {
  int data = 0;
  int silent = 0;
};
BlockCount countBlocks(const std::vector<SlotBlock>& blocks) {
  BlockCount c;
  // The conditional picks one of the two counters itself, not a copy, and the increment applies to
  // it.
  for (const SlotBlock& b : blocks) (b.silent() ? c.silent : c.data)++;
  return c;
}

// Runs the same lengths through both programs' ways of starting output. N samples take N / 8
// blocks rounded up, so 9 samples take 2; even N = 0 is followed by the two silent blocks.
TEST(OutputEngine, CountVariantPlaysCeilingOfNOverEightBlocksThenTwoSilent) {
  struct Case {
    std::uint16_t n;
    int dataBlocks;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}};
  for (const bool wavelab : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE((wavelab ? "wavelab N=" : "drumkit N=") + std::to_string(c.n));
      BoardRig rig;
      const std::uint16_t seg = rig.allocate(4096);
      const pc::SegmentView buf(rig.pc.mem, seg);
      for (std::uint16_t i = 0; i < 4096; ++i) buf.setU8(i, pattern(i));
      board::OutputEngine engine;
      std::uint16_t first = 0;  // byte offset of the stretch's first sample
      std::size_t mark = 0;
      if (wavelab) {
        board::SetUpWavelab(rig.pc);
        const std::uint16_t p1 = 100;
        // wavelab's markers count 16-bit samples, so marker 100 is byte 200; drumkit's bounds
        // below are byte offsets into its sample area.
        first = 2 * p1;
        board::StartOutput(rig.pc, engine, pc::FarPtr{seg, 0}, 2, p1, static_cast<std::uint16_t>(p1 + c.n));
        // The mark is taken after the start, so the 80h written to slot 0 on starting is checked
        // by itself and not counted as part of a block.
        mark = rig.trace.size();
        ASSERT_GE(mark, 1u);
        EXPECT_EQ(rig.trace[mark - 1].address, 0xEA000u);  // 80h to slot 0 as output starts
        EXPECT_EQ(rig.trace[mark - 1].value, 0x80);
        // A clear bit enables its interrupt: 7Fh leaves IRQ 7 alone enabled. drumkit's start
        // clears bit 7 and keeps the rest, turning BDh into 3Dh.
        EXPECT_EQ(rig.pc.in(0x21), 0x7F);
      } else {
        board::SetUpDrumkit(rig.pc);
        rig.pc.out(0x21, 0xBD);  // drumkit masks the clock tick for its whole run
        engine.sampleArea = pc::FarPtr{seg, 0};
        board::InstallOutputInterrupt(rig.pc, engine);
        first = 300;
        board::StartOutput(rig.pc, engine, first, static_cast<std::uint16_t>(first + c.n));
        mark = rig.trace.size();
        EXPECT_EQ(rig.pc.in(0x21), 0x3D);
      }
      EXPECT_EQ(rig.pc.dos.getVector(0x0F), engine.handler);
      ASSERT_TRUE(rig.idleUntilIrq7Masked());
      rig.pc.wait(10 * kPeriod125Ns);  // nothing more comes once masked
      const std::vector<SlotBlock> blocks = rig.slotBlocks(mark);
      const BlockCount n = countBlocks(blocks);
      EXPECT_EQ(n.data, c.dataBlocks);
      EXPECT_EQ(n.silent, 2);
      ASSERT_EQ(blocks.size(), static_cast<std::size_t>(c.dataBlocks + 2));
      // Data blocks first, eight consecutive samples each (past the stretch in the last one),
      // one block per period.
      const int step = wavelab ? 2 : 1;
      // With step 2 the expected byte is the high half of each 16-bit sample. For wavelab, block 1
      // slot 2 is sample 10 of the stretch: 200 + 2 * 10 + 1 = byte 221. For drumkit it is simply
      // 300 + 10 = 310.
      for (int b = 0; b < c.dataBlocks; ++b)
        for (int s = 0; s < 8; ++s)
          EXPECT_EQ(blocks[static_cast<std::size_t>(b)].values[s],
                    pattern(first + static_cast<std::uint32_t>(step * (8 * b + s) + step - 1)))
              << "block " << b << " slot " << s;
      // The silent blocks are included: they must keep the same spacing as the data.
      for (std::size_t b = 1; b < blocks.size(); ++b) EXPECT_EQ(blocks[b].t - blocks[b - 1].t, kPeriod125Ns);
      // wavelab's handler leaves 80h (IRQ 0..6 enabled), drumkit's keeps the other bits.
      EXPECT_EQ(rig.pc.in(0x21), wavelab ? 0x80 : 0xBD);
    }
  }
}

TEST(OutputEngine, WavelabWithoutTwoOrderedMarkersOnlyInstallsTheHandler) {
  struct Case {
    int markers;
    std::uint16_t p1, p2;
  };
  // The first three cases have a marker count other than two; the last has two, but in the wrong
  // order, 11 before 10.
  for (const Case c : {Case{1, 0, 10}, Case{3, 0, 10}, Case{0, 0, 0}, Case{2, 11, 10}}) {
    SCOPED_TRACE(std::to_string(c.markers) + " markers, " + std::to_string(c.p1) + ".." + std::to_string(c.p2));
    BoardRig rig;
    board::SetUpWavelab(rig.pc);
    board::OutputEngine engine;
    // Taken before the start, unlike in the test above, so that the start's own writes are seen:
    // the period of 125 must be the only one.
    const std::size_t mark = rig.trace.size();
    board::StartOutput(rig.pc, engine, pc::FarPtr{rig.allocate(256), 0}, c.markers, c.p1, c.p2);
    EXPECT_EQ(rig.pc.dos.getVector(0x0F), engine.handler);
    EXPECT_FALSE(engine.handler.isNull());
    EXPECT_EQ(rig.pc.in(0x21), 0xBC);  // IRQ 7 was masked already
    rig.pc.wait(20 * kPeriod125Ns);
    EXPECT_TRUE(rig.slotBlocks(mark).empty());
    EXPECT_EQ(rig.writes(mark), (std::vector<std::pair<std::uint32_t, std::uint8_t>>{{0xEF000, 125}}));
  }
}

TEST(OutputEngine, DrumkitRestartReplacesTheSoundInProgress) {
  BoardRig rig;
  board::SetUpDrumkit(rig.pc);
  const std::uint16_t seg = rig.allocate(8192);
  const pc::SegmentView buf(rig.pc.mem, seg);
  for (std::uint16_t i = 0; i < 8192; ++i) buf.setU8(i, pattern(i));
  board::OutputEngine engine;
  engine.sampleArea = pc::FarPtr{seg, 0};
  board::InstallOutputInterrupt(rig.pc, engine);
  board::StartOutput(rig.pc, engine, 0, 4000);
  rig.pc.wait(5 * kPeriod125Ns);
  // The first sound is far from its end here: five periods cover about 40 of its 4,000 samples. A
  // block of it played after the restart would add to the four expected or displace the first
  // value.
  const std::size_t mark = rig.trace.size();
  board::StartOutput(rig.pc, engine, 6000, 6016);
  ASSERT_TRUE(rig.idleUntilIrq7Masked());
  const std::vector<SlotBlock> blocks = rig.slotBlocks(mark);
  ASSERT_EQ(blocks.size(), 4u);  // two blocks of the new sound, two silent
  EXPECT_EQ(blocks[0].values[0], pattern(6000));
  EXPECT_EQ(blocks[1].values[7], pattern(6015));
  EXPECT_TRUE(blocks[2].silent() && blocks[3].silent());
}

// phonbase form: the caller has set position and remaining; the screen field is recorded.
struct PhonbaseRun {
  BoardRig rig;
  board::OutputEngine engine;
  std::vector<std::string> shown;
  pc::FarPtr previousVector;
  std::size_t mark = 0;

  // Prepares what phonbase's playback expects to find: the period, IRQ 7 masked, a recognisable
  // earlier vector, and the position and count in the engine. The mark comes last, leaving the
  // preparation out of the blocks counted.
  explicit PhonbaseRun(std::uint16_t count) {
    board::ResetBoard(rig.pc, 125);
    rig.pc.out(0x21, 0xBC);
    previousVector = rig.pc.installHandler("previous-irq7", [](pc::Regs&) {});
    rig.pc.dos.setVector(0x0F, previousVector);
    const std::uint16_t seg = rig.allocate(65536);
    const pc::SegmentView buf(rig.pc.mem, seg);
    for (std::uint32_t i = 0; i < 65536; ++i) buf.setU8(static_cast<std::uint16_t>(i), pattern(i));
    engine.position = pc::FarPtr{seg, 512};
    engine.remaining = count;
    mark = rig.trace.size();
  }
  // The callback keeps each text meant for the screen field, in order, so that the tests can look
  // at the count shown and at the final blanks.
  void play(bool eOption = false) {
    board::PlayBuffer(rig.pc, engine, eOption, [this](std::string_view s) { shown.emplace_back(s); });
  }
};

TEST(OutputEngine, PhonbaseCountsDropTheLastPartialBlock) {
  struct Case {
    std::uint16_t count;
    int dataBlocks;
  };
  // Above 8 the data blocks are (count - 1) / 8 rounded down: 17 gives 2, and 24 also gives 2, so
  // its last eight samples are not heard. Counts 1 and 7 still give one block, while 8 gives none.
  const Case cases[] = {{1, 1}, {7, 1}, {8, 0}, {9, 1}, {15, 1}, {16, 1}, {17, 2}, {24, 2}, {25, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("count " + std::to_string(c.count));
    PhonbaseRun run(c.count);
    run.play();
    const std::vector<SlotBlock> blocks = run.rig.slotBlocks(run.mark);
    const BlockCount n = countBlocks(blocks);
    EXPECT_EQ(n.data, c.dataBlocks);
    // One silent block as remaining goes 8 -> 0; PlayBuffer sees 0 and masks IRQ 7 before the
    // handler's own masking interrupt could come.
    EXPECT_EQ(n.silent, 1);
    for (const SlotBlock& b : blocks) {
      if (b.silent()) {
        EXPECT_EQ(b.writes, 16);  // EA00:0000..000F, odd bytes included
      }
    }
    if (c.dataBlocks > 0) {
      EXPECT_EQ(blocks[0].values[0], pattern(512));
    }
    EXPECT_EQ(run.engine.remaining, 0);
    EXPECT_EQ(run.rig.pc.in(0x21), 0xBC);
    EXPECT_EQ(run.rig.pc.dos.getVector(0x0F), run.previousVector);
    // Checked with ASSERT because back() on an empty vector is undefined.
    ASSERT_FALSE(run.shown.empty());
    EXPECT_EQ(run.shown.back(), "     ");
  }
}

TEST(OutputEngine, PhonbaseRunsAtItsPeriodAndAKeyStopsItKeepingTheCount) {
  PhonbaseRun run(16000);
  const pc::Nanos t0 = run.rig.pc.now();
  // 250 counts ("/e"): one block every 1.6 ms; the key comes after about 100 blocks.
  run.rig.pc.machine.schedule(t0 + 160 * pc::kNsPerMs, [&] { run.rig.pc.keyboard.press(*pc::keyByName("F4")); });
  run.play(true);
  EXPECT_EQ(run.rig.pc.board.periodCount(), 250);
  const std::uint16_t left = run.engine.remaining;
  const std::vector<SlotBlock> blocks = run.rig.slotBlocks(run.mark);
  const BlockCount n = countBlocks(blocks);
  EXPECT_NEAR(n.data, 100, 2);
  EXPECT_EQ(n.silent, 0);
  EXPECT_EQ(left, 16000 - 8 * n.data);
  EXPECT_TRUE(run.rig.pc.keyboardBios.bufferEmpty());  // the stopping key was read and dropped
  EXPECT_EQ(run.rig.pc.in(0x21), 0xBC);
  EXPECT_EQ(run.rig.pc.dos.getVector(0x0F), run.previousVector);
  run.rig.pc.wait(50 * pc::kNsPerMs);
  EXPECT_EQ(run.engine.remaining, left);
  EXPECT_EQ(run.rig.slotBlocks(run.mark).size(), blocks.size());
  EXPECT_EQ(run.shown.back(), "     ");
  // The count from its start, written once for each value it takes (not at every key poll).
  EXPECT_EQ(run.shown.front(), "15992");  // the first block goes out as the first poll moves time on
  for (std::size_t i = 1; i + 1 < run.shown.size(); ++i) EXPECT_GT(run.shown[i - 1], run.shown[i]);
  EXPECT_LE(run.shown.size(), static_cast<std::size_t>(n.data) + 1);  // at most each count, then the blanks
}

// 65,520 bytes are exactly 8,190 blocks of eight, so no block is partial and no silence follows.
// The slots therefore still hold bytes 65512 to 65519 afterwards.
TEST(OutputEngine, DictaphonePlaysExactly8190BlocksAndKeepsTheLastSamples) {
  BoardRig rig;
  board::SetUpDictaphone(rig.pc);
  const std::uint16_t seg = rig.allocate(65520);
  const pc::SegmentView buf(rig.pc.mem, seg);
  for (std::uint32_t i = 0; i < 65520; ++i) buf.setU8(static_cast<std::uint16_t>(i), pattern(i));
  board::SetTimerCounter(rig.pc, 0, 0, 125);
  const std::size_t mark = rig.trace.size();
  const pc::Nanos t0 = rig.pc.now();
  board::OutputEngine engine;
  board::PlayBuffer(rig.pc, engine, pc::FarPtr{seg, 0});
  const std::vector<SlotBlock> blocks = rig.slotBlocks(mark);
  ASSERT_EQ(blocks.size(), 8190u);
  EXPECT_EQ(countBlocks(blocks).silent, 0);
  EXPECT_EQ(blocks.back().values[7], pattern(65519));
  // A slot reads back as a signed byte, hence the cast. Since 65,511 is 261 * 251, the pattern
  // gives slot 0 the value 2 and slot 7 the value 9.
  for (int s = 0; s < 8; ++s) EXPECT_EQ(rig.pc.board.slot(s), static_cast<std::int8_t>(pattern(65512u + s)));
  EXPECT_EQ(rig.pc.in(0x21), 0xBC);
  // Unlike phonbase's playback, this one leaves its own handler on the vector; IRQ 7 is masked
  // again all the same.
  EXPECT_EQ(rig.pc.dos.getVector(0x0F), engine.handler);
  // 8,190 periods of 0.8 ms, give or take the first period's phase.
  EXPECT_NEAR(static_cast<double>(rig.pc.now() - t0) / pc::kNsPerMs, 8190 * 0.8, 1.0);
}

}  // namespace
