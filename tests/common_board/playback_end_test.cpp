// Every engine's playback ends in silence: once the last block the engine wrote has played, the
// board's output falls below -60 dBFS within 20 ms, and the fall itself adds no step larger
// than -40 dBFS (or than the sound's own steps just before, for a sound that ends in a buzz).
//
// The sounds are a 100 Hz sine (its steps at 48 kHz stay below -40 dBFS) cut where it hurts:
// at its crest for the engines that stop without a silent tail (the dictaphone's, phonbase's
// stopped by a key, the score player's), whole cycles for those that write silence themselves.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/board_rig.h"
#include "common/board/input_engine.h"
#include "common/board/output_engine.h"
#include "common/board/score_player.h"
#include "common/board/timer_serial.h"
#include "pc/sound/audio.h"
#include "tests/support/sound_measure.h"

namespace {

using support::BoardRig;

constexpr double kSilence = 0.001;  // -60 dBFS
constexpr double kStep = 0.01;      // -40 dBFS
constexpr pc::Nanos kWithin = 20 * pc::kNsPerMs;

// 8-bit sample i of a 100 Hz sine at 10,000 samples a second, amplitude 96 (-2.5 dBFS through
// the slots), with `crestAt` falling on a crest.
std::uint8_t sine100(std::uint32_t i, std::uint32_t crestAt = 25) {
  const double phase = 2 * std::numbers::pi * (static_cast<double>(i) - crestAt + 25) / 100.0;
  return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(96 * std::sin(phase))));
}

struct Ending {
  pc::Nanos endNs = 0;    // virtual time at which the last block written has played
  double stepBefore = 0;  // the sound's largest step in the 20 ms before
  double stepAfter = 0;   // largest step from the end on, over 20 ms
  double peakAfter = 0;   // largest level from 20 ms after the end, over 300 ms
};

std::size_t hostSample(pc::Nanos t) { return static_cast<std::size_t>(t * pc::kHostRateHz / pc::kNsPerSecond); }

// Runs `play` on a machine that records its output and its slot writes, then 350 ms more.
Ending playAndListen(const std::function<void(BoardRig&)>& play) {
  BoardRig rig;
  support::KeepSink sink;
  rig.pc.board.setAudioSink(&sink);
  play(rig);
  // The instants of the last two blocks written: one period apart.
  pc::Nanos last = -1, before = -1;
  for (const support::BusAccess& a : rig.trace)
    if (a.write && a.address >= 0xEA000 && a.address <= 0xEA00E && a.t != last) {
      before = last;
      last = a.t;
    }
  EXPECT_GT(before, 0);
  // Written by the handler at a period's start, the block plays through the following period.
  Ending e;
  e.endNs = last + 2 * (last - before);
  rig.pc.wait(std::max<pc::Nanos>(0, e.endNs + 350 * pc::kNsPerMs - rig.pc.now()));
  rig.pc.board.sync();
  const std::vector<float>& x = sink.samples;
  const auto stepMax = [&](pc::Nanos from, pc::Nanos to) {
    return support::maxStep(x, hostSample(from), std::min(hostSample(to), x.size()));
  };
  e.stepBefore = stepMax(e.endNs - kWithin, e.endNs);
  e.stepAfter = stepMax(e.endNs, e.endNs + kWithin);
  for (std::size_t i = hostSample(e.endNs + kWithin); i < hostSample(e.endNs + 320 * pc::kNsPerMs) && i < x.size(); ++i)
    e.peakAfter = std::max(e.peakAfter, static_cast<double>(std::fabs(x[i])));
  EXPECT_GE(x.size(), hostSample(e.endNs + 320 * pc::kNsPerMs));
  return e;
}

std::uint16_t bufferOf(BoardRig& rig, std::uint32_t bytes, const std::function<std::uint8_t(std::uint32_t)>& sample) {
  const std::uint16_t seg = rig.allocate(bytes);
  const pc::SegmentView buf(rig.pc.mem, seg);
  for (std::uint32_t i = 0; i < bytes; ++i) buf.setU8(static_cast<std::uint16_t>(i), sample(i));
  return seg;
}

void wavelabOutput(BoardRig& rig) {
  board::SetUpWavelab(rig.pc);
  // 16-bit samples, the 8-bit sample in the high byte; 2,000 samples: 20 whole cycles.
  const std::uint16_t seg = bufferOf(rig, 8000, [](std::uint32_t i) { return i % 2 ? sine100(i / 2) : 0; });
  board::OutputEngine engine;
  board::StartOutput(rig.pc, engine, pc::FarPtr{seg, 0}, 2, 0, 1999);
  rig.pc.wait(50 * pc::kNsPerMs);  // the handler is left installed: it must outlive the run
  ASSERT_TRUE(rig.idleUntilIrq7Masked());
}

void drumkitHit(BoardRig& rig) {
  board::SetUpDrumkit(rig.pc);
  rig.pc.out(0x21, 0xBD);
  board::OutputEngine engine;
  engine.sampleArea = pc::FarPtr{bufferOf(rig, 4000, [](std::uint32_t i) { return sine100(i); }), 0};
  board::InstallOutputInterrupt(rig.pc, engine);
  board::StartOutput(rig.pc, engine, 0, 3000);
  ASSERT_TRUE(rig.idleUntilIrq7Masked());
}

void phonbasePlay(BoardRig& rig, bool stoppedByKey) {
  board::SetUpPhonbase(rig.pc, false);
  board::OutputEngine engine;
  engine.position = pc::FarPtr{bufferOf(rig, 16000, [](std::uint32_t i) { return sine100(i); }), 0};
  engine.remaining = 4008;  // 8k + 8 bytes play k blocks: 4,000 samples, 40 whole cycles
  if (stoppedByKey)         // 251.3 ms: near a crest, between two blocks
    rig.pc.machine.schedule(rig.pc.now() + 251'300 * pc::kNsPerUs,
                            [&rig] { rig.pc.keyboard.press(*pc::keyByName("F4")); });
  board::PlayBuffer(rig.pc, engine, false, [](std::string_view) {});
}

void dictaphonePlay(BoardRig& rig, std::uint16_t period) {
  board::SetUpDictaphone(rig.pc);
  // The last block, bytes 65,512..65,519, sits on a crest.
  const std::uint16_t seg = bufferOf(rig, 65520, [](std::uint32_t i) { return sine100(i, 65516); });
  board::SetTimerCounter(rig.pc, 0, 0, period);
  board::SetSerialCommand(rig.pc, 0x25);
  board::OutputEngine engine;
  board::PlayBuffer(rig.pc, engine, pc::FarPtr{seg, 0});
  board::SetSerialCommand(rig.pc, 0x05);
}

// Both wave voices on a wave whose last 128 bytes hold a steady level, then both off: they
// play those last bytes and stop with the level left in the slots.
void score(BoardRig& rig) {
  const std::uint16_t seg = rig.allocate(65536);
  const pc::SegmentView mem(rig.pc.mem, seg);
  constexpr std::uint16_t kWaveStart = 0x4000, kWaveEnd = 0x6000;
  for (std::uint32_t i = kWaveStart; i < kWaveEnd; ++i)
    mem.setU8(static_cast<std::uint16_t>(i), i < kWaveEnd - 128u ? sine100(i * 10000 / 18116) : std::uint8_t{96});
  const std::vector<std::uint8_t> stream = {0x01, 1, 54, 0x02, 1, 54, 0x00, 100, 0x01, 0, 0x02, 0, 0xFF};
  for (std::size_t i = 0; i < stream.size(); ++i) mem.setU8(static_cast<std::uint16_t>(i), stream[i]);
  board::ScorePlayer player;
  board::PlayScore(rig.pc, player, 20, 0, kWaveStart, kWaveEnd, pc::FarPtr{seg, 0});
}

TEST(PlaybackEnd, EveryEngineFallsSilentWithoutAStep) {
  struct Case {
    const char* name;
    std::function<void(BoardRig&)> play;
  };
  const Case cases[] = {
      {"wavelab StartOutput", wavelabOutput},
      {"drumkit StartOutput", drumkitHit},
      {"phonbase PlayBuffer to the end", [](BoardRig& r) { phonbasePlay(r, false); }},
      {"phonbase PlayBuffer stopped by a key", [](BoardRig& r) { phonbasePlay(r, true); }},
      {"dictaphone PlayBuffer at period 125", [](BoardRig& r) { dictaphonePlay(r, 125); }},
      {"dictaphone PlayBuffer at period 128", [](BoardRig& r) { dictaphonePlay(r, 128); }},
      {"dictaphone PlayBuffer at period 250", [](BoardRig& r) { dictaphonePlay(r, 250); }},
      {"PlayScore", score},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ending e = playAndListen(c.play);
    EXPECT_LT(e.peakAfter, kSilence);
    EXPECT_LT(e.stepAfter, std::max(kStep, e.stepBefore));
  }
}

// A capture right after a playback that stopped on a crest (the dictaphone records next):
// nothing of the last block is heard while the input engine runs.
TEST(PlaybackEnd, ACaptureAfterPlaybackIsSilent) {
  const Ending e = playAndListen([](BoardRig& rig) {
    dictaphonePlay(rig, 128);
    board::SetTimerCounter(rig.pc, 0, 0, 16);
    const std::uint16_t seg = rig.allocate(20000);
    board::CaptureState state(board::CaptureForm::Byte);
    board::CaptureSamples(rig.pc, state, pc::FarPtr{seg, 0}, 20000);
  });
  EXPECT_LT(e.peakAfter, kSilence);
}

}  // namespace
