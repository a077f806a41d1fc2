// bench_window [latency N] [idle-cpu SECONDS] [idle-cpu-graphics SECONDS] [underruns SECONDS] [--frames F]
//
// Runs the fixture programs in the real window front end. Without arguments: 100 key presses,
// 10 s of waiting for a key, 20 s of playback. Other arguments starting with "--" are ignored
// (./run bench hands every bench the same flags).
//
//   latency    a key event is pushed into the window's event queue; the delay is measured to
//              the moment the first sample that is not silence leaves the sound card's callback
//              (the callback's time plus the sample's place in its buffer). Goal: median
//              <= 8 ms, 99th percentile <= 12 ms.
//   idle-cpu   process CPU time while the program waits in its key loop, in text mode with the
//              cursor blinking (idle-cpu-graphics: on the graphics screen). Goal: < 1% of a core.
//   underruns  the board plays SECONDS of virtual time without a break; under-runs counted by
//              the callback, over the device's own time (the frames it took), per minute of it.
//              Goal: 0 (run it while the machine builds something in parallel).
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/runner.h"
#include "host/screenshot.h"
#include "host/window.h"
#include "tests/support/fixture_programs.h"
#include "tests/support/host_events.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}


// Picks SDL's dummy sound driver when the machine has no sound card, so that the pacing is
// still that of a card (a callback every buffer) and the figures mean something.
void chooseDrivers() {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  if (std::getenv("SDL_AUDIODRIVER")) return;
  bool card = false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = 48'000;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 256;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID d = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    card = d != 0;
    if (d) SDL_CloseAudioDevice(d);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (!card) setenv("SDL_AUDIODRIVER", "dummy", 1);
}

struct Run {
  std::unique_ptr<pc::Pc> pc;
  std::unique_ptr<pc::Host> host;
  host::WindowHost* window = nullptr;
};

Run open(int frames) {
  Run r;
  pc::PcConfig c;
  c.workDir = std::filesystem::temp_directory_path();
  r.pc = std::make_unique<pc::Pc>(c);
  std::string error;
  host::Options o;
  o.scale = 1;
  host::WindowAudio files;
  files.deviceFrames = frames;
  r.host = host::makeWindowHost(*r.pc, o, host::KeyScript({}, host::writeShot), "bench_window", error, files);
  if (!r.host) {
    std::fprintf(stderr, "bench_window: %s\n", error.c_str());
    std::exit(1);
  }
  r.window = static_cast<host::WindowHost*>(r.host.get());
  r.pc->setHost(r.host.get());
  return r;
}

void runProgram(Run& r, host::ProgramMain main, std::vector<std::string> args = {}) {
  try {
    host::runOnMachine(*r.pc, main, args);
  } catch (const pc::RunEnded& e) {
    std::fprintf(stderr, "bench_window: run ended: %s\n", e.reason.c_str());
  }
  r.pc->setHost(nullptr);
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  // p >= 0, so adding a half rounds to nearest.
  // NOLINTNEXTLINE(bugprone-incorrect-roundings)
  const auto i = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

void latency(int presses, int frames) {
  Run r = open(frames);
  std::vector<double> ms;
  std::vector<double> toController;
  std::atomic<bool> done{false};
  std::thread user([&] {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> gap(180, 260);  // the 100 ms burst is over by then
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (int i = 0; i < presses; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(gap(rng)));
      r.window->audioOut().queue().armOnsetProbe();
      const std::int64_t t0 = host::steadyNowNs();
      support::pushKey(SDL_SCANCODE_A, 0, "a");
      std::int64_t onset = 0;
      while ((onset = r.window->audioOut().queue().onsetNs()) == 0 && host::steadyNowNs() - t0 < 500 * pc::kNsPerMs)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (onset == 0) {
        std::fprintf(stderr, "press %d: no sound within 500 ms\n", i);
        continue;
      }
      ms.push_back(static_cast<double>(onset - t0) / 1e6);
      toController.push_back(static_cast<double>(r.window->lastKeyHandedNs() - t0) / 1e6);
    }
    support::pushKey(SDL_SCANCODE_ESCAPE);
    done = true;
  });
  runProgram(r, support::drumMain);
  user.join();
  if (ms.empty()) {
    std::printf("latency: no measurement (the board played nothing)\n");
    return;
  }
  std::printf(
      "latency (%d-frame device buffer, %zu presses): key event to first sound leaving the callback: "
      "median %.2f ms, p99 %.2f ms, max %.2f ms (goal <= 8 / 12 ms); key event to keyboard controller: "
      "median %.2f ms; under-runs %llu; pacing margin at the end %.1f ms\n",
      r.window->audioOut().deviceFrames(), ms.size(), percentile(ms, 50), percentile(ms, 99), percentile(ms, 100),
      percentile(toController, 50), static_cast<unsigned long long>(r.window->audioOut().queue().underruns()),
      static_cast<double>(r.window->marginFrames()) / 48.0);
}

void idleCpu(double seconds, int frames, bool graphics) {
  Run r = open(frames);
  double cpu0 = 0, cpu1 = 0;
  Clock::time_point w0, w1;
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // start-up is not waiting
    cpu0 = cpuSeconds();
    w0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    cpu1 = cpuSeconds();
    w1 = Clock::now();
    support::pushKey(SDL_SCANCODE_ESCAPE);
  });
  runProgram(r, graphics ? support::waitForKeysGraphicsMain : support::waitForKeysMain);
  user.join();
  const double wall = std::chrono::duration<double>(w1 - w0).count();
  std::printf("idle-cpu (%s): %.2f%% of one core while waiting for a key (%.1f s; goal < 1%%); virtual time %.1f s\n",
              graphics ? "640x200 graphics" : "text mode, cursor blinking", 100.0 * (cpu1 - cpu0) / wall, wall,
              static_cast<double>(r.pc->now()) / 1e9);
}

void underruns(double seconds, int frames) {
  Run r = open(frames);
  auto& q = r.window->audioOut().queue();
  std::atomic<std::uint64_t> early{0};
  std::atomic<bool> over{false};
  std::thread watch([&] {
    // Under-runs while the machine starts (the first second) are told apart from the rest.
    for (int i = 0; i < 100 && !over; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    early = q.underruns();
  });
  const auto w0 = Clock::now();
  runProgram(r, support::playbackMain, {std::to_string(seconds)});
  const double wall = std::chrono::duration<double>(Clock::now() - w0).count();
  over = true;
  watch.join();
  // The span is the device's own: the frames its callback took (a driver's clock may run fast
  // or slow against the wall; SDL's dummy driver runs about 1.3x fast).
  const double device = static_cast<double>(q.framesPlayed()) / pc::kHostRateHz;
  std::printf(
      "underruns (%d-frame device buffer): %llu under-runs (%llu in the first second), %llu frames "
      "missing, in %.1f s of device time (%.1f s wall): %.2f per device minute (goal 0); pacing margin "
      "at the end %.1f ms; longest screen draw %.2f ms\n",
      r.window->audioOut().deviceFrames(), static_cast<unsigned long long>(q.underruns()),
      static_cast<unsigned long long>(early.load()), static_cast<unsigned long long>(q.underrunFrames()), device, wall,
      device > 0 ? static_cast<double>(q.underruns()) * 60.0 / device : 0.0,
      static_cast<double>(r.window->marginFrames()) / 48.0, static_cast<double>(r.window->longestPresentNs()) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  chooseDrivers();
  int frames = host::AudioOut::kDefaultDeviceFrames;
  std::vector<std::pair<std::string, double>> jobs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (a == "latency" || a == "idle-cpu" || a == "idle-cpu-graphics" || a == "underruns") {
      double v = 0;
      if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0]))) v = std::atof(argv[++i]);
      jobs.emplace_back(a, v);
    }
  }
  if (jobs.empty()) jobs = {{"latency", 100}, {"idle-cpu", 10}, {"idle-cpu-graphics", 10}, {"underruns", 20}};
  if (jobs.size() > 1) {
    // One window per process: every measurement starts from a fresh display connection.
    int worst = 0;
    for (const auto& [what, v] : jobs) {
      const std::string cmd = std::string(argv[0]) + " --frames " + std::to_string(frames) + " " + what + " " +
                              std::to_string(v > 0 ? v : 0);
      std::fflush(stdout);
      worst = std::max(worst, std::system(cmd.c_str()));
    }
    return worst == 0 ? 0 : 1;
  }
  for (const auto& [what, v] : jobs) {
    if (what == "latency") latency(v > 0 ? static_cast<int>(v) : 100, frames);
    if (what == "idle-cpu") idleCpu(v > 0 ? v : 10, frames, false);
    if (what == "idle-cpu-graphics") idleCpu(v > 0 ? v : 10, frames, true);
    if (what == "underruns") underruns(v > 0 ? v : 20, frames);
    std::fflush(stdout);
  }
  return 0;
}
