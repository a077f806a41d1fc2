// The yardstick on the corpus: the three sentence sets apart and untouched by the basis, and the
// recogniser the build trained doing its job on natural held-out speech. (What the generated
// basis scores against it is in basis_recognition_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "common/analysis/phone_recogniser.h"
#include "data/phoneme_basis/recognition.h"
#include "data/phoneme_basis/sentence_sets.h"
#include "recognition_rig.h"

namespace basistest {
namespace {

TEST(SentenceSets, HeldOutAndReservedAreFixedAndApart) {
  const auto held = basisgen::heldOutSentences(), reserved = basisgen::reservedSentences();
  EXPECT_EQ(held.size(), 100u);
  EXPECT_EQ(reserved.size(), 50u);
  std::set<std::string_view> all(held.begin(), held.end());
  all.insert(reserved.begin(), reserved.end());
  EXPECT_EQ(all.size(), 150u);  // no sentence in both, none twice
  EXPECT_EQ(basisgen::sentenceSet(held.front()), basisgen::SentenceSet::HeldOut);
  EXPECT_EQ(basisgen::sentenceSet(reserved.back()), basisgen::SentenceSet::Reserved);
  EXPECT_EQ(basisgen::sentenceSet("ru_0001"), basisgen::SentenceSet::Training);
}

TEST(SentenceSets, NoPeriodOfTheBasisIsCutFromHeldOutOrReservedSentences) {
  std::ifstream report(BASIS_REPORT);
  if (!report) GTEST_SKIP() << "the build made the synthetic basis (no recordings installed)";
  std::string line;
  int cut = 0;
  while (std::getline(report, line))
    if (line.rfind("cut from:", 0) == 0) {
      std::istringstream ids(line.substr(9));
      for (std::string id; ids >> id; ++cut) EXPECT_EQ(basisgen::sentenceSet(id), basisgen::SentenceSet::Training) << id;
    }
  EXPECT_GT(cut, 50);
}

TEST(Recogniser, TrainedOnTheCorpusItRecognisesNaturalHeldOutSpeech) {
  const Yardstick* y = yardstick();
  if (!y) GTEST_SKIP() << "no recorded corpus installed: no recogniser model";
  const auto& natural = y->measure.natural;
  EXPECT_EQ(y->measure.sentences.size(), 100u);
  // Natural speech at 8 bits: well above chance (1 in 22) in every class, two in three overall.
  EXPECT_GE(natural.speechRate(), 0.62);
  for (int k = 0; k < analysis::kPhoneClasses; ++k) {
    EXPECT_GE(natural.frames(k), 300u) << analysis::phoneClassName(k);
    EXPECT_GE(natural.rate(k), 0.25) << analysis::phoneClassName(k);
  }
}

TEST(Recogniser, TypedLinesFitOneDescriptionEach) {
  const Yardstick* y = yardstick();
  if (!y) GTEST_SKIP() << "no recorded corpus installed: no recogniser model";
  for (std::string_view id : basisgen::heldOutSentences()) {
    const basisgen::Utterance* u = y->corpus->find(id);
    ASSERT_NE(u, nullptr) << id;
    const auto lines = basisgen::typedLines(defaultBasis(), *u, y->corpus->lexicon);
    ASSERT_FALSE(lines.empty()) << id;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 80u) << id;
      EXPECT_LE(speech::lastSoundingEntry(basisgen::describeLine(defaultBasis(), line)), 250) << id;
    }
  }
}

}  // namespace
}  // namespace basistest
