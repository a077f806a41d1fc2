// Headless speed: 60 s of virtual time with sample output at period 125 (an IRQ 7 handler
// writing eight slots per period, as the output engine does) and 60 s of capture at period 16
// from a WAV file (strobe and read per interrupt, as the input engine does), each with and
// without a 48 kHz WAV being written. Reports virtual seconds per wall second, on one core.
// Goals: 3,000x without a sink, 600x with one.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "host/wav.h"
#include "pc/pc.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

namespace fs = std::filesystem;
constexpr pc::Nanos kSpan = 60 * pc::kNsPerSecond;

void setPeriod(pc::Pc& pc, std::uint8_t count) {
  pc.poke(0xEF00, 0x0006, 0x16);
  pc.poke(0xEF00, 0x0000, count);
}

// Output engine: eight bytes per IRQ from a 64 KiB buffer of a 500 Hz tone, position wrapping.
void runOutput(pc::Pc& pc) {
  const std::uint16_t seg = pc.dos.allocate(0x1000).value;
  pc::SegmentView buffer(pc.mem, seg);
  for (std::uint32_t i = 0; i < 0x10000; ++i)
    buffer[static_cast<std::uint16_t>(i)] =
        static_cast<std::uint8_t>(static_cast<std::int8_t>(100 * std::sin(2 * std::numbers::pi * 500 * i / 10'000.0)));
  std::uint16_t position = 0;
  pc.machine.setVector(0x0F, pc.installHandler("output", [&](pc::Regs&) {
    for (std::uint16_t i = 0; i < 8; ++i) pc.poke(0xEA00, static_cast<std::uint16_t>(2 * i), buffer[position++]);
    pc.out(0x20, 0x20);
  }));
  setPeriod(pc, 125);
  pc.out(0x21, 0x7F);
  const pc::Nanos end = pc.now() + kSpan;
  while (pc.now() < end) pc.idle();
}

// Input engine: one byte per IRQ into a 64 KiB buffer, position wrapping.
void runCapture(pc::Pc& pc) {
  const std::uint16_t seg = pc.dos.allocate(0x1000).value;
  pc::SegmentView buffer(pc.mem, seg);
  std::uint16_t position = 0;
  pc.machine.setVector(0x0F, pc.installHandler("capture", [&](pc::Regs&) {
    pc.out(0x20, 0x20);
    pc.poke(0xEEC0, 0x0000, 0x20);
    buffer[position++] = static_cast<std::uint8_t>(pc.peek(0xEEC0, 0x1000) ^ 0x80);
  }));
  setPeriod(pc, 16);
  pc.out(0x21, 0x7F);
  const pc::Nanos end = pc.now() + kSpan;
  while (pc.now() < end) pc.idle();
}

void makeInputWav(const fs::path& path, int rate, int channels) {
  support::writeWav(path, support::sineSamples(440, 61, rate, 0.5, channels), rate, channels);
}

// One run of 60 s of virtual time; its wall time in seconds.
double oneRun(bool withSink, bool capture, const fs::path& dir, const char* input) {
  pc::PcConfig config;
  config.workDir = dir;
  auto machine = std::make_unique<pc::Pc>(config);
  std::string error;
  std::unique_ptr<host::WavWriter> out;
  std::unique_ptr<host::WavSource> in;
  if (withSink) {
    out = host::WavWriter::create((dir / "out.wav").string(), error);
    machine->board.setAudioSink(out.get());
  }
  if (capture) {
    in = host::WavSource::open((dir / input).string(), error);
    machine->board.setAudioSource(in.get());
  }
  const auto start = std::chrono::steady_clock::now();
  if (capture)
    runCapture(*machine);
  else
    runOutput(*machine);
  machine->board.setAudioSink(nullptr);
  if (out) out->finish(error);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Five runs: the best and the median, as virtual seconds per wall second (the machine may be
// shared; the best run is the one least disturbed).
void timeRun(const std::string& name, bool withSink, bool capture, const fs::path& dir,
             const std::string& input = "in.wav") {
  std::vector<double> walls;
  for (int i = 0; i < 5; ++i) walls.push_back(oneRun(withSink, capture, dir, input.c_str()));
  std::sort(walls.begin(), walls.end());
  const double span = static_cast<double>(kSpan) / pc::kNsPerSecond;
  // Capture from a file: 3,000x without a sink, 1,000x with one; output: 3,000x and 600x.
  const int goal = withSink ? (capture ? 1000 : 600) : 3000;
  std::printf("%-44s %-12s best %6.0fx  median %6.0fx real time  (goal %dx)\n", name.c_str(),
              withSink ? "48 kHz sink" : "no sink", span / walls.front(), span / walls[2], goal);
  std::fflush(stdout);
}

// Sound files of the common rates and kinds, each captured from at period 16.
struct InputKind {
  int rate, channels, subformat;
};
constexpr InputKind kInputKinds[] = {
    {8'000, 1, SF_FORMAT_PCM_16},  {11'025, 2, SF_FORMAT_PCM_16}, {16'000, 1, SF_FORMAT_FLOAT},
    {22'050, 2, SF_FORMAT_PCM_16}, {32'000, 1, SF_FORMAT_FLOAT},  {44'100, 2, SF_FORMAT_PCM_16},
    {44'100, 1, SF_FORMAT_FLOAT},  {48'000, 2, SF_FORMAT_PCM_16}, {48'000, 1, SF_FORMAT_FLOAT},
};

std::string kindName(const InputKind& k) {
  return std::to_string(k.rate) + "-" + (k.channels == 2 ? "stereo" : "mono") + "-" +
         (k.subformat == SF_FORMAT_FLOAT ? "float" : "16bit") + ".wav";
}

}  // namespace

// With an argument (output, output-sink, capture, capture-sink, capture-44k, capture-rates) runs
// that one alone; capture-rates (not in the default set) captures from every kind of file above,
// with and without a sink.
int main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const fs::path dir = fs::temp_directory_path() / ("bench_headless_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  makeInputWav(dir / "in.wav", 48'000, 1);
  makeInputWav(dir / "in44.wav", 44'100, 2);
  if (only.empty() || only == "output") timeRun("output, period 125", false, false, dir);
  if (only.empty() || only == "output-sink") timeRun("output, period 125", true, false, dir);
  if (only.empty() || only == "capture") timeRun("capture from a WAV, period 16", false, true, dir);
  if (only.empty() || only == "capture-sink") timeRun("capture from a WAV, period 16", true, true, dir);
  // A file at another rate is resampled as it is read.
  if (only.empty() || only == "capture-44k")
    timeRun("capture, 44.1 kHz stereo, period 16", false, true, dir, "in44.wav");
  if (only == "capture-rates") {
    for (const InputKind& k : kInputKinds) {
      support::writeWav(dir / kindName(k), support::sineSamples(440, 61, k.rate, 0.5, k.channels), k.rate, k.channels,
                        k.subformat);
      for (bool sink : {false, true}) timeRun("capture from " + kindName(k), sink, true, dir, kindName(k));
    }
  }
  fs::remove_all(dir);
  return 0;
}
