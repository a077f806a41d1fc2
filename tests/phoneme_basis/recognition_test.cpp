// The yardstick's ground: the three sentence sets apart and untouched by the basis, and the
// held-out sentences typed as a user types them. (What the recogniser finds is in
// held_out_goals_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "common/speech/names.h"
#include "data/phoneme_basis/corpus_basis.h"
#include "data/phoneme_basis/recognition.h"
#include "pc/cp866.h"
#include "data/phoneme_basis/sentence_sets.h"
#include "basis_rig.h"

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
      for (std::string id; ids >> id; ++cut)
        EXPECT_EQ(basisgen::sentenceSet(id), basisgen::SentenceSet::Training) << id;
    }
  EXPECT_GT(cut, 50);
}

TEST(HeldOutSentences, TypedInLinesThatFitOneDescriptionEach) {
  if (!defaultBasis().fromCorpus) GTEST_SKIP() << "the build made the synthetic basis (no recordings installed)";
  const auto corpus = basisgen::readCorpus(PHONEME_CORPUS_DIR);
  const auto lexicon =
      basisgen::readStressLexicon(std::filesystem::path(PHONEME_CORPUS_DIR) / "dict" / "msu_ru_nsh_dict.scm");
  for (std::string_view id : basisgen::heldOutSentences()) {
    const auto u = std::find_if(corpus.begin(), corpus.end(), [&](const basisgen::Utterance& c) { return c.id == id; });
    ASSERT_NE(u, corpus.end()) << id;
    const auto lines = basisgen::typedLines(defaultBasis(), *u, lexicon);
    ASSERT_FALSE(lines.empty()) << id;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 80u) << id;
      EXPECT_LE(speech::lastSoundingEntry(basisgen::describeLine(defaultBasis(), line)), 250) << id;
    }
  }
}

// Descriptions and dictionaries name phonemes by number: every name of the generated basis that
// the numbers file knows is at its number there, and none of the first corpus basis was lost.
TEST(PhonemeNumbers, EveryNameKeepsItsNumber) {
  if (!defaultBasis().fromCorpus) GTEST_SKIP() << "the build made the synthetic basis (no recordings installed)";
  const auto numbers = basisgen::readPhonemeNumbers(std::string(PHONEME_BASIS_DIR) + "/phoneme_numbers.txt");
  ASSERT_EQ(numbers.size(), 250u);
  int kept = 0;
  for (int n = 0; n < defaultBasis().count; ++n) {
    std::string name = speech::shownName(defaultBasis().names, n);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const auto found = numbers.find(name);
    if (found == numbers.end()) continue;
    EXPECT_EQ(found->second, n) << pc::cp866ToUtf8(name);
    ++kept;
  }
  EXPECT_EQ(kept, 250);
}

}  // namespace
}  // namespace basistest
