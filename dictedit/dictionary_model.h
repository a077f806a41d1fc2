// The dictionary in memory: a table of up to 1,024 elements, each a description image held in
// the element arena, and the element N under the cursor (N = ElementCount is the place after
// the last one).
//
// The arena is 64 KiB and the file's offsets are 16-bit, so besides the table's 1,024 entries two
// limits keep a dictionary writable: every element fits in the arena, and the file it makes is at
// most 65,537 bytes (o(n) ≤ 65,535). Whatever would pass one of them is refused whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/speech/dictionary.h"
#include "dictedit/element_arena.h"
#include "pc/types.h"

namespace dictedit {

inline constexpr std::size_t kMaxElements = 1024;

struct ElementEntry {
  std::uint16_t offset = 0;  // from the arena's base
  std::uint16_t length = 0;
};

struct PhoneticDictionary {
  std::array<ElementEntry, kMaxElements> ElementTable{};
  std::uint16_t ElementCount = 0;
  std::uint16_t CurrentElement = 0;
  Arena ElementArena;
  std::uint32_t elementBytes = 0;  // the sum of the lengths, for the size shown
};

enum class Fit { Done, NoMemory };

// The size of the file the dictionary would make: 2 × (ElementCount + 2) + all the lengths.
std::uint32_t dictionaryFileBytes(const PhoneticDictionary& d);

// Inserts a copy of `bytes` as element `at` (0 … ElementCount), in a block of its own.
Fit insertElement(PhoneticDictionary& d, std::uint16_t at, std::span<const std::uint8_t> bytes);
// Removes element `at` (< ElementCount), giving back exactly its bytes.
void removeElement(PhoneticDictionary& d, std::uint16_t at);
// Every element gone, ElementCount and N 0.
void clearElements(PhoneticDictionary& d);
// Appends a checked file's elements after the present ones, all in one block; N is unchanged.
Fit appendElements(PhoneticDictionary& d, const speech::DictionaryRead& file);

pc::FarPtr elementAddress(const PhoneticDictionary& d, std::uint16_t i);
std::vector<std::uint8_t> elementBytes(const PhoneticDictionary& d, std::uint16_t i);

}  // namespace dictedit
