// The main road end to end, as a user drives the program: a two-harmonic spectrum drawn in the
// editor, the inverse transform, the transfer to wave table 1, two rows set in the parameter
// dialog, synthesis, two pointers and '=' with the board's output recorded to a WAV file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

TEST(MainRoad, DrawnSpectrumIsHeardWithItsTwoHarmonics) {
  const auto dir = std::filesystem::temp_directory_path() / ("wavelab_road_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string g20, b10;
  for (int i = 0; i < 20; ++i) g20 += "g ";
  for (int i = 0; i < 10; ++i) b10 += "b ";
  const std::string keys =
      // Menu 5, the spectrum editor on page 1: step 1, bin 1 at level 20, bin 2 at level 10.
      "Down Down Down Down Enter '-' Right " + g20 + "Ins " + b10 +
      "Ins Esc "
      // 6: the inverse transform (its view closed with Esc); 7: the transfer to table 1.
      "Down Enter Esc Down Enter '1' Enter "
      // 8, item 2: row 1 = table 1, 100 Hz, 1 s; row 2 = table 1, 150 Hz, 0.5 s.
      "Down Enter Down Enter n '1' Enter f '100' Enter t '1' Enter "
      "s '2' Enter n '1' Enter f '150' Enter t '0.5' Enter Esc Esc "
      // 9: synthesis; P1 = 0 on page 1, P2 = 9728 on page 20; '=' plays row 1 only.
      "Down Enter '*' '1' Enter Ins '*' '20' Enter Ins '=' wait:2000 Esc Esc";
  const auto wav = dir / "road.wav";
  const std::string command = "cd '" + dir.string() +
                              "' && '" BIN_DIR "/wavelab' --headless --max-seconds 30 --audio-out '" + wav.string() +
                              "' --keys \"" + keys + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  int rate = 0;
  const std::vector<float> all = support::readWavMono(wav, &rate);
  ASSERT_GT(rate, 0);
  // Half a second from the middle of the stretch (0.97 s at 10,000 samples per second).
  ASSERT_GT(all.size(), static_cast<std::size_t>(rate));
  const std::vector<float> middle(all.begin() + rate * 3 / 10, all.begin() + rate * 8 / 10);

  // Increment Trunc(100 * 6.5534) = 655: 655 * 10000 / 65536 = 99.945 Hz.
  const double f0 = 655 * 10000.0 / 65536;
  double peakHz = 0, peak = 0;
  for (double hz = 60; hz <= 140; hz += 0.25) {
    const double a = support::amplitudeAt(middle, rate, hz);
    if (a > peak) peak = a, peakHz = hz;
  }
  EXPECT_NEAR(peakHz, f0, 0.5);
  const double first = support::amplitudeAt(middle, rate, f0);
  const double second = support::amplitudeAt(middle, rate, 2 * f0);
  EXPECT_GT(first, 0.2);                                                               // clearly audible
  EXPECT_NEAR(second / first, 0.5, 0.05);                                              // levels 20 and 10
  EXPECT_LT(support::amplitudeAt(middle, rate, 3 * f0), 0.05 * first);                 // no third harmonic was drawn
  EXPECT_LT(support::amplitudeAt(middle, rate, 983 * 10000.0 / 65536), 0.05 * first);  // row 2 (150 Hz) is not played

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
