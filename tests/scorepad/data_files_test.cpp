// The default data: the plucked-string wave "git" and the demo piece "demo.not".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <vector>

#include "scorepad/command_stream.h"
#include "scorepad/piece_file.h"
#include "tests/support/scripted_machine.h"

namespace {

std::vector<std::uint8_t> dataFile(const char* name) {
  return support::readFileBytes(std::filesystem::path(DEFAULT_DATA_DIR) / name);
}

// Magnitude of the wave's first `n` samples at `cyclesPerSample`.
double magnitudeAt(const std::vector<double>& x, std::size_t n, double cyclesPerSample) {
  double re = 0, im = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 2 * std::numbers::pi * cyclesPerSample * static_cast<double>(i);
    re += x[i] * std::cos(w);
    im -= x[i] * std::sin(w);
  }
  return std::hypot(re, im);
}

TEST(ScorepadData, TheWaveIsADecayingHarmonicToneTunedTo440HzAtNote57) {
  const auto bytes = dataFile("git");
  ASSERT_EQ(bytes.size(), 11'904u);  // 93 whole records
  std::vector<double> x;
  for (std::uint8_t b : bytes) x.push_back(static_cast<std::int8_t>(b));
  for (std::size_t i = bytes.size() - 128; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
  const double peak =
      *std::max_element(x.begin(), x.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
  EXPECT_NEAR(std::abs(peak), 100, 5);
  // The strongest frequency is the fundamental, at the period that sounds 440 Hz at note 57:
  // 9,058 samples a second x 012Fh / 256 / 440 = 24.37 samples.
  const std::size_t n = 4096;
  double best = 0, bestAt = 0;
  for (double f = 0.005; f < 0.5; f += 0.0001) {
    const double m = magnitudeAt(x, n, f);
    if (m > best) {
      best = m;
      bestAt = f;
    }
  }
  EXPECT_NEAR(1 / bestAt, 24.37, 0.1);
  for (int h = 2; h <= 8; ++h) EXPECT_LT(magnitudeAt(x, n, h * bestAt), best) << "harmonic " << h;
  EXPECT_GT(magnitudeAt(x, n, 2 * bestAt), 0.1 * best);  // harmonic, not a sine
  // It decays: the last second of sound is far quieter than the first.
  double early = 0, late = 0;
  for (std::size_t i = 0; i < 1000; ++i) early = std::max(early, std::abs(x[i]));
  for (std::size_t i = 10'000; i < 11'000; ++i) late = std::max(late, std::abs(x[i]));
  EXPECT_LT(late, 0.25 * early);
}

TEST(ScorepadData, TheDemoPieceIsATuneInOneKeyThatThePlayerCanPlay) {
  const auto records = scorepad::parseRecords(dataFile("demo.not"));
  const auto p = scorepad::pieceFromRecords(records);
  ASSERT_EQ(static_cast<std::size_t>(p.notes.count), records.size());  // every record a note
  EXPECT_FALSE(p.cut);
  const auto& a = p.notes;
  int last = 0;
  for (int i = 1; i <= a.count; ++i) {
    last = std::max<int>(last, a[i].end);
    const int degree = (a[i].pitch - 1) % 12;
    EXPECT_TRUE(degree == 0 || degree == 2 || degree == 4 || degree == 5 || degree == 7 || degree == 9 || degree == 11)
        << "note " << i << " outside C major";
  }
  // 20 to 40 s at the start tempo (89 ticks of 441.6 us a unit).
  const double seconds = last * 89 * 441.6e-6;
  EXPECT_GE(seconds, 20);
  EXPECT_LE(seconds, 40);
  // At most five at once, no rest over 255 units.
  int widest = 0, longestRest = 0, soundingUntil = 0;
  for (int t = 0; t < last; ++t) {
    int sounding = 0;
    for (int i = 1; i <= a.count; ++i) sounding += a[i].start <= t && t < a[i].end;
    widest = std::max(widest, sounding);
    if (sounding > 0) soundingUntil = t;
    longestRest = std::max(longestRest, t - soundingUntil);
  }
  EXPECT_LE(widest, 5);
  EXPECT_GE(widest, 3);  // a tune, a bass and chords
  EXPECT_LE(longestRest, 255);
  const auto stream = scorepad::buildCommandStream(a, 35);
  EXPECT_LE(stream.size(), scorepad::kStreamAreaBytes);
}

}  // namespace
