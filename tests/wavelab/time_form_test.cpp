#include <cmath>
#include <vector>

#include "wavelab_fixture.h"

namespace {

using namespace wavelab;

using TimeFormTest = WavelabFixture;

TEST_F(TimeFormTest, HeightsAreScaledAndClippedToTheFrame) {
  struct Case {
    int scale, baseline;
    std::int16_t sample;
    int height;  // plotted height: display height + baseline
  } cases[] = {
      {1, 95, 32000, 95 + 91},                        // 32000 / 350
      {1, 95, -32000, 95 - 91}, {4, 95, 32000, 191},  // 32000 / 87 = 367: at the frame's top edge, not off it
      {4, 95, -32768, 0},                             // a large negative sample at height 0
      {2, 0, 20000, 114},                             // 20000 / 175
      {256, 0, 200, 191},                             // divisor 1
      {256, 95, -3, 92},        {1, 95, -349, 95},    // truncation toward zero
  };
  for (const auto& c : cases) {
    clearScreen(*w);
    w->VerticalScale = static_cast<std::int16_t>(c.scale);
    w->Baseline = static_cast<std::int16_t>(c.baseline);
    w->WindowStart = 512;
    w->ArrayX.set(512 + 99, c.sample);  // column 100
    computeHeights(*w);
    EXPECT_EQ(w->DisplayHeights[100] + c.baseline, c.height) << c.scale << " " << c.sample;
    EXPECT_TRUE(lit(150, c.height)) << c.scale << " " << c.sample;
    w->ArrayX.set(512 + 99, 0);
  }
}

// The curve is erased by drawing it again: the screen comes back bit for bit, frame and grid
// included, whatever the curve crosses.
TEST_F(TimeFormTest, CurveDrawnTwiceLeavesTheFrameAsItWas) {
  fill([](int i) { return static_cast<std::int16_t>(30000 * std::sin(i / 9.0) * std::cos(i / 71.0)); });
  drawFrame(*w);
  drawBaselineDots(*w, 95);
  std::vector<std::uint8_t> before(0x4000);
  for (std::size_t i = 0; i < before.size(); ++i) before[i] = pc.mem.at(0xB800, static_cast<std::uint16_t>(i));
  for (int scale : {1, 8, 256}) {
    w->VerticalScale = static_cast<std::int16_t>(scale);
    computeHeights(*w);
    eraseCurve(*w);
    for (std::size_t i = 0; i < before.size(); ++i)
      ASSERT_EQ(pc.mem.at(0xB800, static_cast<std::uint16_t>(i)), before[i]) << "scale " << scale << " byte " << i;
  }
}

struct ViewCase {
  const char* keys;
  int startPage;  // the window at the start of this page
  int startColumn;
  int windowStart, pageNumber, cursorColumn;
  char arrow;
};

TEST_F(TimeFormTest, PagingScrollingAndCursorKeepTheWindowInsideTheArray) {
  const ViewCase cases[] = {
      {"PgDn Esc", 48, 250, 24064, 48, 250, ' '},  // nothing past page 48
      {"PgUp Esc", 1, 250, 0, 1, 250, ' '},        // nothing before page 1
      {"PgDn PgDn Esc", 3, 250, 2048, 5, 250, ' '},
      {"Left Esc", 1, 1, 0, 1, 1, '\x1A'},             // column 1, window 0: stays
      {"Left Esc", 2, 1, 448, 1, 1, '\x1A'},           // scrolls by 64: page of its first sample
      {"Right Esc", 48, 512, 24064, 48, 512, '\x1B'},  // last window: stays
      {"Right Esc", 47, 512, 23616, 47, 512, '\x1B'},
      {"Left Left Esc", 1, 250, 0, 1, 210, ' '},            // step 20
      {"Left Left Left Left Esc", 1, 55, 0, 1, 1, '\x1A'},  // at least 1
      {"- Left Esc", 1, 250, 0, 1, 249, ' '},               // step 1
      {"Right Esc", 1, 500, 0, 1, 512, ' '},                // at most 512
      {"Right Right Esc", 1, 500, 64, 1, 512, '\x1B'},      // then it scrolls
      {"* 1 2 Enter Esc", 1, 250, 5632, 12, 250, ' '},
      {"* 4 9 Enter Esc", 5, 250, 2048, 5, 250, ' '},  // out of range: refused
      {"* x Enter Esc", 5, 250, 2048, 5, 250, ' '},    // not a number: refused
  };
  for (const auto& c : cases) {
    keys(c.keys);
    w->PageNumber = static_cast<std::int16_t>(c.startPage);
    w->WindowStart = static_cast<std::int16_t>((c.startPage - 1) * 512);
    w->CursorColumn = static_cast<std::int16_t>(c.startColumn);
    w->ArrowMark = ' ';
    w->Baseline = 95;
    showTimeForm(*w);
    EXPECT_EQ(w->WindowStart, c.windowStart) << c.keys << " from page " << c.startPage;
    EXPECT_EQ(w->PageNumber, c.pageNumber) << c.keys << " from page " << c.startPage;
    EXPECT_EQ(w->CursorColumn, c.cursorColumn) << c.keys << " from page " << c.startPage;
    EXPECT_EQ(w->ArrowMark, c.arrow) << c.keys << " from page " << c.startPage;
  }
}

TEST_F(TimeFormTest, CursorStepIsTwentyAgainWhenTheViewIsEntered) {
  keys("- Left Space Left Esc");  // the blank leaves the view loop and the time form re-enters it
  w->CursorColumn = 250;
  showTimeForm(*w);
  EXPECT_EQ(w->CursorColumn, 229);
}

TEST_F(TimeFormTest, ScaleDoublesUpTo256AndHalvesDownTo1) {
  keys("Up Up Up Up Up Up Up Up Up Up Esc");
  showTimeForm(*w);
  EXPECT_EQ(w->VerticalScale, 256);
  keys("Down Down Down Esc");
  drawFrame(*w);
  timeFormLoop(*w);
  EXPECT_EQ(w->VerticalScale, 32);
  EXPECT_NE(statusLine().find("Шкала"), std::string::npos) << statusLine();
}

TEST_F(TimeFormTest, PointersAreSetWithInsAndNumberedWithF9) {
  keys("Ins Right Ins F9 6 4 Enter Right Ins F9 6 5 Enter F9 0 Enter Esc");
  w->PageNumber = 2;
  w->WindowStart = 512;
  w->CursorColumn = 1;
  drawFrame(*w);
  timeFormLoop(*w);
  EXPECT_EQ(w->Pointers[1], 512);
  EXPECT_EQ(w->Pointers[2], 532);
  EXPECT_EQ(w->Pointers[64], 552);  // F9 64: the next Ins set pointer 64
  EXPECT_EQ(w->PointerCount, 64);   // 65 and 0 were refused
  const std::string text = screenText();
  EXPECT_NE(text.find("Указатели"), std::string::npos) << text;
  EXPECT_NE(text.find("64:  552"), std::string::npos) << text;
}

TEST_F(TimeFormTest, SixtyFifthInsReplacesTheLastPointer) {
  // Ins leaves the view loop, which starts again with step 20: '-' each time, pointer i at sample i.
  std::string script;
  for (int i = 0; i < 65; ++i) script += "Ins - Right ";
  keys(script + "Esc");
  w->CursorColumn = 1;
  showTimeForm(*w);
  EXPECT_EQ(w->PointerCount, 64);
  EXPECT_EQ(w->Pointers[63], 62);
  EXPECT_EQ(w->Pointers[64], 64);
}

TEST_F(TimeFormTest, BarsWaitForAKeyAndEscThenLeaves) {
  keys("A Esc");
  w->ArrayX.set(99, 3500);  // height 10 at column 100
  w->Baseline = 95;
  drawFrame(*w);
  timeFormLoop(*w);  // the bars stay on the screen until it is rebuilt
  EXPECT_EQ(w->CommandCode, code::kEsc);
  for (int y = 95; y <= 105; ++y) EXPECT_TRUE(lit(150, y)) << y;
}

TEST_F(TimeFormTest, BaselineKeyTogglesBetweenTheMiddleAndTheBottom) {
  keys("l Esc");
  showTimeForm(*w);
  EXPECT_EQ(w->Baseline, 0);
  EXPECT_EQ(w->VerticalScale, 2);
  keys("l l Esc");
  w->Baseline = 95;
  showTimeForm(*w);
  EXPECT_EQ(w->Baseline, 95);
  EXPECT_EQ(w->VerticalScale, 1);
}

// Odd columns keep the heights from the start column on, even ones are interpolated; exact for
// a straight line. A start past column 256 runs out of heights and fills with zeros.
TEST_F(TimeFormTest, StretchInterpolatesBetweenTheKeptHeights) {
  for (int k = 1; k <= 512; ++k)
    w->DisplayHeights[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k <= 90 ? 2 * k : 0);
  stretchHeights(*w, 1);
  const auto& b = w->DisplayHeights;
  EXPECT_EQ(b[1], 2);
  EXPECT_EQ(b[2], 3);  // (t1 + t2) / 2
  for (int i = 2; i <= 88; ++i) {
    EXPECT_EQ(b[static_cast<std::size_t>(2 * i - 1)], 2 * i) << i;
    EXPECT_EQ(b[static_cast<std::size_t>(2 * i)], 2 * i + 1) << i;
  }
  for (int k = 1; k <= 512; ++k) w->DisplayHeights[static_cast<std::size_t>(k)] = 40;
  stretchHeights(*w, 500);  // 12 heights, then zeros
  EXPECT_EQ(b[23], 40);
  EXPECT_EQ(b[25], 0);
  EXPECT_EQ(b[512], 0);
}

// F1 stretches only the display; any other key brings the true curve back.
TEST_F(TimeFormTest, ZoomLeavesTheSamplesAndRestoresTheCurve) {
  fill([](int i) { return static_cast<std::int16_t>(350 * (i % 50)); });
  keys("F1 F1 Space Esc");
  w->CursorColumn = 100;
  showTimeForm(*w);
  for (int k = 1; k <= 512; ++k) EXPECT_EQ(w->DisplayHeights[static_cast<std::size_t>(k)], (k - 1) % 50) << k;
  EXPECT_EQ(w->ArrayX.get(120), 350 * 20);
}

// S keeps the plotted heights; R lays them over the screen in invert mode, a second R takes them
// off again.
TEST_F(TimeFormTest, ImageMenuSavesAndOverlaysTheCurve) {
  fill([](int i) { return static_cast<std::int16_t>(i % 512 < 256 ? 7000 : -7000); });
  drawFrame(*w);
  computeHeights(*w);
  keys("S");
  imageMenu(*w);
  EXPECT_EQ(w->SavedHeights, w->DisplayHeights);
  auto screen = [this] {
    std::vector<std::uint8_t> s(0x4000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = pc.mem.at(0xB800, static_cast<std::uint16_t>(i));
    return s;
  };
  const auto before = screen();
  keys("r");
  imageMenu(*w);
  EXPECT_NE(screen(), before);  // the same curve inverted over itself: gone
  keys("R");
  imageMenu(*w);
  EXPECT_EQ(screen(), before);
  keys("x");
  imageMenu(*w);
  EXPECT_EQ(screen(), before);
}

}  // namespace
