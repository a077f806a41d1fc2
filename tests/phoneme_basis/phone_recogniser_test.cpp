// The phone-class recogniser on sounds whose class is known: a buzz through vowel resonators
// against hiss, the model's file read back exactly, and the letters' classes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <vector>

#include "common/analysis/phone_recogniser.h"
#include "pc/cp866.h"

namespace {

using namespace analysis;
using pc::operator""_cp866;
constexpr double kRate = 10000;

// A buzz through two resonators (a vowel), at a level on the 8-bit scale.
std::vector<double> vowel(double f1, double f2, std::size_t n, double level, double pitchHz = 110) {
  std::vector<double> x(n, 0.0);
  for (double t = 5; t < static_cast<double>(n); t += kRate / pitchHz) x[static_cast<std::size_t>(t)] = 1;
  for (double f : {f1, f2}) {
    const double r = std::exp(-std::numbers::pi * 80 / kRate);
    const double b1 = 2 * r * std::cos(2 * std::numbers::pi * f / kRate), b2 = -r * r;
    double y1 = 0, y2 = 0;
    for (double& v : x) {
      const double y = v + b1 * y1 + b2 * y2;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
  double peak = 1e-9;
  for (double v : x) peak = std::max(peak, std::abs(v));
  for (double& v : x) v = std::round(v / peak * level);
  return x;
}

std::vector<double> hiss(std::size_t n, double level, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0, level);
  std::vector<double> x(n);
  double previous = 0;
  for (double& v : x) {  // high-passed: a hiss, not a rumble
    const double w = noise(random);
    v = std::round(w - 0.9 * previous);
    previous = w;
  }
  return x;
}

// Three sounds, each trained on stretches of a few pitches, formants and levels and recognised
// on others: every frame's class comes back.
class ThreeSounds : public ::testing::Test {
 protected:
  static constexpr int kA = 0, kI = 3, kS = 19;
  void SetUp() override {
    for (int v = 0; v < 5; ++v) {
      addAll(vowel(680 + 10 * v, 1080 + 15 * v, 2000, 60 + 12 * v, 95 + 8 * v), kA);
      addAll(vowel(240 + 5 * v, 2150 + 25 * v, 2000, 60 + 12 * v, 95 + 8 * v), kI);
      addAll(hiss(2000, 20 + 4 * v, static_cast<unsigned>(v)), kS);
    }
    recogniser.train();
  }
  void addAll(const std::vector<double>& x, int phoneClass) {
    for (const auto& f : frameFeatures(x)) recogniser.add(f, phoneClass);
  }
  double recognised(const PhoneRecogniser& r, const std::vector<double>& x, int phoneClass) const {
    const auto frames = frameFeatures(x);
    int right = 0;
    for (const auto& f : frames) right += r.classify(f) == phoneClass;
    return static_cast<double>(right) / static_cast<double>(frames.size());
  }
  PhoneRecogniser recogniser;
};

TEST_F(ThreeSounds, EachIsRecognisedAsItself) {
  EXPECT_GE(recognised(recogniser, vowel(705, 1110, 3000, 75, 107), kA), 0.95);
  EXPECT_GE(recognised(recogniser, vowel(252, 2190, 3000, 90, 117), kI), 0.95);
  EXPECT_GE(recognised(recogniser, hiss(3000, 27, 11), kS), 0.95);
  // Classes never trained stay out of every answer.
  EXPECT_EQ(recogniser.framesOf(kSilenceClass), 0u);
}

TEST_F(ThreeSounds, TheModelFileReadsBackTheSameAnswers) {
  const auto file = std::filesystem::temp_directory_path() / "phone_recogniser_test.txt";
  ASSERT_TRUE(recogniser.write(file));
  const auto back = PhoneRecogniser::read(file);
  ASSERT_TRUE(back.has_value());
  for (const auto& x :
       {vowel(700, 1100, 2000, 80), vowel(250, 2200, 2000, 40), hiss(2000, 25, 3), vowel(500, 1500, 2000, 70)})
    for (const auto& f : frameFeatures(x)) ASSERT_EQ(back->classify(f), recogniser.classify(f));
  EXPECT_EQ(back->framesOf(kA), recogniser.framesOf(kA));
  // A file that is not a model is refused, not half read.
  {
    std::ofstream bad(file);
    bad << "phone-recogniser 1 23 26\n12 1 0x1p+0\n";
  }
  EXPECT_FALSE(PhoneRecogniser::read(file).has_value());
  std::filesystem::remove(file);
  EXPECT_FALSE(PhoneRecogniser::read(file).has_value());
}

TEST(PhoneClasses, LettersFallIntoTheirGroups) {
  struct Case {
    const char* letter;
    const char* className;
  };
  const Case cases[] = {{"А", "а"},   {"Я", "а"},   {"Е", "э"},   {"Ы", "ы"},     {"Й", "й"},
                        {"В", "в/ф"}, {"Ф", "в/ф"}, {"З", "с/з"}, {"Ж", "ш/ж/щ"}, {"Щ", "ш/ж/щ"},
                        {"Ц", "ц/ч"}, {"Ч", "ц/ч"}, {"Б", "б"},   {"Г", "г"}};
  for (const Case& c : cases)
    EXPECT_EQ(phoneClassName(phoneClassOfLetter(pc::utf8ToCp866(c.letter)[0])), c.className) << c.letter;
  EXPECT_EQ(phoneClassOfLetter(pc::utf8ToCp866("Ь")[0]), -1);
  EXPECT_EQ(phoneClassOfLetter('a'), -1);
  EXPECT_EQ(phoneClassName(kSilenceClass), "тишина");
}

TEST(Frames, OnePerHopWithSilenceAtTheFloor) {
  const std::vector<double> quiet(1000, 0.0);
  const auto frames = frameFeatures(quiet);
  ASSERT_EQ(frames.size(), (1000 - kFrameLength) / kFrameHop + 1);
  EXPECT_TRUE(frameFeatures(std::vector<double>(kFrameLength - 1, 1.0)).empty());
  for (const auto& f : frames)
    for (double v : f) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
