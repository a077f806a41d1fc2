// Each mode's memory layout against hand-worked addresses, and what the renderer shows of it.
#include <gtest/gtest.h>

#include <memory>

#include "pc/pc.h"

namespace {

struct Screen {
  pc::Pc pc;
  explicit Screen(pc::Adapter adapter = pc::Adapter::Cga) : pc(config(adapter)) {}
  static pc::PcConfig config(pc::Adapter adapter) {
    pc::PcConfig c;
    c.workDir = ::testing::TempDir();
    c.adapter = adapter;
    return c;
  }
  std::uint8_t vram(std::uint16_t off) { return pc.mem.at(pc::Video::kSegment, off); }
  std::uint32_t shown(int x, int y) {
    auto frame = std::make_unique<pc::Frame>();
    pc.video.render(*frame);
    return frame->pixels[static_cast<std::size_t>(y * pc::Frame::kWidth + x)];
  }
};

struct PixelAddress {
  int mode, x, y;
  std::uint16_t offset;
  std::uint8_t mask;  // the pixel's bits in that byte
};

// Even lines from 0000h, odd lines from 2000h, 80 bytes a line, leftmost pixel in the high bits.
const PixelAddress kAddresses[] = {
    {6, 0, 0, 0x0000, 0x80},     {6, 7, 0, 0x0000, 0x01},     {6, 8, 0, 0x0001, 0x80},
    {6, 639, 0, 0x004F, 0x01},   {6, 0, 1, 0x2000, 0x80},     {6, 13, 2, 0x0051, 0x04},
    {6, 0, 198, 0x1EF0, 0x80},   {6, 639, 199, 0x3F3F, 0x01},  // the last line, the last byte
    {4, 0, 0, 0x0000, 0xC0},     {4, 1, 0, 0x0000, 0x30},     {4, 3, 0, 0x0000, 0x03},
    {4, 4, 0, 0x0001, 0xC0},     {4, 319, 0, 0x004F, 0x03},   {4, 2, 1, 0x2000, 0x0C},
    {4, 319, 199, 0x3F3F, 0x03}, {5, 318, 199, 0x3F3F, 0x0C},
};

TEST(VideoMemory, CgaPixelAddressesFollowTheInterleave) {
  for (const auto& a : kAddresses) {
    SCOPED_TRACE(::testing::Message() << "mode " << a.mode << " (" << a.x << "," << a.y << ")");
    Screen s;
    s.pc.videoBios.setMode(a.mode);
    s.pc.video.setPixel(a.x, a.y, 3);
    EXPECT_EQ(s.vram(a.offset), a.mask);
    // Exactly one byte of the 16 KiB changed.
    int changed = 0;
    for (std::uint32_t off = 0; off < pc::Video::kMemoryBytes; ++off)
      changed += s.vram(static_cast<std::uint16_t>(off)) != 0;
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(s.pc.video.pixel(a.x, a.y), a.mode == 6 ? 1 : 3);
    // A program that writes the byte itself sees the same pixel.
    s.pc.video.setPixel(a.x, a.y, 0);
    s.pc.poke(pc::Video::kSegment, a.offset, a.mask);
    EXPECT_NE(s.pc.video.pixel(a.x, a.y), 0);
  }
}

TEST(VideoMemory, OffScreenPixelsAreIgnored) {
  Screen s;
  s.pc.videoBios.setMode(6);
  for (auto [x, y] : {std::pair{-1, 0}, {640, 0}, {0, -1}, {0, 200}, {100000, 5}}) {
    s.pc.video.setPixel(x, y, 1);
    EXPECT_EQ(s.pc.video.pixel(x, y), 0);
  }
  for (std::uint32_t off = 0; off < pc::Video::kMemoryBytes; ++off)
    ASSERT_EQ(s.vram(static_cast<std::uint16_t>(off)), 0);
}

TEST(VideoMemory, SetModeClearsAsTheBiosDoes) {
  Screen s;
  s.pc.videoBios.setMode(6);
  s.pc.poke(0xB800, 0x1234, 0xAA);
  s.pc.videoBios.setMode(3);
  EXPECT_EQ(s.vram(0x1234), 0x20);  // even byte: a blank
  EXPECT_EQ(s.vram(0x1235), 0x07);
  EXPECT_EQ(s.pc.mem.at(0x0040, 0x49), 3);
  EXPECT_EQ(s.pc.mem.word(0x0040, 0x4A), 80);
  s.pc.videoBios.setMode(4);
  EXPECT_EQ(s.vram(0x1235), 0x00);
  EXPECT_EQ(s.pc.mem.word(0x0040, 0x4A), 40);
  // The EGA mode does not exist on a CGA: the mode stays.
  s.pc.videoBios.setMode(pc::Video::kEgaMode);
  EXPECT_EQ(s.pc.video.mode(), 4);
}

TEST(VideoRender, CgaColoursOfEachMode) {
  struct Case {
    int mode;
    std::uint8_t select;
    int color;
    std::uint32_t rgb;
  };
  const Case cases[] = {
      {6, 0x3F, 1, 0xFFFFFF}, {6, 0x3F, 0, 0x000000}, {6, 0x0C, 1, 0xFF5555},  // mode 6: register = foreground
      {4, 0x00, 1, 0x00AA00}, {4, 0x00, 2, 0xAA0000}, {4, 0x00, 3, 0xAA5500},  // palette 0
      {4, 0x10, 3, 0xFFFF55},                                                  // palette 0 bright
      {4, 0x20, 1, 0x00AAAA}, {4, 0x20, 2, 0xAA00AA}, {4, 0x30, 3, 0xFFFFFF},  // palette 1
      {4, 0x21, 0, 0x0000AA},                                                  // background blue
      {5, 0x00, 1, 0x00AAAA}, {5, 0x00, 2, 0xAA0000}, {5, 0x00, 3, 0xAAAAAA},  // colour burst off
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " select " << int(c.select) << " colour " << c.color);
    Screen s;
    s.pc.videoBios.setMode(c.mode);
    s.pc.video.setColorSelect(c.select);
    s.pc.video.setPixel(10, 11, c.color);
    const int fx = c.mode == 6 ? 10 : 20;
    EXPECT_EQ(s.shown(fx, 11), c.rgb);
    if (c.mode != 6) {
      EXPECT_EQ(s.shown(fx + 1, 11), c.rgb);  // 320 wide: doubled across
    }
  }
}

TEST(VideoRender, TextAttributesBlinkAndCursor) {
  Screen s;
  s.pc.videoBios.setMode(3);
  // 'A' (41h) white on red at column 2, row 1; a blinking '#' at column 3.
  s.pc.poke(0xB800, (1 * 80 + 2) * 2, 0xDB);  // full block: every pixel foreground
  s.pc.poke(0xB800, (1 * 80 + 2) * 2 + 1, 0x4F);
  s.pc.poke(0xB800, (1 * 80 + 3) * 2, 0xDB);
  s.pc.poke(0xB800, (1 * 80 + 3) * 2 + 1, 0x9E);  // blink, yellow on blue
  s.pc.videoBios.setCursor(10, 5);
  EXPECT_EQ(s.shown(2 * 8 + 3, 8 + 3), 0xFFFFFFu);
  EXPECT_EQ(s.shown(3 * 8 + 3, 8 + 3), 0xFFFF55u);   // on-phase at time 0
  EXPECT_EQ(s.shown(10 * 8, 5 * 8 + 7), 0xAAAAAAu);  // cursor lines 6..7 in the cell's colour
  EXPECT_EQ(s.shown(10 * 8, 5 * 8 + 5), 0x000000u);
  const int before = s.pc.video.blinkState();
  s.pc.wait(16 * pc::kNsPerSecond / 60 + 1);  // 16 frames later: the off half
  EXPECT_EQ(s.pc.video.blinkState() & 2, 2);
  EXPECT_NE(s.pc.video.blinkState(), before);
  EXPECT_EQ(s.shown(3 * 8 + 3, 8 + 3), 0x0000AAu);  // blinking cell shows its background
  EXPECT_EQ(s.shown(2 * 8 + 3, 8 + 3), 0xFFFFFFu);
  // Cursor hidden by shape bit 5.
  s.pc.wait(16 * pc::kNsPerSecond / 60);
  s.pc.videoBios.setCursorShape(0x20, 0x00);
  EXPECT_EQ(s.shown(10 * 8, 5 * 8 + 7), 0x000000u);
  // Blinking off (int 10h AX=1003h BL=0): bit 7 brightens the background instead.
  pc::Regs r;
  r.ax = 0x1003;
  r.bx = 0;
  s.pc.intr(0x10, r);
  s.pc.poke(0xB800, (1 * 80 + 3) * 2, 0x20);
  EXPECT_EQ(s.shown(3 * 8 + 3, 8 + 3), 0x5555FFu);
  s.pc.videoBios.setMode(3);
  EXPECT_TRUE(s.pc.video.blinkEnabled());
}

TEST(VideoRender, EgaPlanesAndPalette) {
  Screen s(pc::Adapter::Ega);
  s.pc.videoBios.setMode(pc::Video::kEgaMode);
  ASSERT_EQ(s.pc.video.mode(), pc::Video::kEgaMode);
  s.pc.video.setPixel(9, 3, 13);  // planes 0, 2, 3
  const std::uint16_t off = 3 * 80 + 1;
  EXPECT_EQ(s.pc.video.egaPlane(0, off), 0x40);
  EXPECT_EQ(s.pc.video.egaPlane(1, off), 0x00);
  EXPECT_EQ(s.pc.video.egaPlane(2, off), 0x40);
  EXPECT_EQ(s.pc.video.egaPlane(3, off), 0x40);
  EXPECT_EQ(s.pc.video.pixel(9, 3), 13);
  EXPECT_EQ(s.shown(9, 3), 0xFF55FFu);
  s.pc.video.setEgaPalette(13, 2);
  EXPECT_EQ(s.shown(9, 3), 0x00AA00u);
  // B800h is not where the EGA mode keeps its pixels.
  for (std::uint32_t o = 0; o < pc::Video::kMemoryBytes; ++o) ASSERT_EQ(s.vram(static_cast<std::uint16_t>(o)), 0);
}

TEST(VideoRender, ContentVersionFollowsDirectWrites) {
  Screen s;
  s.pc.videoBios.setMode(6);
  const auto a = s.pc.video.contentVersion();
  EXPECT_EQ(s.pc.video.contentVersion(), a);
  s.pc.poke(0xB800, 0x3F3F, 1);
  const auto b = s.pc.video.contentVersion();
  EXPECT_NE(b, a);
  s.pc.video.setColorSelect(0x0A);
  EXPECT_NE(s.pc.video.contentVersion(), b);
}

// Blinking changes what is shown without changing the contents: the window keeps both
// pictures and tells them apart by blinkState. A hidden cursor blinks nothing.
TEST(VideoRender, BlinkStateFollowsTheCursorWhileTheContentStays) {
  Screen s;
  s.pc.videoBios.setMode(3);
  const auto version = s.pc.video.contentVersion();
  ASSERT_GE(s.pc.video.nextBlinkNs(), 0);
  const int first = s.pc.video.blinkState();
  s.pc.wait(s.pc.video.nextBlinkNs() - s.pc.now());
  EXPECT_EQ(s.pc.video.contentVersion(), version);
  EXPECT_EQ(s.pc.video.blinkState(), first ^ 1);
  // Cursor start bit 5 hides it: nothing blinks, the state stays.
  pc::Regs r;
  r.ax = 0x0100;
  r.cx = 0x2000;
  s.pc.intr(0x10, r);
  EXPECT_NE(s.pc.video.contentVersion(), version);
  EXPECT_EQ(s.pc.video.nextBlinkNs(), -1);
  EXPECT_EQ(s.pc.video.blinkState(), 0);
  s.pc.wait(200 * pc::kNsPerMs);
  EXPECT_EQ(s.pc.video.blinkState(), 0);
}

}  // namespace
