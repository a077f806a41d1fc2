/*
 * Pins down with worked numbers how one typed spectrum value, a wave-table transfer and a
 * generated sine change the sample arrays. Marker values filled in beforehand make a sample
 * written in the wrong place show up. The transfer and generator tests also end with
 * guardsIntact().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "wavelab/spectrum_editor.h"
#include "wavelab/user_menu.h"
#include "signal_arrays_fixture.h"

namespace wavelab {
namespace {

class WaveTables : public ::testing::Test, public testing::TwoArrays {};

TEST_F(WaveTables, EnteredValuesAndTheirMirrors) {
  const int start = 512 * 3;  // page 4
  // Columns count from 1 and a level step is worth 350, so column 3 at level 10 puts 3500 at index
  // 2. A real value repeats at 256 - index (2 gives 254), an imaginary one with its sign turned at
  // 768 - index (259 gives 509).
  const struct {
    int column;
    SpectrumPart part;
    std::int16_t level;
    int index, value, mirror, mirrorValue;  // mirror -1: none
  } cases[] = {
      {3, SpectrumPart::Real, 10, 2, 3500, 254, 3500},
      {256, SpectrumPart::Real, 1, 255, 350, 1, 350},
      {260, SpectrumPart::Imaginary, 10, 259, 3500, 509, -3500},
      {512, SpectrumPart::Imaginary, -2, 511, -700, 257, 700},
      {1, SpectrumPart::Real, 7, 0, 2450, -1, 0},  // bin 0: written once
      {257, SpectrumPart::Imaginary, 7, 256, 2450, -1, 0},
      {300, SpectrumPart::Real, 1, 299, 350, -1, 0},  // real part typed right of 256: no mirror
      {5, SpectrumPart::Real, 94, 4, 94 * 350 - 65536, 252, 94 * 350 - 65536},  // 32,900 wraps
  };
  for (const auto& c : cases) {
    fill(x, 11);
    enterSpectrumValue(x, start, c.column, c.part, c.level);
    int changed = 0;
    // No expected value equals the marker 11, so this counts the samples written in the page.
    for (int i = 0; i < 512; ++i) changed += x.get(static_cast<std::uint32_t>(start + i)) != 11;
    EXPECT_EQ(x.get(static_cast<std::uint32_t>(start + c.index)), c.value) << c.column;
    if (c.mirror >= 0) {
      EXPECT_EQ(x.get(static_cast<std::uint32_t>(start + c.mirror)), c.mirrorValue) << c.column;
    }
    EXPECT_EQ(changed, c.mirror >= 0 ? 2 : 1) << c.column;
  }
}

TEST_F(WaveTables, TransferCopiesTheFirstHalfOfTheWaveTablePage) {
  for (int i = 0; i < 512; ++i)
    x.set(static_cast<std::uint32_t>(kWaveTablePageStart + i), static_cast<std::int16_t>(i + 1));
  // Tables are 256 samples long and numbered from 1: table 96 covers 95 * 256 = 24320 to 24575.
  EXPECT_TRUE(copyWaveTable(x, y, 96));
  EXPECT_EQ(y.get(24319), 0);
  EXPECT_EQ(y.get(24320), 1);
  EXPECT_EQ(y.get(24575), 256);
  EXPECT_TRUE(copyWaveTable(x, y, 1));
  EXPECT_EQ(y.get(0), 1);
  EXPECT_EQ(y.get(255), 256);
  EXPECT_EQ(y.get(256), 0);
  fill(y, 4);
  for (long t : {0L, 97L, -1L, 100000L}) EXPECT_FALSE(copyWaveTable(x, y, t)) << t;
  for (std::uint32_t i = 0; i < kArraySamples; ++i) ASSERT_EQ(y.get(i), 4);
  EXPECT_TRUE(guardsIntact());
}

TEST_F(WaveTables, HarmonicGenerator) {
  fill(x, 3);
  generateHarmonic(x, 1.0, 1000.0, std::numbers::pi / 2);  // a cosine
  EXPECT_EQ(x.get(kWaveTablePageStart), 32000);
  EXPECT_EQ(x.get(kWaveTablePageStart + 5), -32000);  // half a period at 1 kHz
  EXPECT_EQ(x.get(kWaveTablePageStart - 1), 3);       // only the wave-table page
  generateHarmonic(x, 0.5, 1000.0, 0.0);
  EXPECT_EQ(x.get(kWaveTablePageStart), 0);
  // The last sample, at 51.1 ms, is a tenth into a period: 16000 * 0.58779 = 9404.56, cut to 9404,
  // not rounded.
  EXPECT_EQ(x.get(kWaveTablePageStart + 511),
            static_cast<std::int16_t>(std::trunc(16000 * std::sin(2 * std::numbers::pi * 1000.0 * 511 * 0.0001))));
  generateHarmonic(x, 1.5, 0.0, std::numbers::pi / 2);  // 48,000 leaves 16 bits and wraps
  EXPECT_EQ(x.get(kWaveTablePageStart), 48000 - 65536);
  EXPECT_TRUE(guardsIntact());
}

}  // namespace
}  // namespace wavelab
