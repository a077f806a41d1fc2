// The speech measurements on signals whose answer is known: formants of resonators, the
// centre of gravity of a tone, pitch marks of a pulse train, the held phoneme's sums and the
// mel-cepstral distance of a signal with itself, stretched, and with another.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "common/analysis/formants.h"
#include "common/analysis/held_phoneme.h"
#include "common/analysis/mel_cepstrum.h"
#include "common/analysis/pitch.h"
#include "common/analysis/spectral.h"

namespace {

using namespace analysis;
constexpr double kRate = 10000;

// A pulse every `period` samples through two-pole resonators.
std::vector<double> pulsesThrough(std::initializer_list<std::pair<double, double>> formants, double period,
                                  std::size_t n) {
  std::vector<double> x(n, 0.0);
  for (double t = 10; t < static_cast<double>(n); t += period) x[static_cast<std::size_t>(t)] = 1000;
  for (auto [f, bw] : formants) {
    const double r = std::exp(-std::numbers::pi * bw / kRate);
    const double b1 = 2 * r * std::cos(2 * std::numbers::pi * f / kRate), b2 = -r * r;
    double y1 = 0, y2 = 0;
    for (double& v : x) {
      const double y = v + b1 * y1 + b2 * y2;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
  return x;
}

// The figures a phonetician's analysis program gives for the same signals (Burg, 5 formants up
// to 5,000 Hz, 25 ms, pre-emphasis from 50 Hz; median over the frames): the estimator agrees
// with it, including its pull towards a harmonic when F0 is high or F1 low.
TEST(Analysis, FormantsAgreeWithTheReferenceAnalysis) {
  struct Case {
    double f1, f2, f3, period;
    double referenceF1, referenceF2;
  } cases[] = {{700, 1100, 2500, 90, 719.4, 1115.4},
               {300, 2250, 3000, 118, 376.7, 2182.6},
               {450, 1800, 2600, 60, 531.7, 1803.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f1);
    const auto x = pulsesThrough({{c.f1, 80}, {c.f2, 100}, {c.f3, 150}}, c.period, 3000);
    const FormantMedians m = medianFormants(x, kRate);
    EXPECT_GT(m.frames, 20);
    EXPECT_NEAR(m.f1Hz, c.referenceF1, 0.01 * c.referenceF1);
    EXPECT_NEAR(m.f2Hz, c.referenceF2, 0.01 * c.referenceF2);
  }
}

TEST(Analysis, CentreOfGravityOfToneAndBandLevels) {
  std::vector<double> tone(4000);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = 50 * std::sin(2 * std::numbers::pi * 3000 * static_cast<double>(i) / kRate);
  EXPECT_NEAR(centreOfGravityHz(tone, kRate), 3000, 30);
  EXPECT_GT(bandLevelDb(tone, kRate, 2500, 3500) - bandLevelDb(tone, kRate, 0, 1000), 40);
  EXPECT_NEAR(rmsDbfs(tone), 20 * std::log10(50 / std::sqrt(2.0) / 128), 0.05);
}

TEST(Analysis, PitchMarksFollowThePulses) {
  const auto x = pulsesThrough({{500, 80}, {1500, 100}}, 97, 2000);
  const PeriodEstimate p = estimatePeriod(x, 50, 200);
  EXPECT_NEAR(p.periodSamples, 97, 0.5) << "the period, not its double";
  const auto marks = pitchMarks(x, p.periodSamples, 1000);
  ASSERT_GE(marks.size(), 15u);
  for (std::size_t k = 1; k < marks.size(); ++k) {
    const double pulse = 10 + 97 * std::round((static_cast<double>(marks[k]) - 10) / 97);
    EXPECT_NEAR(static_cast<double>(marks[k]), pulse, 2.0) << k;
    EXPECT_NEAR(static_cast<double>(marks[k] - marks[k - 1]), 97, 2.0) << k;
  }
}

TEST(Analysis, HeldPhonemeSumsOverlappingCopies) {
  std::array<std::int8_t, 128> flat{};
  flat.fill(10);
  // Copies 50..53 samples apart overlap three deep over 128 samples.
  EXPECT_EQ(heldPeak(flat, 50), 30);
  EXPECT_EQ(heldPeak(flat, 128), 10);  // P + j >= 128: no overlap
  std::array<std::int8_t, 128> noise{};
  for (int i = 0; i < 64; ++i) noise[static_cast<std::size_t>(i)] = 10;
  noise[0] = 11;  // voiceless: copies 4..41 samples apart whatever P is
  EXPECT_EQ(heldPeak(noise, 50), heldPeak(noise, 179));
  EXPECT_GT(heldPeak(noise, 50), 40);
  const auto held = heldPhoneme(flat, 100, 0, 400);
  EXPECT_EQ(held[0], 10);
  EXPECT_EQ(held[101], 20);  // the second copy starts at 100 + jitter 1
}

TEST(Analysis, MelCepstralDistanceAlignsAStretchedUtterance) {
  const auto vowelA = pulsesThrough({{700, 80}, {1100, 100}}, 90, 3000);
  const auto vowelI = pulsesThrough({{300, 80}, {2250, 100}}, 90, 3000);
  // "a" then "i", and the same with the "i" held twice as long.
  std::vector<double> ai(vowelA.begin(), vowelA.begin() + 1500), aii = ai;
  ai.insert(ai.end(), vowelI.begin(), vowelI.begin() + 1500);
  aii.insert(aii.end(), vowelI.begin(), vowelI.end());
  const auto c = melCepstra(ai, kRate);
  EXPECT_NEAR(melCepstralDistanceDb(c, c), 0, 1e-9);
  const double stretched = melCepstralDistanceDb(c, melCepstra(aii, kRate));
  const double other = melCepstralDistanceDb(melCepstra(vowelA, kRate), melCepstra(vowelI, kRate));
  EXPECT_LT(stretched, 0.2 * other);
  EXPECT_GT(other, 5);
}

}  // namespace
