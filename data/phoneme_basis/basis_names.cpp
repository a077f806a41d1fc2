/*
 * Holds the list of unit names, asks the text conversion which names a letter pair produces, and
 * prepares corpus text for that conversion. typedLine turns UTF-8 text into CP866 with a slash
 * after the stressed vowel, taking the stress from the text or from the lexicon read by
 * readStressLexicon. nameCounts then runs such lines through the conversion and tallies the names
 * that come out.
 */
#include "data/phoneme_basis/basis_names.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "common/speech/names.h"
#include "pc/cp866.h"
#include "phonbase/text_to_description.h"

namespace basisgen {

using pc::operator""_cp866;

namespace {

std::vector<std::string> makeUnitNames() {
  std::vector<std::string> n;
  // The first seven as in the synthetic basis (А О У И Э Ы С), so that a description made
  // with one names the same sounds with the other.
  for (char c : "АОУИЭЫСЕ"_cp866.str()) n.emplace_back(1, c);
  const std::string hard = "БВГДЖЗЙКЛМНПРТФХЦЧШЩ"_cp866.str();
  for (char c : hard) n.emplace_back(1, c);
  const std::string soft = "БВГДЗКЛМНПРСТФХ"_cp866.str();
  for (char c : soft) n.push_back(std::string(1, c) + "ь"_cp866.str());
  for (char c : "КХШ"_cp866.str()) n.push_back(std::string(1, c) + ":");
  n.push_back(" ь"_cp866.str());
  return n;
}

}  // namespace

const std::vector<std::string>& unitNames() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const std::vector<std::string> names = makeUnitNames();
  return names;
}

bool isUnitName(std::string_view name) {
  const auto& u = unitNames();
  return std::find(u.begin(), u.end(), name) != u.end();
}

bool isReservedName(std::string_view name) { return name == "_2" || name == "_4" || name == " "; }

namespace {

// The names of a spelling once its trailing "_2" "_4" are left out.
std::vector<std::string> namesOf(std::string_view spelling) {
  const auto spelled = phonbase::spellNames(spelling, phonbase::kStatement, phonbase::kLastWord);
  std::vector<std::string> names;
  for (std::string_view n : speech::cutNames(spelled.names)) names.emplace_back(n);
  // The closing fades are dropped so that they do not count as sounds: transitionName compares
  // list lengths, and for a single letter they would stand where the second letter's names begin.
  if (names.size() >= 2 && names[names.size() - 2] == "_2" && names.back() == "_4") names.resize(names.size() - 2);
  return names;
}

}  // namespace

std::string transitionName(char first, char second) {
  const char pair[2] = {first, second};
  const auto alone = namesOf(std::string_view(&first, 1));
  const auto both = namesOf(std::string_view(pair, 2));
  // Whatever the pair has beyond the first letter's own names comes from the second letter: with 1
  // name alone and 3 for the pair, the result is entry 1. No extra name gives an empty string.
  if (both.size() <= alone.size()) return {};
  return both[alone.size()];
}

namespace {

// CP866 splits its letters into two ranges with line-drawing characters between them, B0h..DFh.
bool isCp866Letter(std::uint8_t c) { return (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1); }
bool isCp866Vowel(std::uint8_t c) {
  static const std::string vowels = "аеёиоуыэюяАЕЁИОУЫЭЮЯ"_cp866.str();
  return vowels.find(static_cast<char>(c)) != std::string::npos;
}
char lower(std::uint8_t c) {
  if (c >= 0x80 && c <= 0x8F) return static_cast<char>(c + 0x20);
  // The small letters from 'р' on lie behind that gap, so these capitals move by 50h and not 20h:
  // 90h becomes E0h.
  if (c >= 0x90 && c <= 0x9F) return static_cast<char>(c + 0x50);
  if (c == 0xF0) return static_cast<char>(0xF1);
  return static_cast<char>(c);
}

}  // namespace

StressLexicon readStressLexicon(const std::filesystem::path& file) {
  // Lines ("word" part-of-speech (n)): the word in UTF-8, n its stressed vowel.
  StressLexicon lexicon;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto open = line.find("(\""), close = line.find('"', open + 2);
    const auto number = line.rfind('('), end = line.rfind(')');
    // Skips lines that do not open with the bracket and quote, have no closing quote, or have no
    // bracket after the word.
    if (open != 0 || close == std::string::npos || number == std::string::npos || number <= close) continue;
    const int vowel = std::atoi(line.substr(number + 1, end - number - 1).c_str());
    // atoi gives 0 for text that is no number, so such lines drop out here. If a word occurs
    // twice, emplace keeps the first stress.
    if (vowel > 0) lexicon.emplace(pc::utf8ToCp866(line.substr(2, close - 2)), vowel);
  }
  return lexicon;
}

std::string typedLine(std::string_view corpusText, const StressLexicon& lexicon) {
  const std::string cp = pc::utf8ToCp866(corpusText);
  std::string line;
  std::size_t i = 0;
  while (i < cp.size()) {
    // A "+" also starts a word, since the stressed vowel may be its first letter; the mark itself
    // is not copied to the output.
    if (!isCp866Letter(static_cast<std::uint8_t>(cp[i])) && cp[i] != '+') {
      line += cp[i++];
      continue;
    }
    // A word: its letters, and the stressed vowel the text marks with "+" before it.
    std::string letters, key;
    int marked = 0, vowels = 0;
    for (; i < cp.size() && (isCp866Letter(static_cast<std::uint8_t>(cp[i])) || cp[i] == '+'); ++i) {
      if (cp[i] == '+') {
        // The mark stands before its vowel, so the number is one more than the vowels met so far.
        // With several marks in a word the last one counts.
        marked = vowels + 1;
        continue;
      }
      letters += cp[i];
      key += lower(static_cast<std::uint8_t>(cp[i]));
      vowels += isCp866Vowel(static_cast<std::uint8_t>(cp[i]));
    }
    const auto known = lexicon.find(key);
    // A mark in the text overrides the lexicon. With neither, stressed is 0, which the vowel
    // counter below never equals, so no slash is written.
    const int stressed = marked ? marked : known != lexicon.end() ? known->second : 0;
    int vowel = 0;
    for (char c : letters) {
      line += c;
      // For "мол+око" marked is 2, and the slash follows the second vowel: "моло/ко".
      if (isCp866Vowel(static_cast<std::uint8_t>(c)) && ++vowel == stressed) line += '/';
    }
  }
  return line;
}

// Names that never occur are missing from the map and not listed with 0.
std::map<std::string, int> nameCounts(const std::vector<std::string>& typedLines) {
  std::map<std::string, int> counts;
  for (const std::string& line : typedLines)
    for (const auto& word : phonbase::textToWords(line))
      for (std::string_view n : speech::cutNames(word.names)) ++counts[std::string(n)];
  return counts;
}

}  // namespace basisgen
