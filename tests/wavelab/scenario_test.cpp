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
#include "wavelab/wavelab.h"

namespace {

namespace fs = std::filesystem;

void put16(std::ofstream& out, std::uint16_t v) { out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8)); }
void put32(std::ofstream& out, std::uint32_t v) {
  put16(out, static_cast<std::uint16_t>(v));
  put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit WAV of a sine.
void writeToneWav(const fs::path& path, double hz, double seconds, int rate) {
  const auto n = static_cast<std::uint32_t>(seconds * rate);
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  put32(out, 36 + 2 * n);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);
  put16(out, 1);
  put32(out, static_cast<std::uint32_t>(rate));
  put32(out, static_cast<std::uint32_t>(rate) * 2);
  put16(out, 2);
  put16(out, 16);
  out.write("data", 4);
  put32(out, 2 * n);
  for (std::uint32_t i = 0; i < n; ++i)
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(16000 * std::sin(2 * std::numbers::pi * hz * i / rate))));
}

// The samples of a 16-bit PCM WAV, with its rate.
std::vector<double> readWav(const fs::path& path, int& rate) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8)); };
  auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16)); };
  std::vector<double> samples;
  rate = 0;
  int bits = 0;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id(bytes.data() + at, 4);
    const std::uint32_t size = u32(at + 4);
    if (id == "fmt ") {
      rate = static_cast<int>(u32(at + 12));
      bits = u16(at + 22);
    } else if (id == "data") {
      EXPECT_EQ(bits, 16);
      for (std::size_t i = at + 8; i + 1 < at + 8 + size && i + 1 < bytes.size(); i += 2)
        samples.push_back(static_cast<std::int16_t>(u16(i)) / 32768.0);
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

// Frequency from the rising zero crossings of the stretch where the signal is present.
double toneFrequency(const std::vector<double>& x, int rate, double& seconds) {
  std::vector<double> crossings;
  for (std::size_t i = 1; i < x.size(); ++i)
    if (x[i - 1] < 0 && x[i] >= 0 && std::abs(x[i] - x[i - 1]) > 0.02)
      crossings.push_back(static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
  if (crossings.size() < 3) return 0;
  // Drop the onset and the end of the stretch.
  const std::size_t skip = crossings.size() / 20;
  const double first = crossings[skip], last = crossings[crossings.size() - 1 - skip];
  seconds = (last - first) / rate;
  return static_cast<double>(crossings.size() - 1 - 2 * skip) / seconds;
}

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
  writeToneWav(dir / "in.wav", 1000.0, 4.0, 48000);
  std::string error;
  auto source = host::WavSource::open((dir / "in.wav").string(), error);
  ASSERT_TRUE(source) << error;
  const auto shot = [&](const std::string& name) { return "shot:" + (dir / name).string(); };

  // Capture, spectrum (page 47), then pointers 0 and 10240 in the time form, save.
  const std::string first = "Enter Space " "Down Down Enter wait:10 " + shot("spectrum.png") + " " + shot("spectrum.txt") +
                            " Esc Up Enter * 1 Enter Ins " + repeat("PgDn", 20) + "Ins Esc Down Down Enter w 'tone.sig' Enter y Esc";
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
  const auto played = readWav(dir / "out.wav", rate);
  ASSERT_EQ(rate, 48000);
  double seconds = 0;
  const double hz = toneFrequency(played, rate, seconds);
  EXPECT_NEAR(hz, 1024.0, 1024.0 * 0.005);
  std::printf("played tone: %.2f Hz over %.3f s\n", hz, seconds);
  EXPECT_GT(seconds, 0.9);  // 10,256 samples at 10,000 per second, less the ends
  fs::remove_all(dir);
}

}  // namespace
