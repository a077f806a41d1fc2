#include <cmath>
#include <numbers>

#include "wavelab_fixture.h"

namespace {

using namespace wavelab;
using SpectrumViewTest = WavelabFixture;

// A sine in bin 5 of the 512 samples from the cursor: 32,000 at element 6 and its mirror 508,
// 1 wherever the bin is more than 6.93 log units below the peak; the view then shows page 47
// with its zero line at the bottom, the peak columns at full height.
TEST_F(SpectrumViewTest, BinCentredSineShowsAtItsBinAndMirror) {
  fill([](int i) {
    return static_cast<std::int16_t>(std::lround(20000 * std::sin(2 * std::numbers::pi * 5 * (i - 1000) / 512.0)));
  });
  w->WindowStart = 512;
  w->CursorColumn = 489;  // first sample 1000
  keys("Esc");
  forwardTransform(*w);
  EXPECT_EQ(w->PageNumber, 47);
  EXPECT_EQ(w->WindowStart, 23552);
  EXPECT_EQ(w->Baseline, 0);
  EXPECT_EQ(w->ArrayX.get(23552 + 5), 32000);
  EXPECT_EQ(w->ArrayX.get(23552 + 507), 32000);
  EXPECT_EQ(w->ArrayX.get(23552 + 100), 1);
  EXPECT_EQ(w->ArrayX.get(23552 + 0), 1);
  // Columns 6 and 508 at height 32000 / 350 = 91; a far bin at height 0, where the inverted
  // curve clears the frame's bottom edge.
  EXPECT_TRUE(lit(50 + 6, 91));
  EXPECT_FALSE(lit(50 + 6, 92));
  EXPECT_TRUE(lit(50 + 508, 91));
  EXPECT_FALSE(lit(50 + 200, 0));
  EXPECT_TRUE(lit(50, 0));  // the frame's corner, left of the plot columns
}

TEST_F(SpectrumViewTest, AllZeroWindowShowsEveryBinAtTheMaximum) {
  keys("Esc");
  forwardTransform(*w);
  EXPECT_NEAR(w->MaxLogMagnitude, std::log(0.000001) / 2, 1e-12);
  for (int k = 0; k < 512; ++k) ASSERT_EQ(w->ArrayX.get(static_cast<std::uint32_t>(23552 + k)), 32000) << k;
}

// The real part of bin 1 (and its mirror) in a spectrum page gives one period of a cosine,
// 256 samples peaking at ±32,000, written over the first half of page 48 only.
TEST_F(SpectrumViewTest, InverseOfOneBinIsOneNormalisedCosinePeriod) {
  w->WindowStart = 5 * 512;
  w->ArrayX.set(5 * 512 + 1, 350 * 10);
  w->ArrayX.set(5 * 512 + 255, 350 * 10);
  for (int k = 256; k < 512; ++k) w->ArrayX.set(static_cast<std::uint32_t>(24064 + k), 1234);
  w->SpectrumReady = true;
  keys("Esc");
  inverseTransform(*w);
  EXPECT_FALSE(w->SpectrumReady);
  EXPECT_EQ(w->PageNumber, 48);
  for (int k = 0; k < 256; ++k) {
    const double expected = 32000 * std::cos(2 * std::numbers::pi * k / 256.0);
    ASSERT_NEAR(w->ArrayX.get(static_cast<std::uint32_t>(24064 + k)), expected, 1.0) << k;
  }
  EXPECT_EQ(w->ArrayX.get(24064), 32000);
  EXPECT_EQ(w->ArrayX.get(24064 + 128), -32000);
  for (int k = 256; k < 512; ++k) ASSERT_EQ(w->ArrayX.get(static_cast<std::uint32_t>(24064 + k)), 1234) << k;
}

// An empty spectrum has nothing to normalise: the wave table keeps its samples and the user is
// told so, instead of a division by zero writing garbage.
TEST_F(SpectrumViewTest, InverseOfAnEmptySpectrumLeavesTheWaveTable) {
  for (int k = 0; k < 512; ++k) w->ArrayX.set(static_cast<std::uint32_t>(24064 + k), 777);
  w->SpectrumReady = true;
  keys("shot:" + (dir() / "message.txt").string() + " Esc");
  inverseTransform(*w);
  for (int k = 0; k < 512; ++k) ASSERT_EQ(w->ArrayX.get(static_cast<std::uint32_t>(24064 + k)), 777) << k;
  EXPECT_NE(firstLine(dir() / "message.txt").find("Спектр пуст"), std::string::npos);
}

// The window near the end of the array reaches past its last sample: those read as silence.
TEST_F(SpectrumViewTest, TransformInputPastTheArrayEndReadsSilence) {
  fill([](int) { return std::int16_t{1000}; });
  w->WindowStart = 24064;
  w->CursorColumn = 500;  // first sample 24563: 13 samples, then 499 past the end
  w->TransformSize = 512;
  loadTransformInput(*w, w->TransformRe);
  EXPECT_EQ(w->TransformRe[12], 1000);
  EXPECT_EQ(w->TransformRe[13], 0);
  EXPECT_EQ(w->TransformRe[511], 0);
}

}  // namespace
