// The text-screen and keyboard library: cursor placement inside a text window, clearing,
// colours, writing CP866 text at the cursor, the keyboard with the zero prefix for extended
// keys, delays in milliseconds, the loudspeaker, line input and the cursor's shape.
//
// Positions are 1-based, (column, row), relative to the current window. In text mode text goes
// into video memory at B800h with the text attribute; in the graphics modes it goes through
// the video BIOS teletype onto the graphics screen on the 8x8 cell grid, in the text colour.
// The cursor is the BIOS cursor, so Crt and direct BIOS calls agree on where it is.
//
// A program makes one Crt per run; it holds the library state (window, attribute, the scan
// code an extended key left for the next readKey).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pc/bios/keyboard_bios.h"

namespace pc {

class Pc;

namespace crt {
// Colours for textColor/textBackground; Blink is added to a text colour.
inline constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGray = 7,
                     DarkGray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12, LightMagenta = 13,
                     Yellow = 14, White = 15, Blink = 128;
}  // namespace crt

class Crt {
 public:
  explicit Crt(Pc& pc);

  // Cursor inside the window, from (1, 1). A position outside the window is ignored.
  void gotoXY(int x, int y);
  int whereX();
  int whereY();

  // The text window in screen cells (from (1, 1)) of the 80x25 grid; invalid corners are
  // ignored. The cursor goes to its top left. In the 40-column graphics modes the grid stays
  // 80 wide: text past column 40 is off the screen, as with the BIOS.
  void window(int x1, int y1, int x2, int y2);
  // Clears the window: text mode with the attribute, graphics modes with the attribute's
  // background colour (bits 4..6); cursor to (1, 1).
  void clrScr();
  // Clears from the cursor to the window's right edge; the cursor stays.
  void clrEol();

  // Attribute: low nibble text colour (+ Blink = bit 7), bits 4..6 background.
  void textColor(int color);
  void textBackground(int color);
  void setTextAttr(std::uint8_t attr) { textAttr_ = attr; }
  std::uint8_t textAttr() const { return textAttr_; }
  void highVideo() { textAttr_ = static_cast<std::uint8_t>(textAttr_ | 0x08); }
  void normVideo() { textAttr_ = 0x07; }

  // Writes CP866 bytes at the cursor: CR, LF, BS and BEL (a beep) act, every other byte is
  // shown; the cursor wraps at the window's right edge and the window scrolls at its bottom.
  void write(std::string_view text);
  void writeLn(std::string_view text = {});
  void write(char c) { write(std::string_view(&c, 1)); }
  // Writes every byte as its glyph, control codes too (the character generator has one for each
  // code), with the cursor moving and wrapping as for any other character.
  void writeGlyphs(std::string_view text);

  // A key is waiting (a keyboard poll: time moves on by one poll).
  bool keyPressed();
  // The next key's character; an extended key gives 0 here and its scan code on the next call.
  std::uint8_t readKey();

  void delay(unsigned ms);
  void sound(unsigned hz);
  void noSound();

  // Reads a line at the cursor with echo (on the text or the graphics screen): printable CP866
  // bytes up to `maxLen`, Backspace removes the last one (and its echo), Enter ends the line
  // (the cursor moves to the start of the next line, as with a DOS line read). Extended keys are
  // ignored. Returns the line without the Enter.
  std::string readLine(int maxLen = 127);

  // Cursor shape through the video BIOS (start and end scan lines); off hides it.
  void setCursorShape(int startLine, int endLine);
  void cursorOff();
  void cursorOn();

 private:
  bool graphicsMode() const;
  void blankAtCursor();
  void putChar(std::uint8_t c);
  void putGlyph(std::uint8_t c);
  void newLine();
  void scrollWindowUp();
  void setCursorScreen(int col0, int row0);  // 0-based screen cell
  int cursorCol0() const;
  int cursorRow0() const;

  Pc& pc_;
  // Window corners in screen cells, 1-based, inclusive.
  int winX1_ = 1, winY1_ = 1, winX2_ = 80, winY2_ = 25;
  std::uint8_t textAttr_ = 0x07;
  HeldKeyByte pendingScan_;
};

}  // namespace pc
