#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "common/ui/plot.h"
#include "pc/pc.h"

namespace {

using Point = std::pair<int, int>;

// The tests start from a dark screen whatever the video BIOS left in B800h.
void clearVideoMemory(pc::Pc& pc) {
  for (std::uint32_t i = 0; i < 0x8000; ++i) pc.mem.at(0xB8000 + i) = 0;
}

class PlotTest : public ::testing::Test {
 protected:
  pc::Pc pc;
  ui::Pen pen;

  void SetUp() override { clearVideoMemory(pc); }
  std::uint8_t cga(std::uint16_t off) { return pc.mem.at(0xB800, off); }
  bool lit(int x, int y) { return (cga(ui::cgaOffset(x, y)) & ui::cgaMask(x)) != 0; }
  std::vector<std::uint8_t> screen() {
    std::vector<std::uint8_t> s(0x4000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = cga(static_cast<std::uint16_t>(i));
    return s;
  }
  std::set<Point> litPoints() {
    std::set<Point> points;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x)
        if (lit(x, y)) points.insert({x, y});
    return points;
  }
};

// Height y is screen row 199 - y; even rows from 0000h, odd rows from 2000h, 80 bytes a row,
// the leftmost pixel in bit 7.
TEST(CgaLayout, AddressesOfTheCornersAndInterleave) {
  struct Case {
    int x, y;
    std::uint16_t offset;
    std::uint8_t mask;
  } cases[] = {
      {0, 199, 0x0000, 0x80},          // top left: row 0
      {639, 199, 79, 0x01},            // top right
      {7, 198, 0x2000, 0x01},          // row 1 starts the odd bank
      {8, 197, 80 + 1, 0x80},          // row 2
      {0, 0, 0x2000 + 80 * 99, 0x80},  // bottom left: row 199
      {639, 0, 0x2000 + 80 * 99 + 79, 0x01},
      {51, 95, 80 * 52 + 6, 0x10},  // row 104, inside the time-form frame
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ui::cgaOffset(c.x, c.y), c.offset) << c.x << "," << c.y;
    EXPECT_EQ(ui::cgaMask(c.x), c.mask) << c.x;
  }
}

TEST_F(PlotTest, ModesTouchOnlyTheAddressedBit) {
  const std::uint16_t off = ui::cgaOffset(12, 100);
  pc.mem.at(0xB800, off) = 0xFF;
  ui::plotPixel(pc, 12, 100, ui::kPlotClear);
  EXPECT_EQ(cga(off), 0xF7);  // x mod 8 = 4: mask 08h
  ui::plotPixel(pc, 12, 100, ui::kPlotSet);
  EXPECT_EQ(cga(off), 0xFF);
  ui::plotPixel(pc, 12, 100, 7);  // any other mode inverts
  EXPECT_EQ(cga(off), 0xF7);
  ui::plotPixel(pc, 12, 100, ui::kPlotInvert);
  EXPECT_EQ(cga(off), 0xFF);
}

TEST_F(PlotTest, LinesPlotTheHandWorkedPixelsAndNeverTheirStart) {
  struct Case {
    Point from, to;
    std::set<Point> pixels;  // after moveAndPlot(from) + drawLineTo(to), both set mode
  } cases[] = {
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},          // shallow
      {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},                          // steep
      {{639, 199}, {636, 199}, {{639, 199}, {638, 199}, {637, 199}, {636, 199}}},  // leftwards, top edge
      {{10, 5}, {8, 0}, {{10, 5}, {10, 4}, {9, 3}, {9, 2}, {8, 1}, {8, 0}}},       // down-left steep
      {{3, 3}, {3, 3}, {{3, 3}}},                                                  // length 0
  };
  for (const auto& c : cases) {
    pc::Pc fresh;
    clearVideoMemory(fresh);
    ui::Pen p;
    ui::moveAndPlot(fresh, p, c.from.first, c.from.second, ui::kPlotSet);
    ui::drawLineTo(fresh, p, c.to.first, c.to.second, ui::kPlotSet);
    std::set<Point> got;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 640; ++x)
        if (fresh.mem.at(0xB800, ui::cgaOffset(x, y)) & ui::cgaMask(x)) got.insert({x, y});
    EXPECT_EQ(got, c.pixels) << c.from.first << "," << c.from.second << " -> " << c.to.first << "," << c.to.second;
    EXPECT_EQ(p.x, c.to.first);
    EXPECT_EQ(p.y, c.to.second);
  }
}

// Invert mode is what the time form relies on: a polyline drawn twice restores the screen
// exactly, also where its segments overlap each other and what was already there.
TEST_F(PlotTest, APolylineDrawnTwiceInInvertModeLeavesTheScreenAsItWas) {
  std::mt19937 rng(7);
  for (int i = 0; i < 0x4000; i += 3)
    pc.mem.at(0xB800, static_cast<std::uint16_t>(i)) = static_cast<std::uint8_t>(rng());
  std::vector<int> heights(513);
  for (auto& h : heights) h = static_cast<int>(rng() % 260);  // some above 199: clamped
  heights[100] = heights[101] = heights[102];                 // flat run and zero-length steps
  const auto before = screen();
  for (int pass = 0; pass < 2; ++pass) {
    ui::moveAndPlotClamped(pc, pen, 51, heights[1], ui::kPlotInvert);
    for (int x = 52; x <= 562; ++x)
      ui::drawLineToClamped(pc, pen, x, heights[static_cast<std::size_t>(x - 50)], ui::kPlotInvert);
    if (pass == 0) {
      EXPECT_NE(screen(), before);
    }
  }
  EXPECT_EQ(screen(), before);
}

TEST_F(PlotTest, ClampedFormsDrawHeightsAbove199AtTheTopRow) {
  ui::moveAndPlotClamped(pc, pen, 100, 250, ui::kPlotSet);
  EXPECT_EQ(pen.y, 199);
  ui::drawLineToClamped(pc, pen, 102, 400, ui::kPlotSet);
  EXPECT_EQ(litPoints(), (std::set<Point>{{100, 199}, {101, 199}, {102, 199}}));
}

TEST_F(PlotTest, PointsOffTheScreenAreDropped) {
  ui::plotPixel(pc, 20, -5, ui::kPlotSet);
  ui::plotPixel(pc, 640, 10, ui::kPlotSet);
  ui::plotPixel(pc, -1, 10, ui::kPlotSet);
  EXPECT_TRUE(litPoints().empty());
  for (std::uint32_t i = 0; i < 0x8000; ++i) EXPECT_EQ(pc.mem.at(0xB8000 + i), 0) << i;
}

}  // namespace
