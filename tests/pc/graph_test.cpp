// The graphics library: lines, rectangles, bars, clipping at the viewport's edges, images.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pc/display/font.h"
#include "pc/libraries/graph.h"
#include "pc/pc.h"

namespace {

using namespace pc::graph;

struct GraphScreen {
  pc::Pc pc;
  pc::Graph g{pc};
  explicit GraphScreen(int mode = CGAHi, pc::Adapter adapter = pc::Adapter::Cga) : pc(config(adapter)) {
    int driver = adapter == pc::Adapter::Ega ? EGA : CGA;
    g.initGraph(driver, mode);
    EXPECT_EQ(g.graphResult(), grOk);
  }
  static pc::PcConfig config(pc::Adapter adapter) {
    pc::PcConfig c;
    c.workDir = ::testing::TempDir();
    c.adapter = adapter;
    return c;
  }
  // Every set pixel of the screen, in screen coordinates.
  std::set<std::pair<int, int>> lit() const {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < pc.video.pixelWidth(); ++x)
        if (const_cast<pc::Pc&>(pc).video.pixel(x, y)) s.insert({x, y});
    return s;
  }
};

using Pixels = std::set<std::pair<int, int>>;

TEST(Graph, DetectAndInit) {
  {
    GraphScreen s;
    int d = Detect, m = 0;
    s.g.initGraph(d, m);
    EXPECT_EQ(d, CGA);
    EXPECT_EQ(m, CGAHi);
    EXPECT_EQ(s.pc.video.mode(), 6);
    EXPECT_EQ(s.g.getMaxX(), 639);
    EXPECT_EQ(s.g.getColor(), 1);
    int e = EGA, em = EGALo;
    s.g.initGraph(e, em);
    EXPECT_EQ(s.g.graphResult(), grNotDetected);
    EXPECT_EQ(s.pc.video.mode(), 6);  // nothing changed
    int c = CGA, bad = 7;
    s.g.initGraph(c, bad);
    EXPECT_EQ(s.g.graphResult(), grInvalidMode);
    s.g.closeGraph();
    EXPECT_EQ(s.pc.video.mode(), 3);
  }
  GraphScreen c0(CGAC0);
  EXPECT_EQ(c0.pc.video.mode(), 4);
  EXPECT_EQ(c0.pc.video.colorSelect(), 0x10);
  EXPECT_EQ(c0.g.getMaxX(), 319);
  EXPECT_EQ(c0.g.getMaxColor(), 3);
  c0.g.setBkColor(2);
  EXPECT_EQ(c0.pc.video.colorSelect(), 0x12);
  c0.g.setGraphMode(CGAC3);
  EXPECT_EQ(c0.pc.video.colorSelect(), 0x20);
  EXPECT_EQ(c0.g.getBkColor(), 0);
  GraphScreen ega(EGALo, pc::Adapter::Ega);
  EXPECT_EQ(ega.pc.video.mode(), pc::Video::kEgaMode);
  EXPECT_EQ(ega.g.getMaxColor(), 15);
}

TEST(Graph, BresenhamLinesIncludeBothEnds) {
  struct Case {
    int x1, y1, x2, y2;
    Pixels expected;
  };
  const Case cases[] = {
      {2, 3, 2, 3, {{2, 3}}},
      {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {5, 5, 5, 1, {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {5, 5}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {1, 0, 0, 5, {{1, 0}, {1, 1}, {1, 2}, {0, 3}, {0, 4}, {0, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    GraphScreen s;
    s.g.line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(s.lit(), c.expected);
  }
}

TEST(Graph, ViewportClipsAtItsEdges) {
  GraphScreen s;
  s.g.setViewPort(10, 20, 19, 29, true);
  // A line crossing the whole screen through the viewport: only its inside part lands.
  s.g.line(-100, 5, 1000, 5);
  Pixels row;
  for (int x = 10; x <= 19; ++x) row.insert({x, 25});
  EXPECT_EQ(s.lit(), row);
  // A bar over the corner fills just the viewport's corner.
  s.g.clearViewPort();
  s.g.bar(8, 8, 20, 20);
  Pixels corner;
  for (int y = 28; y <= 29; ++y)
    for (int x = 18; x <= 19; ++x) corner.insert({x, y});
  EXPECT_EQ(s.lit(), corner);
  // Unclipped: drawing outside the viewport reaches the screen, but never past its edge.
  s.g.clearDevice();
  s.g.setViewPort(630, 190, 639, 199, false);
  s.g.line(0, 0, 30, 0);
  s.g.putPixel(-5, -5, 1);
  Pixels edge{{625, 185}};
  for (int x = 630; x <= 639; ++x) edge.insert({x, 190});
  EXPECT_EQ(s.lit(), edge);
  // A viewport off the screen is refused and the old one stays.
  s.g.setViewPort(0, 0, 640, 199, true);
  EXPECT_EQ(s.g.graphResult(), grError);
  EXPECT_EQ(s.g.getViewSettings().x1, 630);
}

TEST(Graph, XorDrawingTwiceLeavesNothing) {
  GraphScreen s(CGAC1);
  s.g.bar(0, 0, 50, 50);  // colour 3 under part of the figures
  const auto before = s.lit();
  std::vector<std::uint8_t> vram(s.pc.mem.data() + 0xB8000, s.pc.mem.data() + 0xBC000);
  s.g.setWriteMode(XORPut);
  s.g.setColor(2);
  for (int pass = 0; pass < 2; ++pass) {
    s.g.rectangle(40, 40, 90, 70);
    s.g.rectangle(5, 5, 5, 30);  // a rectangle that is a line
    s.g.line(0, 199, 319, 0);
    s.g.setLineStyle(DashedLn, 0, ThickWidth);
    s.g.line(10, 100, 300, 120);
    s.g.setLineStyle(SolidLn, 0, NormWidth);
  }
  EXPECT_EQ(std::vector<std::uint8_t>(s.pc.mem.data() + 0xB8000, s.pc.mem.data() + 0xBC000), vram);
  EXPECT_EQ(s.lit(), before);
}

TEST(Graph, LineStylesAndRectangleOutline) {
  GraphScreen s;
  s.g.setLineStyle(DottedLn, 0, NormWidth);  // CCCCh: two on, two off
  s.g.line(0, 0, 9, 0);
  EXPECT_EQ(s.lit(), (Pixels{{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}}));
  s.g.clearDevice();
  s.g.setLineStyle(UserBitLn, 0x8001, ThickWidth);
  s.g.line(0, 10, 15, 10);
  EXPECT_EQ(s.lit(), (Pixels{{0, 9}, {0, 10}, {0, 11}, {15, 9}, {15, 10}, {15, 11}}));
  s.g.clearDevice();
  s.g.setLineStyle(SolidLn, 0, NormWidth);
  s.g.rectangle(3, 2, 1, 4);  // corners in any order
  EXPECT_EQ(s.lit(), (Pixels{{1, 2}, {2, 2}, {3, 2}, {1, 3}, {3, 3}, {1, 4}, {2, 4}, {3, 4}}));
}

TEST(Graph, BarFillPatternsAreFixedToTheScreen) {
  GraphScreen s(CGAC0);
  s.g.setFillStyle(LtSlashFill, 2);  // 01h 02h 04h ... : a pixel per row moving left
  s.g.bar(8, 0, 15, 7);
  for (int y = 0; y < 8; ++y)
    for (int x = 8; x < 16; ++x) EXPECT_EQ(s.pc.video.pixel(x, y), (x & 7) == 7 - y ? 2 : 0) << x << "," << y;
  // Bars overwrite what was there: clear pattern bits get colour 0, the outside stays.
  s.g.setFillStyle(SolidFill, 3);
  s.g.bar(0, 10, 20, 12);
  s.g.setFillPattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, 1);
  s.g.bar(5, 11, 6, 11);
  EXPECT_EQ(s.pc.video.pixel(4, 11), 3);
  EXPECT_EQ(s.pc.video.pixel(5, 11), 1);  // row 11: 55h, bit for x = 5 set
  EXPECT_EQ(s.pc.video.pixel(6, 11), 0);
  EXPECT_EQ(s.pc.video.pixel(7, 11), 3);
  s.g.setFillStyle(EmptyFill, 3);
  s.g.bar(0, 10, 20, 12);
  EXPECT_EQ(s.lit().count({0, 10}), 0u);
}

TEST(Graph, ImageRoundTripAndPutOperations) {
  struct Case {
    int mode;
    pc::Adapter adapter;
    int rowBytes;  // 13 pixels: 2 bytes at 1 bit, 4 at 2 bits, 4 planes of 2 bytes
  };
  for (const Case& c :
       {Case{CGAHi, pc::Adapter::Cga, 2}, Case{CGAC0, pc::Adapter::Cga, 4}, Case{EGALo, pc::Adapter::Ega, 8}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.adapter == pc::Adapter::Ega ? " EGA" : " CGA"));
    GraphScreen s(c.mode, c.adapter);
    const int colors = s.g.getMaxColor() + 1;
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 13; ++x) s.g.putPixel(x + 3, y + 4, (x * 7 + y * 3) % colors);
    const auto size = s.g.imageSize(3, 4, 15, 12);
    EXPECT_EQ(size, 4u + 9u * static_cast<unsigned>(c.rowBytes));
    std::vector<std::uint8_t> image(size);
    s.g.getImage(15, 12, 3, 4, image);
    EXPECT_EQ(image[0] | (image[1] << 8), 12);  // width - 1
    EXPECT_EQ(image[2] | (image[3] << 8), 8);   // height - 1
    // Copy somewhere else, unaligned: the same pixels.
    s.g.putImage(101, 50, image, CopyPut);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(s.g.getPixel(101 + x, 50 + y), (x * 7 + y * 3) % colors);
    // XOR it onto itself: all gone. XOR twice onto a picture: the picture back.
    s.g.putImage(101, 50, image, XORPut);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(s.g.getPixel(101 + x, 50 + y), 0);
    // NOT puts the inverse; AND of the image onto its inverse leaves colour 0 everywhere.
    s.g.setFillStyle(SolidFill, 1);
    s.g.bar(200, 100, 205, 103);
    s.g.putImage(198, 99, image, NotPut);
    EXPECT_EQ(s.g.getPixel(198, 99), colors - 1);
    EXPECT_EQ(s.g.getPixel(199, 99), (colors - 1) & ~(7 % colors));
    s.g.putImage(198, 99, image, AndPut);
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 13; ++x) ASSERT_EQ(s.g.getPixel(198 + x, 99 + y), 0);
    // OR onto a bar of colour 1.
    s.g.bar(0, 150, 20, 160);
    s.g.putImage(0, 150, image, OrPut);
    EXPECT_EQ(s.g.getPixel(1, 150), (7 % colors) | 1);
    EXPECT_EQ(s.g.getPixel(14, 150), 1);  // outside the image's 13 columns
  }
}

TEST(Graph, ImagesClipAndNeverReadOrWritePastTheirBuffer) {
  GraphScreen s;
  s.g.setFillStyle(SolidFill, 1);
  s.g.bar(0, 0, 15, 3);
  std::vector<std::uint8_t> image(s.g.imageSize(0, 0, 15, 3));
  s.g.getImage(0, 0, 15, 3, std::span(image).first(6));  // a short buffer: only its 6 bytes
  EXPECT_EQ(image[4], 0xFF);
  EXPECT_EQ(image[6], 0x00);
  s.g.getImage(0, 0, 15, 3, image);
  s.g.clearDevice();
  // Half off the viewport's right edge: the inside half lands.
  s.g.setViewPort(0, 0, 99, 99, true);
  s.g.putImage(92, 10, image, CopyPut);
  EXPECT_EQ(s.g.getPixel(99, 10), 1);
  EXPECT_EQ(s.pc.video.pixel(100, 10), 0);
  // A truncated image draws only the rows it holds.
  s.g.putImage(0, 50, std::span<const std::uint8_t>(image).first(4 + 2 * 2), CopyPut);
  EXPECT_EQ(s.g.getPixel(0, 51), 1);
  EXPECT_EQ(s.g.getPixel(0, 52), 0);
}

TEST(Graph, ImageInDosMemory) {
  GraphScreen s(CGAC0);
  s.g.setColor(2);
  s.g.line(0, 0, 39, 7);
  const auto block = s.pc.dos.allocate(0x1000);  // a whole 64 KiB window
  ASSERT_TRUE(block.ok());
  const std::uint16_t seg = block.value;
  // An image whose bytes run past FFFFh wraps within its segment.
  const pc::FarPtr at{seg, 0xFFF0};
  s.g.getImage(0, 0, 39, 7, at);
  EXPECT_EQ(s.pc.mem.word(seg, 0xFFF0), 39);
  s.g.putImage(100, 100, at, CopyPut);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(s.g.getPixel(100 + x, 100 + x * 7 / 39), s.g.getPixel(x, x * 7 / 39));
  EXPECT_EQ(s.g.getPixel(100 + 39, 107), 2);
}

TEST(Graph, TextOnTheGraphicsScreen) {
  GraphScreen s;
  auto cellShows = [&](int column, std::uint8_t ch) {
    for (int r = 0; r < 8; ++r)
      if (s.pc.mem.at(0xB800, pc::Video::cgaOffset(8 + r, column)) != pc::kFont8x8[ch][static_cast<std::size_t>(r)])
        return false;
    return true;
  };
  // Pixel text inside a viewport that starts at (8, 8): cell (1, 1) of the 0-based grid.
  s.g.setViewPort(8, 8, 639, 199, true);
  s.g.outTextXY(0, 0, "Hi");
  EXPECT_TRUE(cellShows(1, 'H'));
  EXPECT_TRUE(cellShows(2, 'i'));
  // Through the BIOS at cell (3, 2) from (1, 1): the cell is replaced.
  s.g.writeAt(3, 2, "W", 1);
  EXPECT_TRUE(cellShows(2, 'W'));
  s.g.writeAt(2, 2, "Hi", 0x81);  // XOR: H goes, W ^ i stays
  EXPECT_TRUE(cellShows(1, 0));
  EXPECT_FALSE(cellShows(2, 'W'));
  EXPECT_EQ(s.pc.video.cursorColumn(), 3);
  EXPECT_EQ(s.pc.video.cursorRow(), 1);
}

}  // namespace
