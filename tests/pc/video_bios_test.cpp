// The video BIOS through int 10h: every code drawn and read back by the text dump in each mode,
// XOR text, teletype and scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/cp866.h"
#include "pc/display/font.h"
#include "pc/pc.h"
#include "pc/display/render_text.h"

namespace {

pc::PcConfig config(pc::Adapter adapter = pc::Adapter::Cga) {
  pc::PcConfig c;
  c.workDir = ::testing::TempDir();
  c.adapter = adapter;
  return c;
}

void bios(pc::Pc& pc, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  pc.intr(0x10, r);
}

std::vector<std::string> lines(const std::string& text) { return pc::splitLines(text); }

// What a cell showing `code` reads as: the preferred code of its glyph, a blank for NUL/FFh.
std::string readingOf(std::uint8_t code, bool graphics = false) {
  if (graphics && code == 0xDB) return " ";  // a cell of one colour reads as a blank
  pc::CellPattern p = 0;
  for (std::uint8_t row : pc::kFont8x8[code]) p = (p << 8) | row;
  const auto codes = pc::codesOfPattern(p);
  std::uint8_t c = codes.empty() ? 0x20 : codes.front();
  if (c == 0x00 || c == 0xFF) c = 0x20;
  std::string s;
  pc::appendUtf8(s, c);
  return s;
}

TEST(Font, OnlyTheKnownCodesShareAGlyph) {
  // Letters, digits and signs all differ, so a dump reads them back exactly; the shared glyphs
  // are the blanks and the display set's arrows and brackets.
  std::vector<int> shared;
  for (int c = 0; c < 256; ++c) {
    pc::CellPattern p = 0;
    for (std::uint8_t row : pc::kFont8x8[static_cast<std::size_t>(c)]) p = (p << 8) | row;
    if (pc::codesOfPattern(p).front() != c) shared.push_back(c);
  }
  EXPECT_EQ(shared, (std::vector<int>{0x00, 0xF2, 0xF4, 0xF6, 0xF7, 0xFF}));  // F6h/F7h read as 1Ah/1Bh
  EXPECT_EQ(readingOf(0xF6), "→");
  EXPECT_EQ(readingOf(0xF7), "←");
  EXPECT_EQ(readingOf(0xF4), "[");
  EXPECT_EQ(readingOf(0xF2), "]");
  EXPECT_EQ(readingOf(0x80), "А");
  EXPECT_EQ(readingOf(0x41), "A");
}

struct ModeCase {
  pc::Adapter adapter;
  int mode;
  std::uint8_t color;
};

TEST(VideoBios, EveryCodeReadsBackInEveryMode) {
  const ModeCase cases[] = {{pc::Adapter::Cga, 3, 0x1E},
                            {pc::Adapter::Cga, 6, 1},
                            {pc::Adapter::Cga, 4, 2},
                            {pc::Adapter::Cga, 5, 3},
                            {pc::Adapter::Ega, pc::Video::kEgaMode, 12}};
  for (const auto& m : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << m.mode);
    pc::Pc pc(config(m.adapter));
    bios(pc, static_cast<std::uint16_t>(m.mode));
    const int cols = pc.video.columns();
    for (int code = 0; code < 256; ++code) {
      // Cells from row 2 on; one code a cell, through set cursor (02h) and write (09h).
      bios(pc, 0x0200, 0, 0, static_cast<std::uint16_t>(((2 + code / cols) << 8) | (code % cols)));
      bios(pc, static_cast<std::uint16_t>(0x0900 | code), m.color, 1);
    }
    const auto dump = lines(pc::screenText(pc.video));
    ASSERT_EQ(dump.size(), 25u);
    std::vector<std::string> expected(25, std::string(static_cast<std::size_t>(cols), ' '));
    for (int r = 0; r < 25; ++r) {
      std::string line;
      for (int c = 0; c < cols; ++c) {
        const int code = (r - 2) * cols + c;
        line += (r >= 2 && code < 256) ? readingOf(static_cast<std::uint8_t>(code), m.mode != 3) : " ";
      }
      EXPECT_EQ(dump[static_cast<std::size_t>(r)], line) << "row " << r;
    }
  }
}

TEST(VideoBios, XorTextTwiceRestoresTheScreen) {
  for (int mode : {6, 4}) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    pc::Pc pc(config());
    pc.videoBios.setMode(mode);
    // A busy background: diagonal stripes in every colour.
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < pc.video.pixelWidth(); ++x) pc.video.setPixel(x, y, (x + y) / 3);
    std::vector<std::uint8_t> before(pc.mem.data() + 0xB8000, pc.mem.data() + 0xBC000);
    pc.videoBios.setCursor(3, 7);
    pc.videoBios.writeCharAttr('W', 0x83, 5);
    std::vector<std::uint8_t> middle(pc.mem.data() + 0xB8000, pc.mem.data() + 0xBC000);
    EXPECT_NE(middle, before);
    pc.videoBios.writeCharAttr('W', 0x83, 5);
    std::vector<std::uint8_t> after(pc.mem.data() + 0xB8000, pc.mem.data() + 0xBC000);
    EXPECT_EQ(after, before);
  }
}

TEST(VideoBios, InverseTextReadsBackToo) {
  pc::Pc pc(config());
  pc.videoBios.setMode(6);
  pc.videoBios.setCursor(0, 0);
  for (char c : std::string("MENU")) {
    pc.videoBios.writeCharAttr(static_cast<std::uint8_t>(c), 1);
    pc.videoBios.setCursor(pc.video.cursorColumn() + 1, 0);
  }
  // An XOR highlight bar over the text: the cells become inverse video.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 40; ++x) pc.video.setPixel(x, y, pc.video.pixel(x, y) ^ 1);
  EXPECT_EQ(lines(pc::screenText(pc.video))[0].substr(0, 5), "MENU ");
  // Pictures are not text: a cell crossed by a line, or a glyph with a stray pixel, reads blank.
  for (int i = 0; i < 8; ++i) pc.video.setPixel(80 + i, 8 + i, 1);
  pc.videoBios.setCursor(12, 1);
  pc.videoBios.writeCharAttr('K', 1);
  pc.video.setPixel(12 * 8 + 7, 8 + 7, 1);
  pc.videoBios.setCursor(13, 1);
  pc.videoBios.writeCharAttr('K', 1);
  EXPECT_EQ(lines(pc::screenText(pc.video))[1].substr(10, 4), "   K");
}

TEST(VideoBios, TeletypeWrapsAndScrolls) {
  pc::Pc pc(config());
  bios(pc, 0x0006);
  bios(pc, 0x0200, 0, 0, 0x1800 | 78);  // row 24, column 78
  for (char c : std::string("abc")) bios(pc, static_cast<std::uint16_t>(0x0E00 | static_cast<std::uint8_t>(c)), 1);
  // "ab" filled the last line, "c" wrapped to a new last line, scrolling the screen up.
  auto dump = lines(pc::screenText(pc.video));
  EXPECT_EQ(dump[23].substr(78), "ab");
  EXPECT_EQ(dump[24].substr(0, 2), "c ");
  pc::Regs r;
  r.ax = 0x0300;
  pc.intr(0x10, r);
  EXPECT_EQ(r.dh(), 24);
  EXPECT_EQ(r.dl(), 1);
  // CR, LF and BS move the cursor only.
  for (std::uint8_t c : {0x0D, 0x08, 0x0A}) bios(pc, static_cast<std::uint16_t>(0x0E00 | c), 1);
  r.ax = 0x0300;
  pc.intr(0x10, r);
  EXPECT_EQ(r.dl(), 0);
  EXPECT_EQ(r.dh(), 24);
  dump = lines(pc::screenText(pc.video));
  EXPECT_EQ(dump[22].substr(78), "ab");
}

TEST(VideoBios, ScrollWindowInTextMode) {
  pc::Pc pc(config());
  pc.videoBios.setMode(3);
  for (int row = 0; row < 5; ++row) {
    pc.videoBios.setCursor(0, row);
    pc.videoBios.writeCharAttr(static_cast<std::uint8_t>('0' + row), 0x07, 10);
  }
  bios(pc, 0x0601, 0x4E00, 0x0102, 0x0305);  // up 1: rows 1..3, columns 2..5, attribute 4Eh
  auto dump = lines(pc::screenText(pc.video));
  EXPECT_EQ(dump[0].substr(0, 10), "0000000000");
  EXPECT_EQ(dump[1].substr(0, 10), "1122221111");
  EXPECT_EQ(dump[2].substr(0, 10), "2233332222");
  EXPECT_EQ(dump[3].substr(0, 10), "33    3333");
  EXPECT_EQ(dump[4].substr(0, 10), "4444444444");
  EXPECT_EQ(pc.video.textCell(3, 3) >> 8, 0x4E);
  bios(pc, 0x0700, 0, 0x0000, 0x184F);  // down 0: clear all with attribute 0
  EXPECT_EQ(pc.video.textCell(0, 0), 0x0020);
  // Corners off the screen are clamped, never written past the memory's end.
  bios(pc, 0x0600, 0x1700, 0x0000, 0xFFFF);
  EXPECT_EQ(pc.video.textCell(79, 24), 0x1720);
}

TEST(VideoBios, GetModeAndPixelServices) {
  pc::Pc pc(config());
  bios(pc, 0x0004);
  pc::Regs r;
  r.ax = 0x0F00;
  pc.intr(0x10, r);
  EXPECT_EQ(r.al(), 4);
  EXPECT_EQ(r.ah(), 40);
  bios(pc, 0x0C02, 0, 100, 50);
  bios(pc, 0x0C83, 0, 100, 50);  // XOR 3
  r.ax = 0x0D00;
  r.cx = 100;
  r.dx = 50;
  pc.intr(0x10, r);
  EXPECT_EQ(r.al(), 1);
  bios(pc, 0x0B00, 0x0009);  // background light blue
  bios(pc, 0x0B00, 0x0100);  // palette 0
  EXPECT_EQ(pc.video.colorSelect(), 0x09);
}

}  // namespace
