// What the board sounds like: the slot stream resampled to 48 kHz, the tone generators, the
// loudspeaker, and the sink's view of time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include "tests/support/sound_measure.h"
#include "pc/sound/mixer.h"
#include "pc/pc.h"

namespace {

using support::KeepSink;

constexpr std::size_t kFft = 32'768;

void timerWrite(pc::Pc& pc, int chip, int reg, std::uint8_t v) {
  pc.poke(static_cast<std::uint16_t>(0xEF00 + 0x40 * chip), static_cast<std::uint16_t>(2 * reg), v);
}
void setCount(pc::Pc& pc, int chip, int counter, std::uint16_t count) {
  timerWrite(pc, chip, 3, static_cast<std::uint8_t>((counter << 6) | 0x36));
  timerWrite(pc, chip, counter, static_cast<std::uint8_t>(count));
  timerWrite(pc, chip, counter, static_cast<std::uint8_t>(count >> 8));
}

// An IRQ 7 handler as the output engine writes it: eight samples per period into the slots.
// Here: `half` periods of +level, then `half` of -level, a square wave.
void playSlotSquare(pc::Pc& pc, std::int8_t level, int half) {
  auto periods = std::make_shared<int>(0);
  pc.machine.setVector(0x0F, pc.installHandler("square", [&pc, level, half, periods](pc::Regs&) {
    const std::int8_t v = ((*periods)++ / half) % 2 == 0 ? level : static_cast<std::int8_t>(-level - 1);
    for (std::uint16_t i = 0; i < 8; ++i)
      pc.poke(0xEA00, static_cast<std::uint16_t>(2 * i), static_cast<std::uint8_t>(v));
    pc.out(0x20, 0x20);
  }));
  pc.out(0x21, 0x7F);
  timerWrite(pc, 0, 3, 0x16);
  timerWrite(pc, 0, 0, 125);
}

// Period 125: 10,000 slot samples a second. One period of +127 and one of -128 make a
// 625 Hz full-scale square wave; at 48 kHz it keeps its odd harmonics up to the slot stream's
// 5 kHz and nothing beyond the resampler's skirt.
TEST(BoardAnalogue, SlotSquareWaveAtPeriod125) {
  pc::Pc pc;
  KeepSink sink;
  pc.board.setAudioSink(&sink);
  playSlotSquare(pc, 127, 1);
  pc.wait(pc::kNsPerSecond);
  ASSERT_GE(sink.samples.size(), 47'000u);
  const auto db = support::spectrumDb(sink.samples, 9'600, kFft);
  EXPECT_NEAR(support::binHz(support::peakBin(db), kFft), 625.0, 2.0);
  // The odd harmonics of a square of 16 samples stand at sin(pi / 16) / sin(k pi / 16) of the
  // fundamental (not 1 / k: the square is sampled at 10 kHz)...
  auto harmonicDb = [](int k) {
    return 20 * std::log10(std::sin(std::numbers::pi / 16) / std::sin(k * std::numbers::pi / 16));
  };
  EXPECT_NEAR(support::strongestDb(db, kFft, 1865, 1885), harmonicDb(3), 0.5);
  EXPECT_NEAR(support::strongestDb(db, kFft, 3115, 3135), harmonicDb(5), 0.5);
  EXPECT_LT(support::strongestDb(db, kFft, 1100, 1400), -80);  // ...and no even ones
  // The slot stream's images (5,625 Hz, the image of the 7th harmonic, and up) are gone.
  EXPECT_LT(support::strongestDb(db, kFft, 5'400, 24'000), -75);
  // Near full scale, below clipping: the worst overshoot of the slot stream.
  float peak = 0;
  for (std::size_t i = 9'600; i < sink.samples.size(); ++i) peak = std::max(peak, std::fabs(sink.samples[i]));
  EXPECT_GT(peak, 0.8f);
  EXPECT_LT(peak, 0.95f);
}

// A block written by the handler of one IRQ sounds through the next period: the first edge
// comes out one period plus the resampler's latency after that IRQ.
TEST(BoardAnalogue, SlotsSoundInTheNextPeriod) {
  pc::Pc pc;
  KeepSink sink;
  pc.board.setAudioSink(&sink);
  playSlotSquare(pc, 100, 1000);  // +100 from the first IRQ on (at 800 us)
  pc.wait(50 * pc::kNsPerMs);
  const double expectedUs = 1600 + pc.board.slotLatencyNs() / 1e3;
  std::size_t rise = 0;
  while (rise < sink.samples.size() && sink.samples[rise] < 0.27f) ++rise;  // half of 100/128 * 0.7
  EXPECT_NEAR(rise * 1e6 / pc::kHostRateHz, expectedUs, 60);
}

// Bursts between long silences, with a stretch at period 16 in between (as a capture does):
// every burst comes out one period plus the resampler's latency after the IRQ that wrote it,
// however long the stream was silent (and the resampler bypassed) before.
TEST(BoardAnalogue, BurstsKeepTheirTimeAcrossSilenceAndRateChanges) {
  pc::Pc pc;
  KeepSink sink;
  pc.board.setAudioSink(&sink);
  std::vector<pc::Nanos> burstAt;
  int period = 0;
  pc.machine.setVector(0x0F, pc.installHandler("bursts", [&](pc::Regs&) {
    const int phase = period++ % 400;
    if (phase == 0) burstAt.push_back(pc.now());
    const std::uint8_t v = phase < 4 ? 100 : 0;
    for (std::uint16_t i = 0; i < 8; ++i) pc.poke(0xEA00, static_cast<std::uint16_t>(2 * i), v);
    pc.out(0x20, 0x20);
  }));
  pc.out(0x21, 0x7F);
  timerWrite(pc, 0, 3, 0x16);
  timerWrite(pc, 0, 0, 125);
  pc.wait(700 * pc::kNsPerMs);
  const pc::Nanos latency = pc.board.slotLatencyNs();
  std::vector<pc::Nanos> expected;
  for (pc::Nanos t : burstAt) expected.push_back(t + 800'000 + latency);
  timerWrite(pc, 0, 0, 16);  // a while at period 16, slots silent
  pc.wait(300 * pc::kNsPerMs);
  burstAt.clear();
  period = 1;
  timerWrite(pc, 0, 0, 125);
  pc.wait(1'400 * pc::kNsPerMs);
  for (pc::Nanos t : burstAt) expected.push_back(t + 800'000 + latency);
  ASSERT_EQ(expected.size(), 7u);
  for (pc::Nanos at : expected) {
    auto n = static_cast<std::size_t>((at - 200'000) * pc::kHostRateHz / pc::kNsPerSecond);
    while (n < sink.samples.size() && sink.samples[n] < 0.27f) ++n;
    EXPECT_NEAR(static_cast<double>(n) * 1e9 / pc::kHostRateHz, static_cast<double>(at), 60'000) << at;
  }
}

// The six generators at count 5682 (2.5 MHz / 5682 = 439.99 Hz), each alone; count 2 and a
// stopped counter are silent.
TEST(BoardAnalogue, ToneGeneratorsAt440Hz) {
  for (int generator = 0; generator < 6; ++generator) {
    const int chip = 1 + generator / 3, counter = generator % 3;
    pc::Pc pc;
    KeepSink sink;
    pc.board.setAudioSink(&sink);
    setCount(pc, chip, counter, 5682);
    pc.wait(pc::kNsPerSecond);
    EXPECT_NEAR(support::crossingHz(sink.samples, 4'800, sink.samples.size()), 2.5e6 / 5682, 0.02) << generator;
    EXPECT_NEAR(support::rms(sink.samples, 4'800, sink.samples.size()), pc::Mixer::kToneAmplitude, 0.005);
    const std::size_t before = sink.samples.size();
    setCount(pc, chip, counter, 2);
    pc.wait(300 * pc::kNsPerMs);
    EXPECT_LT(support::maxStep(sink.samples, before + 100, sink.samples.size()), 1e-3) << generator;
    setCount(pc, chip, counter, 5682);
    pc.wait(100 * pc::kNsPerMs);
    const std::size_t stopped = sink.samples.size();
    timerWrite(pc, chip, 3, static_cast<std::uint8_t>((counter << 6) | 0x36));
    pc.wait(300 * pc::kNsPerMs);
    EXPECT_LT(support::maxStep(sink.samples, stopped + 100, sink.samples.size()), 1e-3) << generator;
  }
}

// A new count while a tone sounds takes effect at the end of the half-cycle in progress, as a
// counter in mode 3 reloads: no half-cycle comes out shorter than either count's.
TEST(BoardAnalogue, ToneChangesAtTheEndOfAHalfCycle) {
  pc::Pc pc;
  KeepSink sink;
  pc.board.setAudioSink(&sink);
  setCount(pc, 1, 0, 5682);  // half-cycles of 1,136.4 us
  pc.wait(100 * pc::kNsPerMs + 300'000);
  const double changedAt = static_cast<double>(pc.now()) * pc::kHostRateHz / pc::kNsPerSecond;
  timerWrite(pc, 1, 0, 0x19);  // 2841 (word form: low, high): 568.2 us
  timerWrite(pc, 1, 0, 0x0B);
  pc.wait(50 * pc::kNsPerMs);
  std::vector<double> crossings;  // in samples
  for (std::size_t i = 2'400; i < sink.samples.size(); ++i)
    if ((sink.samples[i - 1] < 0) != (sink.samples[i] < 0))
      crossings.push_back(static_cast<double>(i - 1) + sink.samples[i - 1] / (sink.samples[i - 1] - sink.samples[i]));
  const double oldHalf = 5682 / 2.0 * 400e-9 * pc::kHostRateHz, newHalf = 2841 / 2.0 * 400e-9 * pc::kHostRateHz;
  bool sawChange = false;
  for (std::size_t i = 1; i < crossings.size(); ++i) {
    const double half = crossings[i] - crossings[i - 1];
    if (crossings[i] < changedAt) {
      EXPECT_NEAR(half, oldHalf, 1.0);
    } else if (crossings[i - 1] < changedAt) {
      EXPECT_NEAR(half, oldHalf, 1.0);  // the half-cycle in progress keeps its length
      sawChange = true;
    } else {
      EXPECT_NEAR(half, newHalf, 1.0) << "at sample " << crossings[i];
    }
  }
  EXPECT_TRUE(sawChange);
}

// A band-limited square: no aliases of the harmonics above 24 kHz fold into the audible band.
// At 3,125 Hz (count 800) the harmonics sit on multiples of 3,125 Hz and nothing lies between.
TEST(BoardAnalogue, ToneHasNoAliases) {
  pc::Pc pc;
  KeepSink sink;
  pc.board.setAudioSink(&sink);
  setCount(pc, 1, 0, 800);
  pc.wait(pc::kNsPerSecond);
  const auto db = support::spectrumDb(sink.samples, 4'800, kFft);
  EXPECT_NEAR(support::binHz(support::peakBin(db), kFft), 3125.0, 2.0);
  double worst = -400;
  for (std::size_t k = 0; k < db.size(); ++k) {
    const double hz = support::binHz(k, kFft);
    const double fromHarmonic = std::fabs(hz - 3125.0 * std::round(hz / 3125.0));
    if (hz > 200 && hz < 16'000 && fromHarmonic > 60) worst = std::max(worst, db[k]);
  }
  EXPECT_LT(worst, -70);
}

TEST(BoardAnalogue, LoudspeakerInTheMix) {
  pc::Pc pc;
  KeepSink sink;
  pc.board.setAudioSink(&sink);
  pc.speaker.sound(1000);  // count 1193: 1000.15 Hz
  pc.wait(500 * pc::kNsPerMs);
  pc.speaker.nosound();
  const std::size_t off = sink.samples.size();
  pc.wait(300 * pc::kNsPerMs);
  EXPECT_NEAR(support::crossingHz(sink.samples, 4'800, off), 1'193'182.0 / 1193, 0.05);
  EXPECT_NEAR(support::rms(sink.samples, 4'800, off - 100), pc::Mixer::kSpeakerAmplitude, 0.01);
  EXPECT_LT(support::maxStep(sink.samples, off + 100, sink.samples.size()), 1e-3);
}

// The sink hears from the moment it is attached, every sample once, in time order; detached,
// it has everything up to that moment. Without a sink nothing is rendered.
TEST(BoardAnalogue, SinkHearsFromAttachToDetach) {
  pc::Pc pc;
  setCount(pc, 1, 0, 5682);
  pc.wait(250 * pc::kNsPerMs);
  KeepSink sink;
  pc.board.setAudioSink(&sink);
  pc.wait(500 * pc::kNsPerMs);
  pc.board.setAudioSink(nullptr);
  EXPECT_EQ(sink.samples.size(), 24'000u);
  EXPECT_NEAR(support::rms(sink.samples, 0, sink.samples.size()), pc::Mixer::kToneAmplitude, 0.005);
  pc.wait(100 * pc::kNsPerMs);
  EXPECT_EQ(sink.samples.size(), 24'000u);
  // Handed from one sink to another between two samples: none lost, none twice.
  KeepSink first, second;
  const pc::Nanos from = pc.now();
  pc.board.setAudioSink(&first);
  pc.wait(100 * pc::kNsPerMs + 7'000);
  pc.board.setAudioSink(&second);
  pc.wait(200 * pc::kNsPerMs - 7'000);
  pc.board.setAudioSink(nullptr);
  EXPECT_EQ(static_cast<pc::Nanos>(first.samples.size() + second.samples.size()),
            (pc.now() - from) * pc::kHostRateHz / pc::kNsPerSecond);
  std::vector<float> joined = first.samples;
  joined.insert(joined.end(), second.samples.begin(), second.samples.end());
  EXPECT_NEAR(support::crossingHz(joined, 0, joined.size()), 2.5e6 / 5682, 0.1);
}

// A period counter stopped under a steady level: the converter holds its last sample and the
// board fades it out of the mix, reaching silence within 20 ms and with no step on the way.
// (Everything an engine does when it stops feeding the slots is in common_board's tests.)
TEST(BoardAnalogue, StoppedCounterFadesTheHeldLevelOut) {
  pc::Pc pc;
  KeepSink sink;
  pc.board.setAudioSink(&sink);
  playSlotSquare(pc, 64, 1'000'000);  // +64 in every period
  pc.wait(20 * pc::kNsPerMs);
  timerWrite(pc, 0, 3, 0x16);  // the counter stops; the converter holds 64
  const pc::Nanos stop = pc.now();
  pc.wait(480 * pc::kNsPerMs);
  pc.board.sync();
  const auto at = [](pc::Nanos t) { return static_cast<std::size_t>(t * pc::kHostRateHz / pc::kNsPerSecond); };
  // The level was heard (the DC-blocking stage has taken some of it in 20 ms)...
  float peak = 0, step = 0, after = 0;
  for (std::size_t i = 0; i < at(stop); ++i) peak = std::max(peak, sink.samples[i]);
  EXPECT_GT(peak, 64 / 128.0 * pc::Mixer::kSlotGain);
  for (std::size_t i = at(stop) + 1; i < at(stop + 20 * pc::kNsPerMs); ++i)
    step = std::max(step, std::fabs(sink.samples[i] - sink.samples[i - 1]));
  for (std::size_t i = at(stop + 20 * pc::kNsPerMs); i < sink.samples.size(); ++i)
    after = std::max(after, std::fabs(sink.samples[i]));
  EXPECT_LT(step, 0.01f);   // -40 dBFS
  EXPECT_LT(after, 1e-3f);  // -60 dBFS
}

// A shell ending a program puts the slot latches back. That feeds nothing: the block the
// program's last interrupt wrote is not played, the held level fades as when an engine stops
// (no step), and a later write of slot 0 alone plays none of what the program left.
TEST(BoardAnalogue, PuttingTheLatchesBackFeedsNothing) {
  pc::Pc pc;
  KeepSink sink;
  pc.board.setAudioSink(&sink);
  const pc::Board::SlotLatches atStart = pc.board.slotLatches();
  playSlotSquare(pc, 64, 1'000'000);
  pc.wait(20 * pc::kNsPerMs);
  pc.out(0x21, 0xFF);  // the program ends: IRQ 7 masked, its last block not yet latched
  pc.board.putBackSlotLatches(atStart);
  EXPECT_EQ(pc.board.slot(3), 0);
  const pc::Nanos end = pc.now();
  pc.wait(30 * pc::kNsPerMs);
  pc.poke(0xEA00, 0, 0x00);  // the next program's first write, with the counter still running
  pc.wait(100 * pc::kNsPerMs);
  pc.board.sync();
  const auto at = [](pc::Nanos t) { return static_cast<std::size_t>(t * pc::kHostRateHz / pc::kNsPerSecond); };
  EXPECT_LT(support::maxStep(sink.samples, at(end), at(end + 20 * pc::kNsPerMs)), 0.01);  // -40 dBFS
  float after = 0;
  for (std::size_t i = at(end + 20 * pc::kNsPerMs); i < sink.samples.size(); ++i)
    after = std::max(after, std::fabs(sink.samples[i]));
  EXPECT_LT(after, 1e-3f);  // -60 dBFS
}

}  // namespace
