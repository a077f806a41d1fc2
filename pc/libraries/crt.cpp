#include "pc/libraries/crt.h"

#include <algorithm>

#include "pc/pc.h"

namespace pc {

namespace {
// The library works on the 80x25 text grid it finds at start; in the 40-column modes the
// columns past 40 are off the screen and the BIOS draws nothing there.
constexpr int kColumns = 80;
constexpr int kRows = 25;
}  // namespace

Crt::Crt(Pc& pc) : pc_(pc), pendingScan_(pc.keyboardBios) {}

bool Crt::graphicsMode() const { return pc_.video.graphics(); }
int Crt::cursorCol0() const { return pc_.video.cursorColumn(); }
int Crt::cursorRow0() const { return pc_.video.cursorRow(); }
void Crt::setCursorScreen(int col0, int row0) { pc_.videoBios.setCursor(col0, row0); }

void Crt::gotoXY(int x, int y) {
  const int col = winX1_ + x - 1, row = winY1_ + y - 1;
  if (x < 1 || y < 1 || col > winX2_ || row > winY2_) return;
  setCursorScreen(col - 1, row - 1);
}

int Crt::whereX() { return cursorCol0() + 1 - winX1_ + 1; }
int Crt::whereY() { return cursorRow0() + 1 - winY1_ + 1; }

void Crt::window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kColumns || y2 > kRows || x1 > x2 || y1 > y2) return;
  winX1_ = x1;
  winY1_ = y1;
  winX2_ = x2;
  winY2_ = y2;
  setCursorScreen(x1 - 1, y1 - 1);
}

// The colour new blank cells get: the attribute in text mode; in the graphics modes the
// background part of it, so that a default attribute (07h) clears to colour 0 rather than
// painting the screen in the text colour.
static std::uint8_t blankFill(bool graphics, std::uint8_t attr) {
  return graphics ? static_cast<std::uint8_t>((attr >> 4) & 7) : attr;
}

void Crt::clrScr() {
  pc_.videoBios.scrollUp(0, winY1_ - 1, winX1_ - 1, winY2_ - 1, winX2_ - 1, blankFill(graphicsMode(), textAttr_));
  setCursorScreen(winX1_ - 1, winY1_ - 1);
}

void Crt::clrEol() {
  const int row = cursorRow0();
  pc_.videoBios.scrollUp(0, row, cursorCol0(), row, winX2_ - 1, blankFill(graphicsMode(), textAttr_));
}

void Crt::textColor(int color) {
  // Colours above 15 (Blink + colour) blink.
  textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x70) | (color & 0x0F) | (color > 15 ? 0x80 : 0));
}

void Crt::textBackground(int color) { textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x8F) | ((color & 7) << 4)); }

void Crt::scrollWindowUp() {
  pc_.videoBios.scrollUp(1, winY1_ - 1, winX1_ - 1, winY2_ - 1, winX2_ - 1, blankFill(graphicsMode(), textAttr_));
}

void Crt::newLine() {
  int row = cursorRow0();
  if (row + 1 >= winY2_) {
    scrollWindowUp();
  } else {
    ++row;
  }
  setCursorScreen(cursorCol0(), row);
}

void Crt::putChar(std::uint8_t c) {
  switch (c) {
    case 0x07: pc_.videoBios.teletype(0x07, 0); return;
    case 0x08:
      if (cursorCol0() + 1 > winX1_) setCursorScreen(cursorCol0() - 1, cursorRow0());
      return;
    case 0x0A: newLine(); return;
    case 0x0D: setCursorScreen(winX1_ - 1, cursorRow0()); return;
    default: putGlyph(c); return;
  }
}

void Crt::putGlyph(std::uint8_t c) {
  // Text mode: character and attribute; graphics: the glyph in the text colour (bit 7, the
  // blink bit, makes the BIOS XOR it onto the screen).
  pc_.videoBios.writeCharAttr(c, graphicsMode() ? static_cast<std::uint8_t>(textAttr_ & 0x8F) : textAttr_, 1);
  if (cursorCol0() + 1 >= winX2_) {
    setCursorScreen(winX1_ - 1, cursorRow0());
    newLine();
  } else {
    setCursorScreen(cursorCol0() + 1, cursorRow0());
  }
}

void Crt::write(std::string_view text) {
  for (char c : text) putChar(static_cast<std::uint8_t>(c));
}

void Crt::writeGlyphs(std::string_view text) {
  for (char c : text) putGlyph(static_cast<std::uint8_t>(c));
}

void Crt::writeLn(std::string_view text) {
  write(text);
  putChar(0x0D);
  putChar(0x0A);
}

bool Crt::keyPressed() {
  if (pendingScan_.holding()) return true;
  return pc_.keyAvailable();
}

std::uint8_t Crt::readKey() {
  if (const auto scan = pendingScan_.take()) return *scan;
  const Key k = pc_.readKey();
  if (k.ch == 0) pendingScan_.hold(k.scan);
  return k.ch;
}

void Crt::delay(unsigned ms) { pc_.wait(static_cast<Nanos>(ms) * kNsPerMs); }
void Crt::sound(unsigned hz) { pc_.speaker.sound(hz); }
void Crt::noSound() { pc_.speaker.nosound(); }

std::string Crt::readLine(int maxLen) {
  std::string line;
  for (;;) {
    const std::uint8_t c = readKey();
    if (c == 0) {
      readKey();  // an extended key: its scan code is dropped
      continue;
    }
    if (c == 0x0D) break;
    if (c == 0x08) {
      if (line.empty()) continue;
      line.pop_back();
      // Back over the last character, blank it, and stay there.
      putChar(0x08);
      blankAtCursor();
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;  // Esc, Tab and the other controls are not text
    if (static_cast<int>(line.size()) >= maxLen) continue;
    line.push_back(static_cast<char>(c));
    putChar(c);
  }
  putChar(0x0D);
  putChar(0x0A);
  return line;
}

void Crt::blankAtCursor() {
  pc_.videoBios.writeCharAttr(0x20, graphicsMode() ? static_cast<std::uint8_t>(textAttr_ & 0x0F) : textAttr_, 1);
}

void Crt::setCursorShape(int startLine, int endLine) {
  Regs r;
  r.ax = 0x0100;
  r.cx = static_cast<std::uint16_t>(((startLine & 0xFF) << 8) | (endLine & 0xFF));
  pc_.intr(VideoBios::kVideoInterrupt, r);
}

void Crt::cursorOff() { setCursorShape(0x20, 0x00); }
void Crt::cursorOn() { setCursorShape(6, 7); }

}  // namespace pc
