// What the default basis cut from the recordings must sound like: vowels with their formants
// at any pitch, the pitch the period asks for, hissing and hushing sounds apart, a nasal that
// hums, levels inside the 8-bit range with nothing wrapping, and every name the text conversion
// gives common words. Measured with the basis's own estimators (the Burg formants agree with the
// reference analysis: see analysis_test.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "basis_rig.h"
#include "common/analysis/formants.h"
#include "common/analysis/held_phoneme.h"
#include "common/analysis/pitch.h"
#include "common/analysis/spectral.h"
#include "pc/cp866.h"

namespace basistest {
namespace {

using pc::operator""_cp866;
constexpr double kRate = 10000;
constexpr std::size_t kVowelSamples = 3000;  // 0.3 s

struct Vowel {
  std::string name;  // CP866
  double f1Hz, f2Hz;
};

const std::vector<Vowel>& vowels() {
  static const std::vector<Vowel> v = {{"А"_cp866.str(), 700, 1080}, {"О"_cp866.str(), 535, 780},
                                       {"У"_cp866.str(), 300, 625},  {"Э"_cp866.str(), 440, 1800},
                                       {"И"_cp866.str(), 240, 2250}, {"Ы"_cp866.str(), 300, 1480}};
  return v;
}

class CorpusBasis : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!defaultBasis().fromCorpus) GTEST_SKIP() << "the build made the synthetic basis (no recordings installed)";
  }
  const DefaultBasis& basis = defaultBasis();

  std::vector<double> held(const std::string& name, int P, std::size_t samples = kVowelSamples) {
    const int n = basis.phoneme(name);
    EXPECT_GE(n, 0) << pc::cp866ToUtf8(name);
    speech::AssemblyState state;
    return n < 0 ? std::vector<double>{} : assembleHeld(basis, n, P, samples, state);
  }
};

TEST_F(CorpusBasis, UnitsCarryTheirVoicingAndLengths) {
  const std::string voiceless[] = {"К",  "П",  "Т",  "Ц",  "Ч",  "С",  "Ф",  "Х",  "Ш", "Щ",
                                   "Кь", "Пь", "Ть", "Сь", "Фь", "Хь", "К:", "Х:", "Ш:"};
  const std::string voiced[] = {"А", "Е", "И", "О", "У",  "Ы",  "Э",  "Б",  "В",  "Г",  "Д",  "Ж",  "З",  "Й",
                                "Л", "М", "Н", "Р", "Бь", "Вь", "Гь", "Дь", "Зь", "Ль", "Мь", "Нь", "Рь", " ь"};
  for (const std::string& name : voiceless) {
    const int n = basis.phoneme(pc::utf8ToCp866(name));
    ASSERT_GE(n, 0) << name;
    EXPECT_TRUE(basis.voiceless(n)) << name;
    for (std::size_t i = 64; i < 128; ++i) EXPECT_EQ(basis.periods[static_cast<std::size_t>(n) * 128 + i], 0) << name;
  }
  for (const std::string& name : voiced) {
    const int n = basis.phoneme(pc::utf8ToCp866(name));
    ASSERT_GE(n, 0) << name;
    EXPECT_FALSE(basis.voiceless(n)) << name;
  }
  // Lengths from the speaker's durations: a hiss lasts longer than a stop's burst after its
  // closure, a vowel longer than one unit; the pause before a closure is 4 units (51 ms).
  auto code = [&](const char* name) {
    return basis.lengths[static_cast<std::size_t>(basis.phoneme(pc::utf8ToCp866(name)))];
  };
  EXPECT_GT(code("С"), code("Т"));
  EXPECT_GT(code("Ш"), code("К"));
  for (const Vowel& v : vowels()) EXPECT_GE(basis.lengths[static_cast<std::size_t>(basis.phoneme(v.name))], 2);
  EXPECT_EQ(basis.lengths[speech::kPausePhoneme], 3);
}

// The vowels aim at this speaker's joins rather than at a textbook (see the join steps in
// held_out_goals_test.cpp); what stays of the textbook is its order: и the highest F2, у the
// lowest, а the highest F1. And a vowel keeps its formants at every pitch: at P 60 and 118
// within 12 % of P 90's.
TEST_F(CorpusBasis, VowelsKeepTheirFormantsAtEveryPitchInTheTextbooksOrder) {
  std::map<std::string, analysis::FormantMedians> at90;
  for (const Vowel& v : vowels()) at90[v.name] = analysis::medianFormants(held(v.name, 90), kRate);
  for (const Vowel& v : vowels()) {
    const auto& m90 = at90[v.name];
    ASSERT_GT(m90.frames, 20) << pc::cp866ToUtf8(v.name);
    for (int P : {60, 118}) {
      SCOPED_TRACE(pc::cp866ToUtf8(v.name) + " at P " + std::to_string(P));
      const auto m = analysis::medianFormants(held(v.name, P), kRate);
      ASSERT_GT(m.frames, 20);
      // (or 40 Hz: a low F1 at P 60 is pulled towards the second harmonic, 333 Hz)
      EXPECT_NEAR(m.f1Hz, m90.f1Hz, std::max(0.12 * m90.f1Hz, 40.0));
      EXPECT_NEAR(m.f2Hz, m90.f2Hz, 0.12 * m90.f2Hz);
    }
    if (v.name != "И"_cp866.str()) {
      EXPECT_GT(at90["И"_cp866.str()].f2Hz, m90.f2Hz) << pc::cp866ToUtf8(v.name);
    }
    if (v.name != "У"_cp866.str()) {
      EXPECT_LT(at90["У"_cp866.str()].f2Hz, m90.f2Hz) << pc::cp866ToUtf8(v.name);
    }
    if (v.name != "А"_cp866.str()) {
      EXPECT_GT(at90["А"_cp866.str()].f1Hz, m90.f1Hz) << pc::cp866ToUtf8(v.name);
    }
  }
}

TEST_F(CorpusBasis, PitchIsThePeriodPlusTheMeanJitter) {
  // The voiced jitter (table AND 3) adds 1.19 samples on average.
  for (const Vowel& v : vowels())
    for (int P = 55; P <= 118; ++P) {
      const auto x = held(v.name, P, 4000);
      const analysis::PeriodEstimate e =
          analysis::estimatePeriod(std::span<const double>(x).subspan(500, 3000), 40, 140);
      EXPECT_NEAR(e.periodSamples, P + 1.1875, 0.02 * (P + 1.1875)) << pc::cp866ToUtf8(v.name) << " P " << P;
    }
}

TEST_F(CorpusBasis, NothingWrapsInAWideShadowOfEveryPhonemeAtEveryPitchAndJitterYetVowelsUseTheRange) {
  // Six entries of 12 units hold a phoneme for more than 64 periods even at P 179, so every
  // jitter start meets every run of overlapping periods.
  std::vector<int> loudest(static_cast<std::size_t>(basis.count), 0);
  // While a voiceless phoneme sounds, P is 3 whatever the description says: one P covers it.
  for (int n = 0; n < basis.count; ++n)
    for (int P = 50; P <= (basis.voiceless(n) ? 50 : 179); ++P) {
      speech::AssemblyState state;
      const auto sums = basisgen::assembleWide(basis, basisgen::heldDescription(n, P, 6 * 12 * 128), state);
      const auto [lo, hi] = std::minmax_element(sums.begin(), sums.end());
      ASSERT_GE(*lo, -128) << pc::cp866ToUtf8(speech::shownName(basis.names, n)) << " P " << P;
      ASSERT_LE(*hi, 127) << pc::cp866ToUtf8(speech::shownName(basis.names, n)) << " P " << P;
      loudest[static_cast<std::size_t>(n)] = std::max({loudest[static_cast<std::size_t>(n)], -*lo, *hi});
    }
  // No vowel is left in the bottom half of the range: each reaches 64 at some pitch period.
  for (const Vowel& v : vowels())
    EXPECT_GE(loudest[static_cast<std::size_t>(basis.phoneme(v.name))], 64) << pc::cp866ToUtf8(v.name);
}

TEST_F(CorpusBasis, VowelLevelsSitInTheRangeAndOpenVowelsAreLoudest) {
  std::map<std::string, double> levelAt90;
  for (const Vowel& v : vowels())
    for (int P : {60, 90, 118}) {
      const auto x = held(v.name, P);
      const double level = analysis::rmsDbfs(x);
      EXPECT_GE(level, -16) << pc::cp866ToUtf8(v.name) << " P " << P;
      EXPECT_LE(level, -8) << pc::cp866ToUtf8(v.name) << " P " << P;
      if (P == 90) levelAt90[v.name] = level;
    }
  EXPECT_GE(levelAt90["А"_cp866.str()], levelAt90["И"_cp866.str()]);
  EXPECT_GE(levelAt90["А"_cp866.str()], levelAt90["У"_cp866.str()]);
}

TEST_F(CorpusBasis, HissIsSharperThanHushAndTheNasalHums) {
  const auto s = held("С"_cp866.str(), 100), sh = held("Ш"_cp866.str(), 100);
  const double cogS = analysis::centreOfGravityHz(s, kRate), cogSh = analysis::centreOfGravityHz(sh, kRate);
  EXPECT_GE(cogS, 3300);
  EXPECT_GE(cogS - cogSh, 500);
  EXPECT_GE(cogSh, 2400);
  EXPECT_LE(cogSh, 3300);
  const auto m = held("М"_cp866.str(), 100);
  const auto f = analysis::medianFormants(m, kRate);
  EXPECT_LE(f.f1Hz, 400);
  EXPECT_GE(analysis::bandLevelDb(m, kRate, 0, 1000) - analysis::bandLevelDb(m, kRate, 1000, 2500), 20);
}

}  // namespace
}  // namespace basistest
