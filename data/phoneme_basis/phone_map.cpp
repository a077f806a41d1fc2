/*
 * Translates between corpus phone labels and the CP866 names of basis units, in both directions,
 * over one constant table. phoneInfo finds a label's row and hands back its letter, softness,
 * stress and manner, from which PhoneInfo builds either the unit name or the letter of the
 * phonetic spelling. labelOfUnit goes the other way and settles for a near row when no exact one
 * exists. Several labels share a letter and the first fit wins, so the order of the rows matters.
 */
#include "data/phoneme_basis/phone_map.h"

#include <array>
#include <cstdint>

#include "pc/cp866.h"

namespace basisgen {

using pc::operator""_cp866;

namespace {

struct Entry {
  std::string_view label;
  char letter;
  bool soft;
  bool stressed;
  Manner manner;
};

// Takes the single CP866 byte of a one-letter literal; the argument must not be empty.
char cp(std::string_view oneLetter) { return oneLetter[0]; }

const std::array<Entry, 50>& table() {
  using M = Manner;
  // Stressed vowels stand before reduced ones and hard consonants before soft ones, which
  // labelOfUnit relies on: a reduced А gives "a", since "ae" and "ay" come later. The array size
  // must equal the number of rows, or the spare entries would have empty labels that match an
  // empty query.
  static const std::array<Entry, 50> t = {{
      {"aa", cp("А"_cp866), false, true, M::Vowel},
      {"oo", cp("О"_cp866), false, true, M::Vowel},
      {"uu", cp("У"_cp866), false, true, M::Vowel},
      {"ii", cp("И"_cp866), false, true, M::Vowel},
      {"ee", cp("Э"_cp866), false, true, M::Vowel},
      {"yy", cp("Ы"_cp866), false, true, M::Vowel},
      {"a", cp("А"_cp866), false, false, M::Vowel},
      {"ae", cp("А"_cp866), false, false, M::Vowel},
      {"ay", cp("А"_cp866), false, false, M::Vowel},
      {"e", cp("Е"_cp866), false, false, M::Vowel},
      {"i", cp("И"_cp866), false, false, M::Vowel},
      {"y", cp("Ы"_cp866), false, false, M::Vowel},
      {"u", cp("У"_cp866), false, false, M::Vowel},
      {"ur", cp("У"_cp866), false, false, M::Vowel},
      {"m", cp("М"_cp866), false, false, M::Sonorant},
      {"mm", cp("М"_cp866), true, false, M::Sonorant},
      {"n", cp("Н"_cp866), false, false, M::Sonorant},
      {"nn", cp("Н"_cp866), true, false, M::Sonorant},
      {"l", cp("Л"_cp866), false, false, M::Sonorant},
      {"ll", cp("Л"_cp866), true, false, M::Sonorant},
      {"r", cp("Р"_cp866), false, false, M::Sonorant},
      {"rr", cp("Р"_cp866), true, false, M::Sonorant},
      {"j", cp("Й"_cp866), false, false, M::Sonorant},
      {"v", cp("В"_cp866), false, false, M::VoicedFricative},
      {"vv", cp("В"_cp866), true, false, M::VoicedFricative},
      {"z", cp("З"_cp866), false, false, M::VoicedFricative},
      {"zz", cp("З"_cp866), true, false, M::VoicedFricative},
      {"zh", cp("Ж"_cp866), false, false, M::VoicedFricative},
      {"f", cp("Ф"_cp866), false, false, M::VoicelessFricative},
      {"ff", cp("Ф"_cp866), true, false, M::VoicelessFricative},
      {"s", cp("С"_cp866), false, false, M::VoicelessFricative},
      {"ss", cp("С"_cp866), true, false, M::VoicelessFricative},
      {"sh", cp("Ш"_cp866), false, false, M::VoicelessFricative},
      {"sch", cp("Щ"_cp866), false, false, M::VoicelessFricative},
      {"h", cp("Х"_cp866), false, false, M::VoicelessFricative},
      {"hh", cp("Х"_cp866), true, false, M::VoicelessFricative},
      {"b", cp("Б"_cp866), false, false, M::VoicedStop},
      {"bb", cp("Б"_cp866), true, false, M::VoicedStop},
      {"d", cp("Д"_cp866), false, false, M::VoicedStop},
      {"dd", cp("Д"_cp866), true, false, M::VoicedStop},
      {"g", cp("Г"_cp866), false, false, M::VoicedStop},
      {"gg", cp("Г"_cp866), true, false, M::VoicedStop},
      {"p", cp("П"_cp866), false, false, M::VoicelessStop},
      {"pp", cp("П"_cp866), true, false, M::VoicelessStop},
      {"t", cp("Т"_cp866), false, false, M::VoicelessStop},
      {"tt", cp("Т"_cp866), true, false, M::VoicelessStop},
      {"k", cp("К"_cp866), false, false, M::VoicelessStop},
      {"kk", cp("К"_cp866), true, false, M::VoicelessStop},
      {"c", cp("Ц"_cp866), false, false, M::Affricate},
      {"ch", cp("Ч"_cp866), false, false, M::Affricate},
  }};
  return t;
}

}  // namespace

// CP866 keeps its small letters in two blocks, hence two offsets: 0x80 (А) moves to 0xA0, but 0x90
// (Р) to 0xE0. Other bytes, Ё among them, come back unchanged.
char lowerCase(char capital) {
  const auto c = static_cast<std::uint8_t>(capital);
  if (c >= 0x80 && c <= 0x8F) return static_cast<char>(c + 0x20);  // А..П -> а..п
  if (c >= 0x90 && c <= 0x9F) return static_cast<char>(c + 0x50);  // Р..Я -> р..я
  return capital;
}

std::string PhoneInfo::unitName() const {
  std::string name(1, letter);
  if (soft) name += "ь"_cp866.str();
  return name;
}

// Case carries stress for vowels and softness for consonants: "mm" gives М, "m" gives м, and "ch"
// gives ч because its row is marked hard.
char PhoneInfo::spellingLetter() const {
  if (vowel()) return stressed ? letter : lowerCase(letter);
  return soft ? letter : lowerCase(letter);
}

std::optional<PhoneInfo> phoneInfo(std::string_view label) {
  for (const Entry& e : table())
    if (e.label == label) return PhoneInfo{e.letter, e.soft, e.stressed, e.manner};
  return std::nullopt;
}

std::optional<std::string> labelOfUnit(std::string_view unitName, bool stressed) {
  if (unitName.empty()) return std::nullopt;
  const char letter = unitName[0];
  // Only a rest that is exactly ь means soft, so "К:" is looked up as a hard К and gives "k".
  const bool soft = unitName.substr(1) == "ь"_cp866.str();
  // Е stressed is the corpus's ee (э after a soft consonant), э reduced its e.
  const char other = letter == cp("Е"_cp866) ? cp("Э"_cp866) : letter == cp("Э"_cp866) ? cp("Е"_cp866) : letter;
  const Entry* second = nullptr;
  for (const Entry& e : table()) {
    if (e.letter != letter && e.letter != other) continue;
    const bool exact = e.letter == letter && (e.manner == Manner::Vowel ? e.stressed == stressed : e.soft == soft);
    if (exact) return std::string(e.label);
    // The first near row is kept in case no exact one follows: a stressed Е gets "ee" this way,
    // its own row "e" being reduced, and a soft Ж gets "zh".
    if (!second && (e.letter == letter || e.manner == Manner::Vowel)) second = &e;
  }
  if (second) return std::string(second->label);
  return std::nullopt;
}

}  // namespace basisgen
