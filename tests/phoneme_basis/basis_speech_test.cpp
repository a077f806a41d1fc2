// The default basis speaking typed Russian: every name the text conversion gives common words is
// in it, and whole phrases, the demo sentence among them, never wrap however their phonemes
// overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "basis_rig.h"
#include "data/phoneme_basis/corpus_basis.h"
#include "common/speech/names.h"
#include "pc/cp866.h"
#include "phonbase/text_to_description.h"

namespace basistest {
namespace {

using pc::operator""_cp866;
const std::filesystem::path kCommonWords = std::filesystem::path(PHONEME_BASIS_DIR) / "common_words.txt";

TEST(BasisSpeech, EveryNameOfCommonWordsIsInTheBasis) {
  const DefaultBasis& basis = defaultBasis();
  if (!basis.fromCorpus) GTEST_SKIP() << "the synthetic basis has only vowels";
  const auto lines = basisgen::readTypedLines(kCommonWords);
  // Without this floor, a word list that could not be read would let the test pass with nothing
  // checked.
  ASSERT_GE(lines.size(), 100u);
  // The set drops repeats and sorts the entries, so a single failure reports every missing name
  // once for each line that needs it.
  std::set<std::string> missing;
  for (const std::string& line : lines)
    for (const auto& word : phonbase::textToWords(line))
      for (std::string_view name : speech::cutNames(word.names))
        if (basis.phoneme(std::string(name)) < 0)
          missing.insert(pc::cp866ToUtf8(name) + " (" + pc::cp866ToUtf8(line) + ")");
  std::string list;
  for (const auto& m : missing) list += " \"" + m + "\"";
  EXPECT_TRUE(missing.empty()) << list;
}

TEST(BasisSpeech, PhrasesNeverWrapInAWideShadow) {
  const DefaultBasis& basis = defaultBasis();
  auto lines = basisgen::readTypedLines(kCommonWords);
  lines.push_back("Э/то говори/т синтеза/тор ре/чи."_cp866.str());
  for (const std::string& line : lines) {
    const auto image = basisgen::describeLine(basis, line);
    speech::AssemblyState state;
    // The starts are 0, 7, 14 and so on up to 63, ten for each line.
    for (int start = 0; start < 64; start += 7) {  // several jitter starts
      state.jitterIndex = static_cast<std::uint8_t>(start);
      // The state is carried from one call to the next, so both fields are set anew; otherwise a
      // run would begin with what the previous one left.
      state.hasCurrent = false;
      // The wide sums are not cut to 8 bits: an overflow to 130 stays 130 and fails the check,
      // where a wrapped sample would read -126 and pass.
      const auto sums = basisgen::assembleWide(basis, image, state);
      ASSERT_GT(sums.size(), 1000u) << pc::cp866ToUtf8(line);
      const auto [lo, hi] = std::minmax_element(sums.begin(), sums.end());
      EXPECT_GE(*lo, -128) << pc::cp866ToUtf8(line);
      EXPECT_LE(*hi, 127) << pc::cp866ToUtf8(line);
    }
  }
}

}  // namespace
}  // namespace basistest
