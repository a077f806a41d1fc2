// The workbench end to end on a headless machine: a 1 kHz tone captured from a WAV file at
// 9,765.6 samples per second, its spectrum looked at, the signal saved, the program started
// again (which clears the arrays), the file read back and the stretch played at 10,000 samples
// per second into a WAV file, where the tone must be at 1,000 x 10,000 / 9,765.6 = 1,024 Hz.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "host/runner.h"
#include "host/screenshot.h"
#include "host/wav.h"
#include "pc/pc.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"
#include "wavelab/wavelab.h"

namespace {

namespace fs = std::filesystem;

int runWavelab(const fs::path& dir, const std::string& script, pc::AudioSource* in, pc::AudioSink* out) {
  pc::PcConfig config;
  config.workDir = dir;
  config.speechDriver = false;
  pc::Pc pc(config);
  auto parsed = host::parseScript(script);
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  host::HeadlessHost host(host::KeyScript(parsed.items, host::writeShot));
  pc.setHost(&host);
  if (in) pc.board.setAudioSource(in);
  if (out) pc.board.setAudioSink(out);
  const std::vector<std::string> args;
  try {
    return host::runOnMachine(pc, wavelabMain, args);
  } catch (const pc::RunEnded&) {
    ADD_FAILURE() << "the run was ended from outside: the script did not reach the exit";
    return -1;
  }
}

std::string repeat(const std::string& item, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += item + " ";
  return s;
}

TEST(WavelabScenario, CapturedToneSavedReadBackAndPlayedComesOutAt1024Hz) {
  const fs::path dir = fs::temp_directory_path() / ("wavelab_scenario_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  ASSERT_TRUE(support::writeWav(dir / "in.wav", support::sineSamples(1000.0, 4.0, 48000, 16000.0 / 32768), 48000));
  std::string error;
  auto source = host::WavSource::open((dir / "in.wav").string(), error);
  ASSERT_TRUE(source) << error;
  const auto shot = [&](const std::string& name) { return "shot:" + (dir / name).string(); };

  // Capture, spectrum (page 47), then pointers 0 and 10240 in the time form, save.
  const std::string first =
      "Enter Space "
      "Down Down Enter wait:10 " +
      shot("spectrum.png") + " " + shot("spectrum.txt") + " Esc Up Enter * 1 Enter Ins " + repeat("PgDn", 20) +
      "Ins Esc Down Down Enter w 'tone.sig' Enter y Esc";
  ASSERT_EQ(runWavelab(dir, first, source.get(), nullptr), 0);
  ASSERT_TRUE(fs::exists(dir / "tone.sig"));
  EXPECT_EQ(fs::file_size(dir / "tone.sig"), 20u * 1024);  // 10,240 samples: 20 runs of 512

  // The spectrum view: page 47 shown; the tone's bin 1000 / 9765.6 * 512 = 52.4 is the peak.
  std::ifstream text(dir / "spectrum.txt");
  const std::string dump{std::istreambuf_iterator<char>(text), {}};
  EXPECT_NE(dump.find(" 47"), std::string::npos);
  EXPECT_NE(dump.find("Массив X"), std::string::npos);

  // A fresh start clears the arrays; read the file at sample 0, mark it, play it.
  auto sink = host::WavWriter::create((dir / "out.wav").string(), error);
  ASSERT_TRUE(sink) << error;
  const std::string second = "Down Enter " + repeat("Left", 13) + "Esc Down Down Enter l 'tone.sig' Enter " +
                             "Up Up Enter Ins " + repeat("PgDn", 20) + "Ins = wait:1500 Esc Esc";
  ASSERT_EQ(runWavelab(dir, second, nullptr, sink.get()), 0);
  sink.reset();

  int rate = 0;
  const auto played = support::readWavMono(dir / "out.wav", &rate);
  ASSERT_EQ(rate, 48000);
  double seconds = 0;
  const double hz = support::steadyToneHz(played, rate, seconds);
  EXPECT_NEAR(hz, 1024.0, 1024.0 * 0.005);
  std::printf("played tone: %.2f Hz over %.3f s\n", hz, seconds);
  EXPECT_GT(seconds, 0.9);  // 10,256 samples at 10,000 per second, less the ends
  fs::remove_all(dir);
}

}  // namespace
