// The text-screen and keyboard library: windows, writing, the zero prefix, line input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/headless.h"
#include "host/key_script.h"
#include "pc/cp866.h"
#include "pc/libraries/crt.h"
#include "pc/libraries/graph.h"
#include "pc/pc.h"
#include "pc/display/render_text.h"

namespace {

using pc::operator""_cp866;

pc::PcConfig config() {
  pc::PcConfig c;
  c.workDir = ::testing::TempDir();
  return c;
}

std::vector<std::string> lines(pc::Pc& pc) { return pc::screenLines(pc.video); }

// Runs `body` with the keys of `script` arriving as the program polls.
template <class Body>
void withKeys(pc::Pc& pc, const std::string& script, Body body) {
  auto parsed = host::parseScript(script);
  ASSERT_TRUE(parsed.error.empty()) << parsed.error;
  host::HeadlessHost h(
      host::KeyScript(std::move(parsed.items), [](pc::Pc&, const std::string&) { return std::string(); }));
  pc.setHost(&h);
  try {
    body();
  } catch (const pc::RunEnded&) {
    ADD_FAILURE() << "the run ended before the body finished";
  }
  pc.setHost(nullptr);
}

TEST(Crt, WindowKeepsWritingInside) {
  pc::Pc pc(config());
  pc::Crt crt(pc);
  pc.videoBios.setMode(3);
  crt.setTextAttr(0x07);
  for (int y = 1; y <= 25; ++y) {
    crt.gotoXY(1, y);
    crt.write(std::string(79, '.'));
  }
  crt.window(11, 3, 15, 5);  // 5 columns, 3 rows
  EXPECT_EQ(crt.whereX(), 1);
  EXPECT_EQ(crt.whereY(), 1);
  crt.setTextAttr(0x1E);
  crt.clrScr();
  crt.write("abcdefgh");  // wraps at column 15
  crt.writeLn("");
  crt.write("12345678");  // the last row wraps: the window scrolls, the screen around stays
  EXPECT_EQ(crt.whereX(), 4);
  EXPECT_EQ(crt.whereY(), 3);
  const auto dump = lines(pc);
  EXPECT_EQ(dump[1].substr(8, 9), ".........");
  EXPECT_EQ(dump[2].substr(8, 9), "..fgh  ..");
  EXPECT_EQ(dump[3].substr(8, 9), "..12345..");
  EXPECT_EQ(dump[4].substr(8, 9), "..678  ..");
  EXPECT_EQ(dump[5].substr(8, 9), ".........");
  EXPECT_EQ(pc.video.textCell(10, 2) >> 8, 0x1E);
  // Outside the window: ignored. clrEol stops at the window's edge.
  crt.gotoXY(6, 1);
  EXPECT_EQ(crt.whereX(), 4);
  crt.gotoXY(2, 1);
  crt.clrEol();
  EXPECT_EQ(lines(pc)[2].substr(8, 9), "..f    ..");
}

TEST(Crt, ExtendedKeysComeAsZeroThenScanCode) {
  pc::Pc pc(config());
  pc::Crt crt(pc);
  std::vector<int> got;
  withKeys(pc, "F1 a Up Enter", [&] {
    for (int i = 0; i < 6; ++i) {
      if (i == 1) {
        EXPECT_TRUE(crt.keyPressed());  // the scan code still waits
      }
      got.push_back(crt.readKey());
    }
  });
  EXPECT_EQ(got, (std::vector<int>{0, 0x3B, 'a', 0, 0x48, 0x0D}));
}

TEST(Crt, LineInputEchoesOnTheGraphicsScreen) {
  pc::Pc pc(config());
  pc::Crt crt(pc);
  pc::Graph g(pc);
  int d = pc::graph::CGA, m = pc::graph::CGAHi;
  g.initGraph(d, m);
  crt.gotoXY(3, 1);
  crt.write("?"_cp866);
  std::string got;
  // Ten characters at most; Backspace takes the last one off the line and off the screen.
  withKeys(pc, "'приве' Backspace Backspace 'вет' F1 'ABCDEFG' Backspace Enter", [&] { got = crt.readLine(10); });
  EXPECT_EQ(got, ("привет"_cp866).str() + "ABC");
  EXPECT_EQ(lines(pc)[0], "  ?приветABC" + std::string(80 - 12, ' '));
  EXPECT_EQ(crt.whereY(), 2);  // Enter moved to the next line
  EXPECT_EQ(crt.whereX(), 1);
}

TEST(Crt, GraphicsTextInTheFortyColumnModeKeepsTheEightyColumnGrid) {
  // Lines of 40 characters followed by a line end leave one row per line: the library's grid
  // is 80 wide, so the 40th character does not wrap.
  pc::Pc pc(config());
  pc::Crt crt(pc);
  pc::Graph g(pc);
  int d = pc::graph::CGA, m = pc::graph::CGAC0;
  g.initGraph(d, m);
  crt.textColor(3);
  crt.gotoXY(1, 10);
  crt.writeLn(std::string(40, 'x'));
  crt.writeLn("");
  crt.writeLn("y");
  const auto dump = lines(pc);
  EXPECT_EQ(dump[9], std::string(40, 'x'));
  EXPECT_EQ(dump[10], std::string(40, ' '));
  EXPECT_EQ(dump[11].substr(0, 2), "y ");
  int brightest = 0;
  for (int y = 72; y < 80; ++y)
    for (int x = 0; x < 8; ++x) brightest = std::max(brightest, pc.video.pixel(x, y));
  EXPECT_EQ(brightest, 3);  // 'x' in colour 3
}

TEST(Crt, CursorShapeGoesThroughTheBios) {
  pc::Pc pc(config());
  pc::Crt crt(pc);
  crt.cursorOff();
  EXPECT_EQ(pc.video.cursorStart() & 0x20, 0x20);
  crt.cursorOn();
  EXPECT_EQ(pc.video.cursorStart(), 6);
  EXPECT_EQ(pc.video.cursorEnd(), 7);
}

TEST(Crt, DelayAndSound) {
  pc::Pc pc(config());
  pc::Crt crt(pc);
  const pc::Nanos t0 = pc.now();
  crt.sound(440);
  EXPECT_EQ(pc.speaker.frequencyHz(), 440u);
  crt.delay(250);
  EXPECT_EQ(pc.now() - t0, 250 * pc::kNsPerMs);
  crt.noSound();
  EXPECT_FALSE(pc.speaker.on());
}

}  // namespace
