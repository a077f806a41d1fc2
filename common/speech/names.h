// The phoneme names record, the image of "phonema.c7": 256 records of four bytes, record n for
// phoneme n at byte 4n: a length byte, then three characters (CP866), a shorter name padded with
// blanks. Names compare as whole strings, length byte included, and every typed name is padded
// to three characters first, so only a record whose length byte is 3 can match one.
//
// Every routine here reads inside the 1,024 bytes whatever the file held: a length byte above 3
// shows three characters, never the bytes of the next records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace speech {

inline constexpr int kPhonemeCount = 256;
inline constexpr std::size_t kNameRecordBytes = 4;
inline constexpr std::size_t kNameCharacters = 3;
inline constexpr std::size_t kNamesFileBytes = kPhonemeCount * kNameRecordBytes;  // 1,024

using NamesView = std::span<const std::uint8_t, kNamesFileBytes>;
using NamesSpan = std::span<std::uint8_t, kNamesFileBytes>;

// The name that marks the end of the used part of the basis.
inline constexpr std::string_view kBasisEndName = "***";
// Only phonemes 0..251 go to the basis file; 252..255 are never written there.
inline constexpr int kBasisFilePhonemes = 252;

// A text of typed names cut into names: a name begins at the first character and at every later
// "_", blank or capital letter (80h..9Fh), and runs up to the next of them ("М" "Ма" "А" "_2"
// from "ММаА_2"). The views point into `names`.
std::vector<std::string_view> cutNames(std::string_view names);

// A typed name as the lookups compare it: its first three characters, padded with blanks.
std::string paddedName(std::string_view cp866);

// Record n's name as it shows: as many characters as its length byte gives, at most three,
// padded with blanks to three (so a cell or a name column always keeps its width).
std::string shownName(NamesView names, int n);

// Record n holds exactly this three-character name (length byte 3 and the characters).
bool hasName(NamesView names, int n, std::string_view name3);

// The first phoneme 0..255 whose record equals the typed name padded to three characters, or
// -1 when none does.
int findPhoneme(NamesView names, std::string_view typed);

// The number of periods the basis file holds: the first phoneme among 0..251 named "***", or
// 252 when none of them is.
int basisPeriodCount(NamesView names);

// Character 1..3 of record n, as the basis table types it (the length byte stays).
void setNameCharacter(NamesSpan names, int n, int position, std::uint8_t character);
// The whole record: length byte 3 and the name padded to three characters.
void setName(NamesSpan names, int n, std::string_view cp866);

}  // namespace speech
