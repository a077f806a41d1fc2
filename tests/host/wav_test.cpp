// WAV files at the board: a file fed to the input converter, the output recorded by
// --audio-out.
#include <gtest/gtest.h>
#include <unistd.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "host/runner.h"
#include "host/wav.h"
#include "pc/pc.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("pc_board_wav_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
};

// A 48 kHz mono file is taken sample for sample: at a sample's own instant the input is that
// sample; before the file and after it the input is silent.
TEST(WavSource, SamplesAtTheirInstants) {
  TempDir dir;
  std::vector<float> ramp(480);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = (static_cast<float>(i) - 240) / 256.0f;
  ASSERT_TRUE(support::writeWav(dir.path / "ramp.wav", ramp, 48'000, 1));
  std::string error;
  auto source = host::WavSource::open((dir.path / "ramp.wav").string(), error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->sampleAt(-1'000), 0.0f);
  for (std::size_t i : {0u, 1u, 100u, 239u, 240u, 479u})
    EXPECT_NEAR(source->sampleAt(static_cast<pc::Nanos>(i) * 62'500 / 3 + (i % 3 ? 1 : 0)), ramp[i], 1e-4) << i;
  // Half-way between samples 239 and 240 of a straight line: on the line.
  EXPECT_NEAR(source->sampleAt(239 * 62'500 / 3 + 62'500 / 6), -0.5f / 256, 1e-4);
  EXPECT_EQ(source->sampleAt(20 * pc::kNsPerMs), 0.0f);

  auto missing = host::WavSource::open((dir.path / "none.wav").string(), error);
  EXPECT_FALSE(missing);
  EXPECT_NE(error.find("none.wav"), std::string::npos);
}

// A header whose sample rate is far outside any recording is refused by name: resampling from
// 1.4 GHz would take seconds of filter design before the first sample.
TEST(WavSource, ImplausibleSampleRateIsRefused) {
  TempDir dir;
  for (const int rate : {999, 768'001, 1'442'888'576}) {
    std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E',
                                      'f', 'm', 't', ' ', 16, 0, 0, 0, 1,   0,   1,   0};
    for (const std::uint32_t v : {static_cast<std::uint32_t>(rate), static_cast<std::uint32_t>(rate) * 2})
      for (int b = 0; b < 4; ++b) file.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    file.insert(file.end(), {2, 0, 16, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0});
    const fs::path path = dir.path / "rate.wav";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    std::string error;
    EXPECT_FALSE(host::WavSource::open(path.string(), error)) << rate;
    EXPECT_NE(error.find(std::to_string(rate)), std::string::npos) << error;
  }
}

// Whatever the samples are stored as, full scale is +-1.0.
TEST(WavSource, SampleFormatsReadAtTheirLevel) {
  TempDir dir;
  for (const int subformat : {SF_FORMAT_PCM_16, SF_FORMAT_PCM_24, SF_FORMAT_PCM_U8, SF_FORMAT_FLOAT}) {
    ASSERT_TRUE(support::writeWav(dir.path / "level.wav", std::vector<float>(4'800, -0.5f), 48'000, 1, subformat));
    std::string error;
    auto source = host::WavSource::open((dir.path / "level.wav").string(), error);
    ASSERT_TRUE(source) << error;
    EXPECT_NEAR(source->sampleAt(50 * pc::kNsPerMs), -0.5f, 1 / 128.0f) << std::hex << subformat;
  }
}

// A file of any common rate and channel count (mono or stereo, 16-bit or float) is mixed
// down and resampled; captured at period 16 from an IRQ 7 handler (strobe, then read, as the
// input engine does), each byte is the signal at the moment of its interrupt: no delay from
// the resampler's filter, no loss of level.
TEST(WavSource, CapturedAtTheRightInstantsFromAnyRate) {
  struct Case {
    int rate, channels, subformat;
  };
  const Case cases[] = {{44'100, 2, SF_FORMAT_PCM_16}, {8'000, 1, SF_FORMAT_PCM_16}, {11'025, 2, SF_FORMAT_FLOAT},
                        {22'050, 1, SF_FORMAT_PCM_16}, {32'000, 2, SF_FORMAT_FLOAT}, {47'999, 1, SF_FORMAT_FLOAT},
                        {48'000, 2, SF_FORMAT_PCM_16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    TempDir dir;
    constexpr double kHz = 200;
    std::vector<float> frames;
    for (int i = 0; i < c.rate / 2; ++i) {
      const double s = std::sin(2 * std::numbers::pi * kHz * i / c.rate);
      frames.push_back(static_cast<float>(0.8 * s));                       // left
      if (c.channels == 2) frames.push_back(static_cast<float>(0.4 * s));  // right: the mix is 0.6 * s
    }
    const double level = c.channels == 2 ? 0.6 : 0.8;
    ASSERT_TRUE(support::writeWav(dir.path / "in.wav", frames, c.rate, c.channels, c.subformat));
    std::string error;
    auto source = host::WavSource::open((dir.path / "in.wav").string(), error);
    ASSERT_TRUE(source) << error;

    pc::Pc pc;
    pc.board.setAudioSource(source.get());
    std::vector<std::pair<pc::Nanos, std::uint8_t>> captured;
    pc.machine.setVector(0x0F, pc.installHandler("capture", [&](pc::Regs&) {
      pc.out(0x20, 0x20);
      pc.poke(0xEEC0, 0x0000, 0x20);
      captured.emplace_back(pc.now(), pc.peek(0xEEC0, 0x1000));
    }));
    pc.out(0x21, 0x7F);
    pc.poke(0xEF00, 0x0006, 0x16);
    pc.poke(0xEF00, 0x0000, 16);
    pc.wait(600 * pc::kNsPerMs);
    ASSERT_GT(captured.size(), 5'000u);
    int worst = 0;
    for (const auto& [t, code] : captured) {
      const double seconds = static_cast<double>(t) / pc::kNsPerSecond;
      if (seconds < 0.01 || seconds > 0.49) continue;  // away from the file's edges
      const long expected = std::lround(level * std::sin(2 * std::numbers::pi * kHz * seconds) * 128) + 128;
      worst = std::max(worst, static_cast<int>(std::labs(expected - code)));
    }
    EXPECT_LE(worst, 1);
    for (const auto& [t, code] : captured)
      if (t > 510 * pc::kNsPerMs) {
        ASSERT_EQ(code, 0x80);  // after the file: silence
      }
  }
}

// A program's board writes, run headless with --audio-out: a 440 Hz tone for 300 ms, then the
// slots left at a DC level that the DC-blocking stage takes away.
int boardWritesProgram(pc::Pc& pc, std::span<const std::string>) {
  pc.poke(0xEF40, 0x0006, 0x36);
  pc.poke(0xEF40, 0x0000, 0x32);  // 5682: 440 Hz
  pc.poke(0xEF40, 0x0000, 0x16);
  pc.wait(300 * pc::kNsPerMs);
  pc.poke(0xEF40, 0x0006, 0x36);  // stopped
  for (std::uint16_t off = 0; off < 16; off += 2) pc.poke(0xEA00, off, 0x40);
  pc.poke(0xEF00, 0x0006, 0x16);
  pc.poke(0xEF00, 0x0000, 125);
  pc.wait(300 * pc::kNsPerMs);
  return 3;
}

TEST(WavWriter, AudioOutOfAHeadlessRun) {
  TempDir dir;
  const std::string out = (dir.path / "out.wav").string();
  std::vector<std::string> args = {"boardwrites", "--headless", "--audio-out", out};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  EXPECT_EQ(host::runProgram("boardwrites", boardWritesProgram, static_cast<int>(argv.size()), argv.data()), 3);
  const support::Wav wav = support::readWav(out);
  EXPECT_EQ(wav.info.samplerate, 48'000);
  EXPECT_EQ(wav.info.channels, 1);
  EXPECT_EQ(wav.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(wav.info.frames, 28'800);  // 600 ms
  ASSERT_EQ(wav.samples.size(), 28'800u);
  EXPECT_NEAR(support::crossingHz(wav.samples, 2'400, 14'000), 2.5e6 / 5682, 0.05);
  EXPECT_NEAR(support::rms(wav.samples, 2'400, 14'000), 0.1, 0.005);
  float step = 0;
  for (std::size_t i = 14'500; i < 16'000; ++i) step = std::max(step, wav.samples[i]);
  EXPECT_GT(step, 0x40 / 128.0 * 0.7 * 0.95);                   // the slots' level arrives...
  EXPECT_LT(support::rms(wav.samples, 27'000, 28'800), 0.005);  // ...and is blocked
}

}  // namespace
