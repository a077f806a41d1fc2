// The generated data files: sizes, the voices' ranges in the bank, and a picture that has the
// places the program draws and animates where the program expects them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "drumkit_fixture.h"
#include "drumkit/voices.h"

namespace drumkit_test {
namespace {

using drumkit::kDrumVoices;

TEST(DataFiles, SampleBankHoldsEachVoiceInItsRangeAndSilenceElsewhere) {
  const auto bank = support::readFileBytes(std::filesystem::path(DEFAULT_DATA_DIR) / "kubex.dat");
  ASSERT_EQ(bank.size(), drumkit::kSampleBankBytes);
  std::vector<bool> inVoice(bank.size(), false);
  for (const auto& v : kDrumVoices) {
    SCOPED_TRACE(std::string(1, v.letter));
    const std::size_t first = 2u * v.sampleFirst, end = 2u * v.sampleLast;
    int peak = 0;
    double energy = 0;
    bool firstBlockSounds = false;
    for (std::size_t i = first; i < end; ++i) {
      const int s = static_cast<std::int8_t>(bank[i]);
      peak = std::max(peak, std::abs(s));
      energy += s * s;
      if (i < first + 8 && s != 0) firstBlockSounds = true;
      inVoice[i] = true;
    }
    EXPECT_TRUE(firstBlockSounds);                                // sound at once on a hit
    EXPECT_GE(peak, 100);                                         // loud
    EXPECT_LT(peak, 127);                                         // never at the limit
    EXPECT_GT(energy / static_cast<double>(end - first), 100.0);  // not a click: a sound
    for (std::size_t i = end - 4; i < end; ++i) EXPECT_LE(std::abs(static_cast<std::int8_t>(bank[i])), 2);
  }
  for (std::size_t i = 0; i < bank.size(); ++i)
    if (!inVoice[i]) {
      ASSERT_EQ(bank[i], 0) << "gap byte " << i;
    }
}

int pictureColour(const std::vector<std::uint8_t>& file, int x, int y) {
  const std::size_t off = 7 + static_cast<std::size_t>(0x2000 * (y % 2) + 80 * (y / 2) + x / 4);
  return (file[off] >> (6 - 2 * (x % 4))) & 3;
}

TEST(DataFiles, PictureFitsThePlacesTheProgramUses) {
  const auto file = support::readFileBytes(std::filesystem::path(DEFAULT_DATA_DIR) / "kubex.gfx");
  ASSERT_EQ(file.size(), drumkit::kPictureBytes);
  // Every step column of the grid is empty inside the frame, so the marker, the symbols and
  // the bar line draw on black and the empty-column image (1,0)-(5,40) clears them.
  for (int k = 1; k <= 32; ++k)
    for (int dx = -2; dx <= 2; ++dx)
      for (int y = 1; y <= 39; ++y) ASSERT_EQ(pictureColour(file, 10 + 6 * (k - 1) + dx, y), 0) << k << "," << y;
  for (int x = 1; x <= 5; ++x)
    for (int y = 1; y <= 39; ++y) ASSERT_EQ(pictureColour(file, x, y), 0);
  // The block strip, the figure-number and tempo boxes are clear.
  for (int y = 50; y <= 52; ++y)
    for (int x = 8; x <= 198; ++x) ASSERT_EQ(pictureColour(file, x, y), 0);
  for (int y = 29; y <= 38; ++y) {
    for (int x = 237; x <= 252; ++x) ASSERT_EQ(pictureColour(file, x, y), 0);
    for (int x = 282; x <= 310; ++x) ASSERT_EQ(pictureColour(file, x, y), 0);
  }
  // Both indicators are drawn lit; the program puts out the record indicator at start.
  EXPECT_EQ(pictureColour(file, 19, 78), 2);
  EXPECT_EQ(pictureColour(file, 291, 79), 2);
  // The pedal stands on the bass drum's head: the pixels the pedal animation paints back are
  // head colour, and the beater's top rows fit the piece it moves.
  for (int x = 144; x <= 147; ++x) EXPECT_EQ(pictureColour(file, x, 127), 3);
  for (int x = 136; x <= 143; ++x) EXPECT_EQ(pictureColour(file, x, 147), 3);
  for (int x = 136; x <= 153; ++x) EXPECT_EQ(pictureColour(file, x, 128), 3) << x;
  // The two rows above the hi-hat piece are empty, so moving it down leaves nothing behind.
  for (int y = 73; y <= 74; ++y)
    for (int x = 36; x <= 80; ++x) EXPECT_EQ(pictureColour(file, x, y), 0);
  // Something is drawn under every drum's flash.
  for (const auto& v : kDrumVoices) {
    int drawn = 0;
    for (int y = 2 * v.pictureY; y < 2 * v.pictureY + 20; ++y)
      for (int x = v.pictureX; x < v.pictureX + 32; ++x) drawn += pictureColour(file, x, y) != 0;
    EXPECT_GT(drawn, 60) << v.letter;
  }
}

}  // namespace
}  // namespace drumkit_test
