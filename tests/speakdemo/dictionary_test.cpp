// demovoc.c7 as the build made it, read back with the dictionary reader the driver uses; and
// the steps that make it: typed lines, the descriptions, the leading silence, the notation.
#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/attribute.h"
#include "common/speech/description_image.h"
#include "common/speech/dictionary.h"
#include "common/speech/names.h"
#include "data/speakdemo/demo_phrases.h"
#include "data/speakdemo/phrase_description.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "phonbase/phonbase.h"
#include "speakdemo/texts.h"
#include "tests/support/scripted_machine.h"

namespace speakdemo_test {
namespace {

using pc::operator""_cp866;

constexpr int kSampleRateHz = 10000;  // the driver plays at period 125: 10,000 samples a second

struct BasisTables {
  std::array<std::uint8_t, speech::kNamesFileBytes> names{};
  std::array<std::uint8_t, speech::kPhonemeCount> lengths{};
};

BasisTables defaultBasis() {
  BasisTables t;
  const auto names = support::readFileBytes(std::filesystem::path(DEFAULT_DATA_DIR) / "phonema.c7");
  const auto lengths = support::readFileBytes(std::filesystem::path(DEFAULT_DATA_DIR) / "phonlen.c7");
  EXPECT_EQ(names.size(), t.names.size());
  EXPECT_EQ(lengths.size(), t.lengths.size());
  std::copy_n(names.begin(), std::min(names.size(), t.names.size()), t.names.begin());
  std::copy_n(lengths.begin(), std::min(lengths.size(), t.lengths.size()), t.lengths.begin());
  return t;
}

std::vector<std::uint8_t> generatedFile() {
  return support::readFileBytes(std::filesystem::path(DEFAULT_DATA_DIR) / "demovoc.c7");
}

double seconds(std::uint8_t attribute) {
  return static_cast<double>(speech::lengthUnits(attribute) * speech::kSamplesPerUnit) / kSampleRateHz;
}

TEST(Demovoc, SeventeenPhrasesOfTheDefaultBasisWithShortPauses) {
  const BasisTables basis = defaultBasis();
  const std::vector<std::uint8_t> file = generatedFile();
  const speech::DictionaryRead read = speech::readDictionary(file);
  ASSERT_TRUE(read.ok()) << static_cast<int>(read.fault);
  ASSERT_EQ(read.elements.size(), 17u);
  const int periods = speech::basisPeriodCount(basis.names);
  for (std::size_t n = 0; n < read.elements.size(); ++n) {
    SCOPED_TRACE("phrase " + std::to_string(n));
    const auto e = read.elements[n];
    // A description image: the period and whole entries, 5 … 513 bytes.
    EXPECT_GE(e.size(), 5u);
    EXPECT_LE(e.size(), speech::kDescriptionImageBytes);
    EXPECT_EQ(e.size() % 2, 1u);
    bool sounded = false;
    int leadingSilent = 0;
    double pause = 0;
    for (std::size_t i = 1; i + 1 < e.size(); i += 2) {
      const std::uint8_t phoneme = e[i];
      const std::uint8_t attribute = e[i + 1];
      // Every phoneme is one the basis holds (or a modifier code or the pause).
      if (phoneme <= speech::kLastBasisPhoneme) {
        EXPECT_LT(phoneme, periods) << "entry " << i / 2;
        sounded = true;
      }
      if (!sounded) {
        ++leadingSilent;
        // Only the blank a first closure consonant brings, at its default length.
        EXPECT_EQ(phoneme, speech::kPausePhoneme);
        EXPECT_EQ(speech::lengthCodeOf(attribute), basis.lengths[speech::kPausePhoneme] & 7);
        const auto words = demovoc::phraseWords(demovoc::demoPhrase(static_cast<int>(n)));
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words[0].names.substr(0, 1), " ");
      }
      pause = phoneme == speech::kPausePhoneme ? pause + seconds(attribute) : 0;
      EXPECT_LE(pause, 0.5) << "entry " << i / 2;
    }
    EXPECT_TRUE(sounded);
    EXPECT_LE(leadingSilent, 1);
  }
}

TEST(Demovoc, TheFileIsWhatThePhrasesMakeWithTheDefaultBasis) {
  const BasisTables basis = defaultBasis();
  demovoc::PhraseDescriber describer(basis.names, basis.lengths);
  std::vector<std::vector<std::uint8_t>> images;
  for (int n = 0; n < demovoc::kPhraseCount; ++n) images.push_back(describer.describe(demovoc::demoPhrase(n)).image());
  const std::vector<std::span<const std::uint8_t>> elements(images.begin(), images.end());
  EXPECT_EQ(speech::writeDictionary(elements), generatedFile());
}

TEST(Demovoc, PhrasesAreCutIntoLinesTheEditorTakes) {
  // Every phrase: lines of at most 80 characters that give the phrase back when joined.
  for (int n = 0; n < demovoc::kPhraseCount; ++n) {
    const std::string_view phrase = demovoc::demoPhrase(n);
    const std::vector<std::string> lines = demovoc::typedLines(phrase);
    std::string joined;
    for (const std::string& l : lines) {
      EXPECT_LE(l.size(), demovoc::kTypedLineMax);
      joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, phrase);
  }
  const struct {
    std::string phrase;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"ма/ма", {"ма/ма"}},
      // A cut after a comma in the line's last third wins over a longer line.
      {std::string(60, 'a') + ", " + std::string(10, 'b') + " " + std::string(20, 'c'),
       {std::string(60, 'a') + ",", std::string(10, 'b') + " " + std::string(20, 'c')}},
      // A comma early in the line does not shorten it.
      {"a, " + std::string(70, 'b') + " " + std::string(20, 'c'), {"a, " + std::string(70, 'b'), std::string(20, 'c')}},
      // A word longer than a line is cut where the line is full.
      {std::string(90, 'a'), {std::string(80, 'a'), std::string(10, 'a')}},
      {std::string(80, 'a'), {std::string(80, 'a')}},
  };
  for (const auto& c : cases) EXPECT_EQ(demovoc::typedLines(c.phrase), c.lines) << c.phrase;
}

TEST(Demovoc, APhraseThatWouldLoseEntriesIsCaught) {
  const BasisTables basis = defaultBasis();
  demovoc::PhraseDescriber describer(basis.names, basis.lengths);
  EXPECT_FALSE(describer.describe(demovoc::demoPhrase(15)).full);
  // Each "та" enters at least the blank before Т and its closing pause, whatever the basis.
  std::string words;
  for (int i = 0; i < 130; ++i) words += "та "_cp866.str();
  EXPECT_TRUE(describer.describe(words).full);
}

// A basis of one vowel: "Здра/вствуйте!" then begins with names it lacks, and its first entry
// found would be the "_4" after Р, which repeats whatever was spoken last.
TEST(Demovoc, SilenceBeforeTheFirstSoundIsTakenOutAndThePitchKept) {
  BasisTables thin;
  for (int n = 0; n < speech::kPhonemeCount; ++n) speech::setName(thin.names, n, "***");
  speech::setName(thin.names, 0, "А"_cp866.str());
  speech::setName(thin.names, speech::kHalfCode, "_2");
  speech::setName(thin.names, speech::kQuarterCode, "_4");
  speech::setName(thin.names, speech::kPausePhoneme, "   ");
  thin.lengths.fill(3);
  const std::string phrase = "Здра/вствуйте!"_cp866.str();

  // The same phrase entered by the editor alone.
  pc::Pc machine(support::ScriptedMachine::quietConfig());
  phonbase::Phonbase editor(machine);
  std::copy(thin.names.begin(), thin.names.end(), editor.PhonemeNames.begin());
  std::copy(thin.lengths.begin(), thin.lengths.end(), editor.PhonemeLengths.begin());
  int c = 0;
  for (const auto& w : demovoc::phraseWords(phrase)) phonbase::namesToEntries(editor, c, w.names, w.periods);
  const auto& raw = editor.Phrase.Description;
  ASSERT_EQ(raw[0].phoneme, speech::kQuarterCode);
  ASSERT_EQ(raw[1].phoneme, 0);

  demovoc::PhraseDescriber describer(thin.names, thin.lengths);
  const speech::DescriptionBlock trimmed = describer.describe(phrase).block;
  EXPECT_EQ(trimmed.Description[0], raw[1]);
  EXPECT_TRUE(std::equal(raw.begin() + 1, raw.end(), trimmed.Description.begin()));
  EXPECT_EQ(trimmed.Description.back(), speech::DescriptionEntry{});
  // The first sound keeps its period.
  EXPECT_EQ(trimmed.MonotonePeriod, editor.Phrase.MonotonePeriod + speech::signedIncrement(raw[0].attribute));
}

TEST(Demovoc, TheExamplesShowTheirPhrasesNotation) {
  auto trimmed = [](std::string_view line) { return std::string(line.substr(0, line.find_last_not_of(' ') + 1)); };
  const auto& e1 = speakdemo::kExamples[0].lines;
  const auto words12 = demovoc::phraseWords(demovoc::demoPhrase(demovoc::kFirstExamplePhrase));
  EXPECT_EQ(trimmed(e1[3]) + " " + trimmed(e1[4]), demovoc::notationOf(words12));

  const auto& e2 = speakdemo::kExamples[1].lines;
  const auto words13 = demovoc::phraseWords(demovoc::demoPhrase(demovoc::kSecondExamplePhrase));
  ASSERT_GT(words13.size(), static_cast<std::size_t>(demovoc::kSecondExampleWordsShownAbove));
  EXPECT_EQ(trimmed(e2[4]), demovoc::notationOf(std::span(words13).subspan(demovoc::kSecondExampleWordsShownAbove)));
}

TEST(Demovoc, NotationKeepsSoundsBlanksAndWordEnds) {
  // ма/ма: М Ма А Ам М Ма А _2 _4; дуб: Д Ду У Уб, a blank, П (no word end after a closure);
  // во/дка (вОтка): В Во О Од, a blank, Т Дг, a blank, К Га А _2 _4.
  const auto words = demovoc::phraseWords("ма/ма дуб во/дка"_cp866.str());
  EXPECT_EQ(demovoc::notationOf(words), "МАМА_2_4 ДУ П ВО Т КА_2_4"_cp866.str());
}

}  // namespace
}  // namespace speakdemo_test
