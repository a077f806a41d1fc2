// The board's sound, sample for sample: fixed headless runs of the programs recorded with
// --audio-out, each summed up in a checksum of its 16-bit samples. Work on the speed of the
// machine or the mix must leave these as they are; a change that means to alter the sound
// (a new filter, a new level) updates them and says in its commit which samples moved and why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

namespace fs = std::filesystem;

// FNV-1a over the samples as the file holds them (16-bit, little-endian).
std::uint64_t checksum(const std::vector<float>& x) {
  std::uint64_t h = 1469598103934665603ull;
  for (float v : x) {
    const auto s = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32768.0f)));
    for (const std::uint8_t b : {static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(s >> 8)}) {
      h ^= b;
      h *= 1099511628211ull;
    }
  }
  return h;
}

struct Golden {
  const char* program;
  const char* dataFiles[2];
  const char* keys;
  bool input;  // a 440 Hz tone at the board's input
  std::uint64_t sum;
  std::size_t frames;
};

TEST(SoundGolden, FixedRunsSoundAsRecorded) {
  const Golden runs[] = {
      // wavelab: the README's scale, synthesised and played with '='.
      {"wavelab",
       {"PARAM.TAB", nullptr},
       "Down Down Down Down Down Down Down Down Down Enter Enter '1 39.0625 0' Enter Esc Esc Up Up Up Enter '1' "
       "Enter Down Enter Down Down Enter Esc Down Enter '*' '1' Enter Ins '*' '42' Enter Ins '=' wait:2500 Esc Esc",
       false,
       0x1748b1fb74cbac3d,
       120146},  // one frame longer than at first: the closing wait
                 // counts from when '=' is read, 20 us after it came
      // drumkit: figure 1 for a bar, then live hits. The wait after F10 starts at the figure's
      // first look at the keys after reading F10, one step (61 ms) after F10 came, so Q and the
      // hits after it come that much later than at first; the samples up to Q (7.299 s) are
      // unchanged.
      {"drumkit",
       {"kubex.gfx", "kubex.dat"},
       "1 F9 wait:1000 F10 wait:2200 Q wait:250 Y Z A S wait:400",
       false,
       0x12479502b4300b95,
       384457},
      // dictaphone: a recording of the tone and its playback, at the default and the low rate.
      {"dictaphone", {nullptr, nullptr}, "F1 F2 wait:300 Alt+E F1 F2 wait:300", true, 0xe90d5a1c4aa82d8c, 1920568},
  };
  for (const Golden& g : runs) {
    SCOPED_TRACE(g.program);
    const fs::path dir = fs::temp_directory_path() / ("sound_golden_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* f : g.dataFiles)
      if (f) fs::copy_file(fs::path(DEFAULT_DATA_DIR) / f, dir / f, fs::copy_options::overwrite_existing);
    std::ofstream(dir / "keys.txt") << g.keys << "\n";
    std::string command = "cd '" + dir.string() + "' && '" + BIN_DIR + "/" + g.program +
                          "' --headless --script keys.txt --audio-out out.wav";
    if (g.input) {
      ASSERT_TRUE(support::writeWav(dir / "in.wav", support::sineSamples(440, 30, 48000), 48000));
      command += " --audio-in in.wav";
    }
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::vector<float> x = support::readWavMono(dir / "out.wav");
    fs::remove_all(dir);
    EXPECT_EQ(x.size(), g.frames);
    EXPECT_EQ(checksum(x), g.sum) << std::hex << "0x" << checksum(x);
  }
}

}  // namespace
