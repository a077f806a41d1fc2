// The video BIOS: int 10h and the services behind it, over the display adapter. It keeps its
// state where the PC's does, in the BIOS data area at 0040h (pc/display/video.h lists it).
#pragma once

#include <cstdint>

#include "pc/types.h"

namespace pc {

class Machine;
class Memory;
class Speaker;
class Video;
class YieldPoints;

class VideoBios {
 public:
  static constexpr std::uint8_t kVideoInterrupt = 0x10;

  // Installs int 10h and sets mode 3.
  VideoBios(Memory& mem, Machine& machine, Video& video, Speaker& speaker, YieldPoints& cpu);

  // Set mode: modes 3 (2 is shown the same), 4, 5, 6, and 0Eh on EGA; bit 7 keeps video memory.
  // Clears the screen (text: spaces with attribute 07h; graphics: zeros), puts the cursor at
  // the top left with the shape 06h..07h, and loads the mode's colour register (mode 6: colour
  // 15 foreground; modes 4/5: background 0, palette 1). An unknown mode is ignored.
  void setMode(int mode);
  // Cursor in 0-based (column, row) of the screen.
  void setCursor(int column, int row);
  // Cursor shape: start and end scan lines; bit 5 of start hides it.
  void setCursorShape(std::uint8_t start, std::uint8_t end);
  // Writes `count` copies of `ch` from the cursor on without moving it. Text mode: character and
  // attribute. Graphics modes: the glyph replaces the 8x8 cell, set pixels in `attr`'s colour,
  // clear ones 0; with bit 7 of `attr` set the glyph is XORed onto the cell instead.
  void writeCharAttr(std::uint8_t ch, std::uint8_t attr, int count = 1);
  // As writeCharAttr, keeping the attribute already in each text cell.
  void writeChar(std::uint8_t ch, std::uint8_t color, int count = 1);
  // Character and attribute at the cursor (text mode; in graphics modes the character is read
  // back by matching the cell against the font, attribute 0).
  std::uint16_t readCharAttr() const;
  // Teletype: CR, LF, BS and BEL act; other codes are written (graphics: in `color`) and the
  // cursor advances, wrapping at the right and scrolling the screen up at the bottom.
  void teletype(std::uint8_t ch, std::uint8_t color);
  // Scrolls the window (0-based corners, inclusive) up or down by `lines` (0 clears it),
  // filling new lines with `attr` (graphics modes: colour `attr`).
  void scrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t attr);
  void scrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t attr);

 private:
  void interrupt(Regs& r);
  void drawGlyph(int column, int row, std::uint8_t ch, std::uint8_t color);
  void scroll(int lines, int top, int left, int bottom, int right, std::uint8_t attr, bool up);
  void copyCellRow(int fromRow, int toRow, int left, int right);
  void fillCellRow(int row, int left, int right, std::uint8_t attr);

  Memory& mem_;
  Video& video_;
  Speaker& speaker_;
  YieldPoints& cpu_;
};

}  // namespace pc
