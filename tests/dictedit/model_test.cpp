// The dictionary in memory: the arena's byte ranges and the table's limits.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/dictionary.h"
#include "dictedit/dictionary_model.h"
#include "pc/pc.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using dictedit::Fit;

// Each test gets its own machine and dictionary. pc is declared first, so it exists before the
// arena takes memory from it and is destroyed after dict.
struct Rig {
  pc::Pc pc;
  dictedit::PhoneticDictionary dict;
  // An ASSERT returns from its function and cannot be used in a constructor, hence EXPECT here.
  Rig() { EXPECT_TRUE(dict.ElementArena.attach(pc.dos, pc.mem)); }

  // Copies the elements out in table order, so a list taken before a refused call can be compared
  // with the state after it.
  std::vector<Bytes> elements() const {
    std::vector<Bytes> all;
    for (std::uint16_t i = 0; i < dict.ElementCount; ++i) all.push_back(dictedit::elementBytes(dict, i));
    return all;
  }
  // No two elements share a byte, and the free bytes are what the elements leave.
  void expectNoOverlap() const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    std::uint32_t used = 0;
    for (std::uint16_t i = 0; i < dict.ElementCount; ++i) {
      const auto e = dict.ElementTable[i];
      // An empty element owns no bytes, so its offset says nothing about overlap.
      if (e.length == 0) continue;
      ranges.emplace_back(e.offset, e.offset + e.length);
      used += e.length;
    }
    // Once sorted by start, comparing each range with its neighbour is enough to rule out overlap
    // between any two.
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_LE(ranges[i - 1].second, ranges[i].first);
    // An exact sum catches bytes lost on removal as well as bytes given back twice. The running
    // total kept in the dictionary must agree with the table too.
    EXPECT_EQ(dict.ElementArena.freeBytes(), dictedit::kArenaBytes - used);
    EXPECT_EQ(used, dict.elementBytes);
  }
};

// Bytes count up from the period and wrap past 255: element(90, 5) is 90, 91, 92, 93, 94.
// Different periods keep elements apart in comparisons, and the rising values expose a shifted
// copy.
Bytes element(std::uint8_t period, std::size_t length) {
  Bytes b(length);
  for (std::size_t i = 0; i < length; ++i) b[i] = static_cast<std::uint8_t>(period + i);
  return b;
}

// value() throws if no file can be made, so a bad fixture fails the test instead of going on with
// garbage.
Bytes fileOf(const std::vector<Bytes>& elements) {
  std::vector<std::span<const std::uint8_t>> spans(elements.begin(), elements.end());
  return speech::writeDictionary(spans).value();
}

TEST(DictionaryModel, AFileReadTwiceHoldsEveryElementTwiceInFileOrder) {
  Rig r;
  const std::vector<Bytes> file = {element(90, 5), element(100, 7), element(110, 3)};
  const Bytes bytes = fileOf(file);
  r.dict.CurrentElement = 0;
  ASSERT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(bytes)), Fit::Done);
  ASSERT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(bytes)), Fit::Done);
  std::vector<Bytes> twice = file;
  twice.insert(twice.end(), file.begin(), file.end());
  EXPECT_EQ(r.elements(), twice);
  EXPECT_EQ(r.dict.CurrentElement, 0);
  // Six elements need a count and seven offsets, 16 bytes, and the two reads bring 15 bytes each,
  // 46 in all.
  EXPECT_EQ(dictedit::dictionaryFileBytes(r.dict), 2u * (6 + 2) + 30);
  r.expectNoOverlap();
}

// One read brings in all three elements together. Removing the middle one must free its 9 bytes
// alone, while the 5 before it and the 7 after it stay in use.
TEST(DictionaryModel, RemovingFromASharedBlockGivesBackExactlyThatElement) {
  Rig r;
  const std::vector<Bytes> file = {element(90, 5), element(100, 9), element(110, 7)};
  ASSERT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(fileOf(file))), Fit::Done);
  const std::uint32_t freeBefore = r.dict.ElementArena.freeBytes();
  dictedit::removeElement(r.dict, 1);
  EXPECT_EQ(r.dict.ElementArena.freeBytes(), freeBefore + 9);
  EXPECT_EQ(r.elements(), (std::vector<Bytes>{file[0], file[2]}));
  r.expectNoOverlap();

  // An element inserted in the middle gets its own bytes; its neighbours keep theirs.
  ASSERT_EQ(dictedit::insertElement(r.dict, 1, element(120, 4)), Fit::Done);
  // Index 3 equals the count at this point, so this insertion appends.
  ASSERT_EQ(dictedit::insertElement(r.dict, 3, element(130, 11)), Fit::Done);
  EXPECT_EQ(r.elements(), (std::vector<Bytes>{file[0], element(120, 4), file[2], element(130, 11)}));
  r.expectNoOverlap();
}

TEST(DictionaryModel, FullDictionaryRefusesWholeAndEmptiesAgain) {
  Rig r;
  // 127 elements of 513 bytes make a file of 2 × 129 + 65,151 = 65,409 bytes; a 128th would pass
  // 65,537.
  for (int i = 0; i < 127; ++i)
    ASSERT_EQ(dictedit::insertElement(r.dict, r.dict.ElementCount, element(1, 513)), Fit::Done) << i;
  // A refusal must leave nothing half done, so the contents are kept for comparison after both
  // attempts.
  const auto before = r.elements();
  EXPECT_EQ(dictedit::insertElement(r.dict, 0, element(2, 513)), Fit::NoMemory);
  // Only 128 bytes remain below the limit, and this element needs 202 with its offset. Appending
  // must therefore refuse just as inserting does.
  EXPECT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(fileOf({element(3, 200)}))), Fit::NoMemory);
  EXPECT_EQ(r.elements(), before);
  r.expectNoOverlap();

  // Clearing must also join the freed pieces again: the 65,000-byte element that follows needs one
  // unbroken range.
  dictedit::clearElements(r.dict);
  EXPECT_EQ(r.dict.ElementCount, 0);
  EXPECT_EQ(r.dict.ElementArena.freeBytes(), dictedit::kArenaBytes);
  // Empty again, the whole arena serves one large file.
  ASSERT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(fileOf({element(4, 65000)}))), Fit::Done);
  r.expectNoOverlap();
}

// Five-byte elements keep the file small, 2 × 1,026 + 5,120 = 7,172 bytes at 1,024 elements, so it
// is the table that refuses and not the size limit.
TEST(DictionaryModel, TableOf1024ElementsIsTheMost) {
  Rig r;
  std::vector<Bytes> many(1000, element(5, 5));
  ASSERT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(fileOf(many))), Fit::Done);
  // 1,000 + 25 elements would pass the table: the second file is refused whole.
  EXPECT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(fileOf(std::vector<Bytes>(25, element(6, 5))))),
            Fit::NoMemory);
  EXPECT_EQ(r.dict.ElementCount, 1000);
  // 24 more fill the table exactly, which shows that the limit itself is allowed and that the
  // refused file used up no entries.
  ASSERT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(fileOf(std::vector<Bytes>(24, element(6, 5))))),
            Fit::Done);
  EXPECT_EQ(dictedit::insertElement(r.dict, 0, element(7, 5)), Fit::NoMemory);
  EXPECT_EQ(r.dict.ElementCount, 1024);
  r.expectNoOverlap();
}

TEST(DictionaryModel, ArenaWithNoRangeLongEnoughRefuses) {
  // Holes everywhere: free bytes enough in total, none long enough in one piece.
  Rig r;
  std::vector<Bytes> file;
  for (int i = 0; i < 100; ++i) file.push_back(element(8, 650));
  ASSERT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(fileOf(file))), Fit::Done);
  // Each removal moves the later elements down by one, so indices 0, 1, 2 hit the original
  // elements 0, 2, 4 and so on up to 98. The 50 holes of 650 bytes are kept apart by elements
  // still in use.
  for (std::uint16_t i = 0; i < 50; ++i) dictedit::removeElement(r.dict, i);  // every other one
  EXPECT_GT(r.dict.ElementArena.freeBytes(), 30000u);
  const auto before = r.elements();
  // The file would come to only 32,604 + 1,202 = 33,806 bytes, far below the limit, so the refusal
  // is due to the lack of one range of 1,200 bytes. Elements are not moved together to make room.
  EXPECT_EQ(dictedit::appendElements(r.dict, speech::readDictionary(fileOf({element(9, 1200)}))), Fit::NoMemory);
  EXPECT_EQ(r.elements(), before);
  // What fits in a hole still goes in.
  ASSERT_EQ(dictedit::insertElement(r.dict, 0, element(10, 513)), Fit::Done);
  r.expectNoOverlap();
}

}  // namespace
