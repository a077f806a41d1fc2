// The dictionary file: the bytes the writer makes, and what the reader takes and refuses.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/dictionary.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using speech::DictionaryFault;

// Writes the elements through the writer under test. A refusal is only recorded as a failure,
// since a helper that returns a value can't use ASSERT; the caller then gets an empty file.
Bytes fileOf(const std::vector<Bytes>& elements) {
  std::vector<std::span<const std::uint8_t>> spans(elements.begin(), elements.end());
  auto file = speech::writeDictionary(spans);
  EXPECT_TRUE(file.has_value());
  return file.value_or(Bytes{});
}

// Words little-endian, then raw bytes: a file made by hand, the way the format reads on paper.
Bytes words(std::initializer_list<unsigned> ws, Bytes tail = {}) {
  // Only the low 16 bits of each word are kept: 2052 (0804h) becomes 04h, 08h.
  Bytes b;
  for (unsigned w : ws) {
    b.push_back(static_cast<std::uint8_t>(w));
    b.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// Offsets count from byte 2, just after n. With n = 1 the table takes 6 bytes, so the element at
// byte 6 has offset 4 and ends at offset 9, byte 11.
TEST(DictionaryFile, OneFiveByteElementIsElevenBytes) {
  const Bytes element = {100, 7, 0x20, 255, 0};
  EXPECT_EQ(fileOf({element}), words({1, 4, 9}, element));
}

TEST(DictionaryFile, ThreeElementsRoundTripThroughTheReader) {
  // The empty middle element shows as two equal offsets, so equal neighbours must pass the
  // reader's order check.
  const std::vector<Bytes> elements = {{90, 1, 2, 3, 4}, {}, {120, 5, 6, 7, 8, 9, 10}};
  const Bytes file = fileOf(elements);
  // n = 3; o(0) = 8, o(1) = 13, o(2) = 13, o(3) = 20; the file is o(3) + 2 bytes.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 10), words({3, 8, 13, 13, 20}));
  ASSERT_EQ(file.size(), 22u);
  EXPECT_EQ(speech::dictionaryFileSize(3, 12), 22u);

  const auto read = speech::readDictionary(file);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.elements.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(Bytes(read.elements[i].begin(), read.elements[i].end()), elements[i]) << i;
  EXPECT_EQ(read.elementBytes.size(), 12u);
  // The element bytes are a view into the file's own buffer, starting right after the 10-byte
  // table, so the file must outlive what was read from it.
  EXPECT_EQ(read.elementBytes.data(), file.data() + 10);
}

TEST(DictionaryFile, NoElementsIsTheFourByteEmptyDictionary) {
  EXPECT_EQ(fileOf({}), words({0, 2}));
  // The file is a temporary that is gone after this statement, so only the fault and the emptiness
  // are looked at below.
  const auto read = speech::readDictionary(words({0, 2}));
  EXPECT_TRUE(read.ok());
  EXPECT_TRUE(read.elements.empty());
  EXPECT_TRUE(read.elementBytes.empty());
}

TEST(DictionaryFile, ReaderRefusesEveryMalformedFile) {
  struct Case {
    std::string what;
    Bytes file;
    DictionaryFault fault;
  };
  // A table needs 2n + 4 bytes, and the faults have a precedence: table, then order, then end. {0,
  // 4} breaks two rules, o(0) should be 2 and 4 + 2 passes the 4-byte file, yet it is reported as
  // an order fault. In the falling case o(2) = 8 ends at byte 10 of 13, so only the order is
  // wrong.
  const std::vector<Case> cases = {
      {"nothing", {}, DictionaryFault::TableOutsideFile},
      {"three bytes", {1, 0, 4}, DictionaryFault::TableOutsideFile},
      {"table cut short", words({2, 6, 9}), DictionaryFault::TableOutsideFile},
      {"n past 1,024 with no table", words({1025, 2052}), DictionaryFault::TableOutsideFile},
      {"o(0) not 2n + 2", words({1, 5, 9}, {1, 2, 3, 4, 5}), DictionaryFault::OffsetsOutOfOrder},
      {"empty with o(0) wrong", words({0, 4}), DictionaryFault::OffsetsOutOfOrder},
      {"offsets falling", words({2, 6, 9, 8}, {1, 2, 3, 4, 5}), DictionaryFault::OffsetsOutOfOrder},
      {"o(n) past the end", words({1, 4, 9}, {1, 2, 3, 4}), DictionaryFault::ElementsOutsideFile},
      {"elements cut short", words({2, 6, 9, 12}, {1, 2, 3, 4, 5}), DictionaryFault::ElementsOutsideFile},
  };
  for (const auto& c : cases) {
    const auto read = speech::readDictionary(c.file);
    EXPECT_EQ(read.fault, c.fault) << c.what;
    EXPECT_TRUE(read.elements.empty()) << c.what;
  }
}

TEST(DictionaryFile, TrailingBytesAreIgnored) {
  // o(1) = 6 ends the element at byte 8 of 10; the two EEh bytes lie beyond it.
  const auto read = speech::readDictionary(words({1, 4, 6}, {100, 1, 0xEE, 0xEE}));
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read.elements.size(), 1u);
  EXPECT_EQ(read.elements[0].size(), 2u);
}

TEST(DictionaryFile, LongestTableIsDecidedWithinTheDecidingBytes) {
  // n = 65,535: o(0) would have to be 131,072, which no 16-bit word holds; given all of its
  // table the reader says the offsets are wrong, given less it says the table is cut short.
  Bytes file(speech::kDictionaryDecidingBytes, 0);
  // The full table for this n is 2 * 65,535 + 4 = 131,074 bytes, so dropping one byte below is
  // enough to change the fault.
  file[0] = 0xFF;
  file[1] = 0xFF;
  EXPECT_EQ(speech::readDictionary(file).fault, DictionaryFault::OffsetsOutOfOrder);
  file.pop_back();
  EXPECT_EQ(speech::readDictionary(file).fault, DictionaryFault::TableOutsideFile);
}

TEST(DictionaryFile, WriterRefusesOffsetsPast65535) {
  // One element of 65,531 bytes: o(1) = 4 + 65,531 = 65,535, the file 65,537 bytes, the most.
  Bytes big(65531, 1);
  const std::vector<std::uint16_t> fits = {65531};
  ASSERT_TRUE(speech::dictionaryTable(fits).has_value());
  EXPECT_EQ(*speech::dictionaryTable(fits), words({1, 4, 65535}));
  // A second element also lengthens the table: o(0) = 6, so o(1) is already 65,537. The single
  // element of 65,532 bytes misses by one, at 65,536.
  const std::vector<std::uint16_t> tooMuch = {65531, 1};
  EXPECT_FALSE(speech::dictionaryTable(tooMuch).has_value());
  const std::vector<std::uint16_t> oneByteMore = {65532};
  EXPECT_FALSE(speech::dictionaryTable(oneByteMore).has_value());
  const std::vector<std::span<const std::uint8_t>> spans = {big};
  const auto file = speech::writeDictionary(spans);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->size(), speech::kDictionaryMaxFileBytes);
  EXPECT_TRUE(speech::readDictionary(*file).ok());
}

}  // namespace
