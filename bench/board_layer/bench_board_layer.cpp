// Speed of the board layer's engines on a headless machine, in virtual seconds per wall
// second: the dictaphone's playback of 65,520 bytes at periods 125, 128 and 250, a capture of
// 65,520 bytes at periods 16 and 31 (each ten times over for one figure), and a 60 s score at
// the score player's period 69, each without and with a 48 kHz sink attached (the sink drops
// what it gets). Best and median of five figures, in one run of the benchmark (a shared
// machine is noisy: compare within a run).
// Goals: 3,000x real time without a sink, 600x with one.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "common/board/board_layer.h"
#include "pc/sound/audio.h"
#include "pc/pc.h"

namespace {

class DropSink : public pc::AudioSink {
 public:
  void write(const float*, std::size_t count) override { frames += count; }
  std::size_t frames = 0;
};

// 440 Hz at the input jack, looked up in one second of 48 kHz samples as a WAV input would be.
class SineSource : public pc::AudioSource {
 public:
  SineSource() : table_(48000) {
    for (std::size_t i = 0; i < table_.size(); ++i)
      table_[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000));
  }
  float sampleAt(pc::Nanos t) override { return table_[static_cast<std::size_t>(t * 48 / 1'000'000 % 48000)]; }

 private:
  std::vector<float> table_;
};

struct Figure {
  double virtualS;
  double wallS;
};

Figure measure(bool withSink, const std::function<void(pc::Pc&)>& run) {
  pc::PcConfig config;
  config.maxVirtualTime = 600 * pc::kNsPerSecond;
  pc::Pc pc(config);
  DropSink sink;
  SineSource source;
  if (withSink) pc.board.setAudioSink(&sink);
  pc.board.setAudioSource(&source);
  const pc::Nanos t0 = pc.now();
  const auto w0 = std::chrono::steady_clock::now();
  run(pc);
  pc.board.sync();
  const auto w1 = std::chrono::steady_clock::now();
  pc.board.setAudioSink(nullptr);
  pc.board.setAudioSource(nullptr);
  return {static_cast<double>(pc.now() - t0) * 1e-9, std::chrono::duration<double>(w1 - w0).count()};
}

void capture(pc::Pc& pc, std::uint16_t period) {
  board::SetUpDictaphone(pc);
  const auto seg = pc.dos.allocate(65520 / 16).value;
  board::SetTimerCounter(pc, 0, 0, period);
  board::CaptureState state(board::CaptureForm::Byte);
  board::CaptureSamples(pc, state, pc::FarPtr{seg, 0}, 65520);
}

void playback(pc::Pc& pc, std::uint16_t period) {
  board::SetUpDictaphone(pc);
  const auto seg = pc.dos.allocate(65520 / 16).value;
  const pc::SegmentView buf(pc.mem, seg);
  for (std::uint32_t i = 0; i < 65520; ++i)
    buf.setU8(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(std::lround(60 * std::sin(i * 0.276))));
  board::SetTimerCounter(pc, 0, 0, period);
  board::OutputEngine engine;
  board::PlayBuffer(pc, engine, pc::FarPtr{seg, 0});
}

// 120 steps of half a second (57 units x tempo 20 = 1,140 ticks; period 69 gives 2,264 ticks a
// second): both wave voices and the three tone voices change notes on every step.
void score(pc::Pc& pc, std::uint16_t) {
  const auto seg = pc.dos.allocate(4096).value;
  const pc::SegmentView mem(pc.mem, seg);
  constexpr std::uint16_t kWaveStart = 0x8000, kWaveEnd = 0xC000;
  for (std::uint32_t i = kWaveStart; i < kWaveEnd; ++i)
    mem.setU8(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(std::lround(90 * std::sin(i * 0.1))));
  std::vector<std::uint8_t> s;
  for (int step = 0; step < 120; ++step) {
    const auto k = static_cast<std::uint8_t>(40 + step % 24);
    s.insert(s.end(), {0x01, 1, k, 0x02, 1, static_cast<std::uint8_t>(k + 7), 0x03, 1, k, 0x04, 1,
                       static_cast<std::uint8_t>(k + 4), 0x05, 1, static_cast<std::uint8_t>(k + 12), 0x00, 57});
  }
  s.insert(s.end(), {0x01, 0, 0x02, 0, 0x03, 0, 0x04, 0, 0x05, 0, 0xFF});
  for (std::size_t i = 0; i < s.size(); ++i) mem.setU8(static_cast<std::uint16_t>(i), s[i]);
  board::ScorePlayer player;
  board::PlayScore(pc, player, 20, 0, kWaveStart, kWaveEnd, pc::FarPtr{seg, 0});
}

}  // namespace

// An argument picks the cases whose name contains it.
int main(int argc, char** argv) {
  struct Case {
    const char* name;
    void (*run)(pc::Pc&, std::uint16_t);
    std::uint16_t period;
  };
  const Case cases[] = {
      {"playback 65,520 bytes at period 125", playback, 125}, {"playback 65,520 bytes at period 128", playback, 128},
      {"playback 65,520 bytes at period 250", playback, 250}, {"capture 65,520 bytes at period 16", capture, 16},
      {"capture 65,520 bytes at period 31", capture, 31},     {"score of 60 s at period 69", score, 69}};
  for (const Case& c : cases) {
    if (argc > 1 && argv[1][0] != '-' && !std::strstr(c.name, argv[1])) continue;
    const auto run = [&c](pc::Pc& pc) { c.run(pc, c.period); };
    measure(false, run);  // warm-up: caches, page tables, the CPU's clock
    for (const bool withSink : {false, true}) {
      // Each figure: ten runs back to back (a minute of virtual time and more, so that one
      // disturbance of a shared machine weighs little), five figures.
      std::vector<double> speeds;
      for (int i = 0; i < 5; ++i) {
        Figure sum{0, 0};
        for (int k = 0; k < (c.run == score ? 1 : 10); ++k) {
          const Figure f = measure(withSink, run);
          sum.virtualS += f.virtualS;
          sum.wallS += f.wallS;
        }
        speeds.push_back(sum.virtualS / sum.wallS);
      }
      std::sort(speeds.begin(), speeds.end());
      std::printf("%-38s %-12s best %7.0fx  median %7.0fx real time  (goal %dx)\n", c.name,
                  withSink ? "48 kHz sink" : "no sink", speeds.back(), speeds[2], withSink ? 600 : 3000);
    }
  }
  return 0;
}
