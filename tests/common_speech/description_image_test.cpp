// The description block and its `.PC7` image: what is written (2n + 3 bytes) and where a read
// at the editor's cursor lands, for files of any length.
#include <gtest/gtest.h>

#include <vector>

#include "common/speech/description_image.h"

namespace {

using speech::DescriptionBlock;

TEST(DescriptionImage, ANewBlockIsPeriod100AndEmptyEntries) {
  const DescriptionBlock block;
  const auto bytes = speech::imageBytes(block);
  EXPECT_EQ(bytes[0], 100);
  for (std::size_t i = 1; i < bytes.size(); i += 2) {
    ASSERT_EQ(bytes[i], 0xFF) << i;
    ASSERT_EQ(bytes[i + 1], 0xE0) << i;
  }
}

TEST(DescriptionImage, WrittenLengthIsTwoNPlusThree) {
  struct Case {
    int phonemeAt;  // the one entry that is not a pause, -1 for none
    std::size_t bytes;
  } cases[] = {{-1, 5}, {0, 5}, {1, 5}, {2, 7}, {100, 203}, {255, 513}};
  for (const Case& c : cases) {
    DescriptionBlock block;
    if (c.phonemeAt >= 0) block.Description[static_cast<std::size_t>(c.phonemeAt)] = {7, 0x21};
    const auto image = speech::writtenImage(block);
    EXPECT_EQ(image.size(), c.bytes) << c.phonemeAt;
    EXPECT_EQ(image.data(), speech::imageBytes(block).data()) << "written from the start of the block";
  }
}

// A file of `size` bytes whose byte i is 1 + i (mod 256, never FFh/E0h at the low indexes),
// read at cursor c into a block whose bytes all differ from the file's.
TEST(DescriptionImage, ReadAtTheCursor) {
  struct Case {
    int c;
    std::size_t size;
    std::size_t taken;
  } cases[] = {{0, 0, 0},     {0, 1, 1},     {0, 5, 5},     {0, 513, 513}, {0, 600, 513}, {1, 0, 0},   {1, 1, 1},
               {1, 5, 5},     {1, 513, 511}, {1, 600, 511}, {255, 0, 0},   {255, 1, 1},   {255, 5, 3}, {255, 513, 3},
               {255, 600, 3}, {0, 4, 4},     {0, 512, 512}, {2, 4, 4},     {2, 512, 509}};  // even lengths too
  for (const Case& c : cases) {
    std::vector<std::uint8_t> file(c.size);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(1 + i % 200);
    DescriptionBlock block;
    block.MonotonePeriod = 77;
    const std::vector<std::uint8_t> before(speech::imageBytes(block).begin(), speech::imageBytes(block).end());

    EXPECT_EQ(speech::readImageAt(block, c.c, file), c.taken) << c.c << " " << c.size;
    const auto after = speech::imageBytes(block);
    const std::size_t start = 2 * static_cast<std::size_t>(c.c);
    for (std::size_t b = 0; b < after.size(); ++b) {
      const bool fromFile = b >= start && b < start + c.taken && !(b == start && c.c > 0);
      const std::uint8_t want = fromFile ? file[b - start] : before[b];
      ASSERT_EQ(after[b], want) << "c " << c.c << " size " << c.size << " byte " << b;
    }
    if (c.c > 0) {
      EXPECT_EQ(block.MonotonePeriod, 77) << "only a read at entry 0 takes the period";
    }
  }
}

TEST(DescriptionImage, AttributeCodes) {
  // Length typed -> code, modulo 13.
  const int lengthCodes[] = {0, 0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 7, 7, 0, 0, 1};
  for (int n = 0; n < 16; ++n) EXPECT_EQ(speech::lengthCodeFor(n), lengthCodes[n]) << n;
  EXPECT_EQ(speech::lengthCodeFor(255), speech::lengthCodeFor(255 % 13));
  // Increment -> code: limited to 23, even magnitudes from 8 on rounded up.
  struct Inc {
    int v;
    std::uint8_t code;
  } incs[] = {{0, 0x00},  {7, 0x07},  {8, 0x08},  {9, 0x08},  {10, 0x09},   {11, 0x09}, {22, 0x0F},
              {23, 0x0F}, {25, 0x0F}, {-1, 0x11}, {-9, 0x18}, {-128, 0x1F}, {127, 0x0F}};
  for (const Inc& i : incs) EXPECT_EQ(speech::incrementCodeFor(i.v), i.code) << i.v;
  const int magnitudes[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 15, 17, 19, 21, 23};
  for (int code = 0; code < 16; ++code) {
    EXPECT_EQ(speech::signedIncrement(static_cast<std::uint8_t>(code)), magnitudes[code]);
    EXPECT_EQ(speech::signedIncrement(static_cast<std::uint8_t>(0xF0 | code)), -magnitudes[code]);
  }
  const int units[] = {1, 2, 3, 4, 5, 7, 9, 12};
  for (int code = 0; code < 8; ++code)
    EXPECT_EQ(speech::lengthUnits(static_cast<std::uint8_t>(code << 5 | 0x1F)), units[code]);
}

}  // namespace
