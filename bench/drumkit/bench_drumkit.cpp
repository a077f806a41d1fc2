// Step timing of the drum machine's player: 64 bars at tempo 300, headless, every step a hit.
// Measures in virtual time how far each step's start and each hit's first sound block lie from
// the schedule (the first step plus k steps of the step delay and the step's fixed work), and
// how fast the run goes on this computer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "drumkit/drumkit.h"
#include "drumkit/tempo.h"
#include "host/headless.h"
#include "host/key_script.h"
#include "host/screenshot.h"

namespace {

// Records the time of every step's keyboard poll: the player polls once per step, right after
// the step delay, so a poll less the delay is the start of its step. (Reading the key that was
// found waiting polls again at once; that second look is not a step.)
class PollRecorder : public pc::Host {
 public:
  explicit PollRecorder(host::HeadlessHost inner) : inner_(std::move(inner)) {}
  void timeAdvanced(pc::Pc& pc) override { inner_.timeAdvanced(pc); }
  void keyboardPolled(pc::Pc& pc) override {
    if (polls.empty() || pc.now() - polls.back() > pc::kNsPerMs) polls.push_back(pc.now());
    inner_.keyboardPolled(pc);
  }
  void keyboardEmpty(pc::Pc& pc) override { inner_.keyboardEmpty(pc); }
  std::vector<pc::Nanos> polls;

 private:
  host::HeadlessHost inner_;
};

}  // namespace

int main() {
  constexpr int kBars = 64;
  constexpr std::uint16_t kTempo = 300;
  constexpr pc::Nanos kPollNs = pc::Pc::kKeyPollNs;  // the step's own work: one keyboard poll

  const auto dir = std::filesystem::temp_directory_path() / "bench_drumkit";
  std::filesystem::create_directories(dir);
  for (const char* f : {"kubex.gfx", "kubex.dat"})
    std::filesystem::copy_file(std::filesystem::path(DEFAULT_DATA_DIR) / f, dir / f,
                               std::filesystem::copy_options::overwrite_existing);
  pc::PcConfig config;
  config.workDir = dir;
  config.speechDriver = false;
  pc::Pc machine(config);

  const pc::Nanos stepNs = drumkit::computeStepDelay(kTempo) * pc::kNsPerMs + kPollNs;
  const pc::Nanos barNs = 32 * stepNs;
  // F10 in the last bar: the player stops when that bar ends.
  const std::string script = "wait:" + std::to_string((kBars - 1) * barNs / pc::kNsPerMs + 100) + " F10 wait:5000";
  PollRecorder recorder(host::HeadlessHost(host::KeyScript(host::parseScript(script).items, host::writeShot)));
  machine.setHost(&recorder);

  std::vector<pc::Nanos> hitBlocks;  // the first slot write of every block that starts a hit
  drumkit::Drumkit d(machine);
  std::vector<std::uint8_t> firstBlock;
  machine.board.setBusTrace([&](pc::Nanos t, std::uint32_t a, std::uint8_t v, bool write) {
    static std::vector<std::uint8_t> block(8);
    static pc::Nanos at = 0;
    if (!write || a < 0xEA000 || a > 0xEA00E || (a & 1)) return;
    const std::size_t slot = (a - 0xEA000) / 2;
    if (slot == 0) at = t;
    block[slot] = v;
    if (slot == 7 && block == firstBlock) hitBlocks.push_back(at);
  });

  const auto wallStart = std::chrono::steady_clock::now();
  pc::Nanos playStart = 0;
  try {
    drumkit::startUp(d);
    d.tempo = kTempo;
    d.stepDelay = drumkit::computeStepDelay(kTempo);
    d.figures[0].steps.fill('C');  // a hit on every step
    const auto* c = drumkit::voiceOfLetter('C');
    for (int i = 0; i < 8; ++i)
      firstBlock.push_back(machine.peek(d.sampleBankSegment, static_cast<std::uint16_t>(2 * c->sampleFirst + i)));
    recorder.polls.clear();
    playStart = machine.now();
    drumkit::playFigures(d);
  } catch (const pc::RunEnded& e) {
    std::fprintf(stderr, "run ended early: %s\n", e.reason.c_str());
    return 1;
  }
  const double wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  machine.board.setBusTrace({});
  machine.setHost(nullptr);

  const std::size_t steps = recorder.polls.size();
  pc::Nanos worstStep = 0, worstSound = 0, latestSound = 0;
  const pc::Nanos first = recorder.polls.front() - d.stepDelay * pc::kNsPerMs;
  for (std::size_t k = 0; k < steps; ++k) {
    const pc::Nanos start = recorder.polls[k] - d.stepDelay * pc::kNsPerMs;
    const pc::Nanos scheduled = first + static_cast<pc::Nanos>(k) * stepNs;
    worstStep = std::max(worstStep, std::abs(start - scheduled));
    if (k < hitBlocks.size()) {
      worstSound = std::max(worstSound, std::abs(hitBlocks[k] - scheduled));
      latestSound = std::max(latestSound, hitBlocks[k] - start);
    }
  }
  std::printf("drumkit step timing: %d bars at tempo %u, %zu steps of %.3f ms, %zu hits heard\n", kBars, kTempo, steps,
              stepNs / 1e6, hitBlocks.size());
  std::printf("  largest deviation of a step's start from its schedule: %.4f ms (goal < 0.1 ms)\n", worstStep / 1e6);
  std::printf("  largest deviation of a hit's first sound block from it:  %.4f ms (the board's period is 0.8 ms)\n",
              worstSound / 1e6);
  std::printf("  latest first sound block after its step's start:        %.4f ms\n", latestSound / 1e6);
  std::printf("  %.1f s of virtual time in %.3f s (%.0fx real time)\n", (machine.now() - playStart) / 1e9, wallS,
              (machine.now() - playStart) / 1e9 / wallS);
  std::filesystem::remove_all(dir);
  return steps == static_cast<std::size_t>(kBars) * 32 && worstStep < 100 * pc::kNsPerUs ? 0 : 1;
}
