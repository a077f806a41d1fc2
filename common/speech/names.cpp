/*
 * Typed text is brought to exactly three characters by paddedName before it is compared or stored,
 * so a name put in by setName is found again by findPhoneme. Records are reached through recordAt,
 * which keeps any number inside the image.
 */
#include "common/speech/names.h"

#include <algorithm>

namespace speech {

namespace {
// The mask wraps every int into 0..255: 256 becomes record 0, and -1 becomes record 255 at byte
// 1,020.
std::size_t recordAt(int n) { return static_cast<std::size_t>(n & 0xFF) * kNameRecordBytes; }
}  // namespace

namespace {
bool beginsName(std::uint8_t ch) { return ch == '_' || ch == ' ' || (ch >= 0x80 && ch <= 0x9F); }
}  // namespace

std::vector<std::string_view> cutNames(std::string_view names) {
  std::vector<std::string_view> cut;
  std::size_t start = 0;
  // Starting at 1 makes the first character part of the first name whatever it is. The step at i
  // == size closes the last name, and that test comes first so names[size] is not read. An empty
  // text gives no names.
  for (std::size_t i = 1; i <= names.size(); ++i) {
    if (i == names.size() || beginsName(static_cast<std::uint8_t>(names[i]))) {
      cut.push_back(names.substr(start, i - start));
      start = i;
    }
  }
  return cut;
}

std::string paddedName(std::string_view cp866) {
  std::string name(cp866.substr(0, kNameCharacters));
  name.resize(kNameCharacters, ' ');
  return name;
}

std::string shownName(NamesView names, int n) {
  const std::size_t at = recordAt(n);
  const std::size_t length = std::min<std::size_t>(names[at], kNameCharacters);
  std::string name(reinterpret_cast<const char*>(names.data() + at + 1), length);
  name.resize(kNameCharacters, ' ');
  return name;
}

bool hasName(NamesView names, int n, std::string_view name3) {
  const std::size_t at = recordAt(n);
  if (names[at] != kNameCharacters || name3.size() != kNameCharacters) return false;
  // char may be signed, so without the cast a CP866 character from 80h on would be negative and
  // never equal its byte.
  return std::equal(name3.begin(), name3.end(), names.begin() + static_cast<std::ptrdiff_t>(at + 1),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

int findPhoneme(NamesView names, std::string_view typed) {
  const std::string name = paddedName(typed);
  for (int n = 0; n < kPhonemeCount; ++n)
    if (hasName(names, n, name)) return n;
  return -1;
}

int basisPeriodCount(NamesView names) {
  // The index is also the count: with the first "***" at phoneme 40, periods 0..39 are in use.
  for (int n = 0; n < kBasisFilePhonemes; ++n)
    if (hasName(names, n, kBasisEndName)) return n;
  return kBasisFilePhonemes;
}

void setNameCharacter(NamesSpan names, int n, int position, std::uint8_t character) {
  // Position 0 would overwrite the length byte, and 4 the length byte of the next record.
  if (position < 1 || position > static_cast<int>(kNameCharacters)) return;
  names[recordAt(n) + static_cast<std::size_t>(position)] = character;
}

void setName(NamesSpan names, int n, std::string_view cp866) {
  const std::string name = paddedName(cp866);
  const std::size_t at = recordAt(n);
  names[at] = kNameCharacters;
  for (std::size_t i = 0; i < kNameCharacters; ++i) names[at + 1 + i] = static_cast<std::uint8_t>(name[i]);
}

}  // namespace speech
