// Two headless runs of a small program: the first plays a sine stretch through StartOutput
// into --audio-out, the second captures that file back through CaptureSamples from
// --audio-in. The captured tone has the frequency that was played.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/board/board_layer.h"
#include "host/runner.h"
#include "pc/pc.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

constexpr double kToneHz = 440.0;
constexpr std::uint16_t kSamples = 24576;               // 2.46 s at 10,000 samples a second
constexpr double kOutputRateHz = 8e9 / (125 * 6400.0);  // eight samples a period: 10,000
constexpr double kInputRateHz = 1e9 / (16 * 6400.0);    // 9,765.625

// Plays kSamples of a 440 Hz sine (16-bit samples, as the workbench holds them) and waits for
// the engine to mask IRQ 7.
int playSineMain(pc::Pc& pc, std::span<const std::string>) {
  board::SetUpWavelab(pc);
  const auto seg = pc.dos.allocate(kSamples * 2 / 16).value;
  const pc::WordArray signal(pc.mem, pc::FarPtr{seg, 0}, kSamples);
  for (std::uint32_t i = 0; i < kSamples; ++i)
    signal.set(i, static_cast<std::int16_t>(
                      std::lround(20000 * std::sin(2 * std::numbers::pi * kToneHz * i / kOutputRateHz))));
  board::OutputEngine engine;
  board::StartOutput(pc, engine, signal.address(), 2, 0, kSamples - 1);
  while ((pc.in(0x21) & 0x80) == 0) pc.idle();
  return 0;
}

// Captures kSamples words at period 16 and writes them to CAPTURE.RAW.
int captureMain(pc::Pc& pc, std::span<const std::string>) {
  board::SetUpWavelab(pc);
  const auto seg = pc.dos.allocate(kSamples * 2 / 16).value;
  board::SetPeriod(pc, 16);
  board::EndOfInterrupt(pc);
  board::CaptureState capture(board::CaptureForm::Word);
  board::CaptureSamples(pc, capture, pc::FarPtr{seg, 0}, kSamples * 2);
  const auto h = pc.dos.create("CAPTURE.RAW").value;
  pc.dos.write(h, pc::FarPtr{seg, 0}, kSamples * 2);
  pc.dos.close(h);
  return 0;
}

int run(const char* name, host::ProgramMain main, std::vector<std::string> args) {
  args.insert(args.begin(), {name, "--headless"});
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  return host::runProgram(name, main, static_cast<int>(argv.size()), argv.data());
}

TEST(BoardLoopback, ASinePlayedThroughStartOutputIsCapturedAtTheSameFrequency) {
  const auto dir = std::filesystem::temp_directory_path() / ("board_loopback_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);  // the programs' work folder is the current directory
  const std::string wav = (dir / "sine.wav").string();
  EXPECT_EQ(run("play", playSineMain, {"--audio-out", wav}), 0);
  EXPECT_EQ(run("capture", captureMain, {"--audio-in", wav}), 0);

  const std::vector<float> played = support::readWavMono(wav);
  std::ifstream raw(dir / "CAPTURE.RAW", std::ios::binary);
  std::vector<float> captured;
  for (int i = 0; i < kSamples; ++i) {
    char b[2];
    if (!raw.read(b, 2)) break;
    captured.push_back(static_cast<float>(
        static_cast<std::int16_t>((static_cast<unsigned char>(b[1]) << 8) | static_cast<unsigned char>(b[0]))));
  }
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);

  ASSERT_FALSE(played.empty());
  const auto out = support::pitchOf(played);
  EXPECT_NEAR(out.cyclesPerSample * 48000, kToneHz, kToneHz * 0.01);
  ASSERT_EQ(captured.size(), kSamples);
  // The stretch lasts 2.46 s of the 2.52 s captured: measure the first 2.3 s.
  const auto in = support::pitchOf(captured, 0, static_cast<std::size_t>(2.3 * kInputRateHz));
  EXPECT_GT(in.cycles, 900);
  EXPECT_NEAR(in.cyclesPerSample * kInputRateHz, kToneHz, kToneHz * 0.01);
  RecordProperty("played_hz", std::to_string(out.cyclesPerSample * 48000));
  RecordProperty("captured_hz", std::to_string(in.cyclesPerSample * kInputRateHz));
}

}  // namespace
