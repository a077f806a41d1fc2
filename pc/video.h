// CGA display: video memory at B800h, the video BIOS services (int 10h) and rendering of
// video memory to RGB frames for the front ends.
//
// Modes: 3 (80x25 colour text, two bytes a cell: character then attribute, bit 7 blink),
// 4 and 5 (320x200 four colours, two bits a pixel), 6 (640x200 two colours, one bit a pixel)
// and, on an EGA adapter only, 0Eh (640x200 16 colours in four bit planes, kept here).
// CGA graphics memory: even lines from B800:0000, odd lines from B800:2000, 80 bytes a line,
// leftmost pixel in the high bits of a byte.
//
// The BIOS keeps its state where the PC keeps it, in the BIOS data area at 0040h: mode at
// 49h, columns at 4Ah, cursor column/row at 50h/51h, cursor shape at 60h/61h, colour
// register copy at 66h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/types.h"

namespace pc {

class Pc;

enum class Adapter { Cga, Ega };

// One picture of the screen: 640x200 pixels (the 320x200 modes double each pixel across),
// 0x00RRGGBB each, top line first. Both front ends show and save these.
struct Frame {
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;
  std::array<std::uint32_t, kWidth * kHeight> pixels{};
};

// The 16 colours of the CGA (RGBI, colour 6 brown), 0x00RRGGBB.
extern const std::array<std::uint32_t, 16> kCgaColors;

class Video {
 public:
  static constexpr std::uint16_t kSegment = 0xB800;
  static constexpr std::uint32_t kMemoryBytes = 0x4000;  // 16 KiB at B800h
  static constexpr std::uint16_t kOddLinesOffset = 0x2000;
  static constexpr int kBytesPerLine = 80;
  static constexpr int kEgaMode = 0x0E;
  static constexpr std::uint16_t kEgaPlaneBytes = 16000;  // 640x200 / 8
  static constexpr std::uint8_t kVideoInterrupt = 0x10;

  Video(Pc& pc, Adapter adapter);

  Adapter adapter() const { return adapter_; }
  int mode() const { return mode_; }
  // BIOS set mode: modes 3 (2 is shown the same), 4, 5, 6, and 0Eh on EGA. Clears the screen
  // (text: spaces with attribute 07h; graphics: zeros), puts the cursor at the top left with
  // the shape 06h..07h, and loads the mode's colour register (mode 6: colour 15 foreground;
  // modes 4/5: background 0, palette 1). An unknown mode is ignored.
  void setMode(int mode);
  bool graphics() const { return mode_ != 3; }
  // Text columns of the mode: 80, or 40 in the 320x200 modes.
  int columns() const { return (mode_ == 4 || mode_ == 5) ? 40 : 80; }
  int pixelWidth() const { return (mode_ == 4 || mode_ == 5) ? 320 : 640; }

  // The CGA colour-select register (port 3D9h): bits 0..3 background (320x200) or foreground
  // (640x200) colour, bit 4 intensity of the 320x200 palette, bit 5 palette 1 (cyan, magenta,
  // white) instead of palette 0 (green, red, brown).
  void setColorSelect(std::uint8_t v);
  std::uint8_t colorSelect() const;
  // Bit 5 of the mode control register (port 3D8h; int 10h AX=1003h): attribute bit 7 blinks
  // the character (on, as the BIOS sets every mode) or brightens the background (off).
  void setBlinkEnabled(bool on);
  bool blinkEnabled() const;
  // EGA palette register: colour index 0..15 -> the colour shown. In the 200-line modes the
  // EGA shows the 16 CGA colours, so a value is taken as a CGA colour 0..15.
  void setEgaPalette(int index, std::uint8_t color);

  // Pixels of the graphics modes in screen coordinates; outside the screen they read 0 and
  // writes are ignored. The colour is masked to the mode's colour count.
  int pixel(int x, int y) const;
  void setPixel(int x, int y, int color);
  // Offset in B800h of byte `byteInLine` (0..79) of line y in the CGA graphics modes.
  static std::uint16_t cgaOffset(int y, int byteInLine) {
    return static_cast<std::uint16_t>((y & 1) * kOddLinesOffset + (y >> 1) * kBytesPerLine + byteInLine);
  }
  // The four EGA planes (plane p, byte offset = y * 80 + x / 8, bit 7 leftmost).
  std::uint8_t egaPlane(int plane, std::uint16_t offset) const;
  void setEgaPlane(int plane, std::uint16_t offset, std::uint8_t v);

  // Video BIOS services, also reached through int 10h.
  // Cursor in 0-based (column, row) of the screen.
  void setCursor(int column, int row);
  int cursorColumn() const;
  int cursorRow() const;
  // Cursor shape: start and end scan lines; bit 5 of start hides it.
  void setCursorShape(std::uint8_t start, std::uint8_t end);
  std::uint8_t cursorStart() const;
  std::uint8_t cursorEnd() const;
  // Writes `count` copies of `ch` from the cursor on without moving it. Text mode: character and
  // attribute. Graphics modes: the glyph replaces the 8x8 cell, set pixels in `attr`'s colour,
  // clear ones 0; with bit 7 of `attr` set the glyph is XORed onto the cell instead.
  void writeCharAttr(std::uint8_t ch, std::uint8_t attr, int count = 1);
  // As writeCharAttr, keeping the attribute already in each text cell.
  void writeChar(std::uint8_t ch, std::uint8_t color, int count = 1);
  // Character and attribute at the cursor (text mode; in graphics modes the character is read
  // back by matching the cell against the font, attribute 0).
  std::uint16_t readCharAttr() const;
  // Character (low byte) and attribute (high byte) of text cell (column, row), from 0.
  std::uint16_t textCell(int column, int row) const;
  // Teletype: CR, LF, BS and BEL act; other codes are written (graphics: in `color`) and the
  // cursor advances, wrapping at the right and scrolling the screen up at the bottom.
  void teletype(std::uint8_t ch, std::uint8_t color);
  // Scrolls the window (0-based corners, inclusive) up or down by `lines` (0 clears it),
  // filling new lines with `attr` (graphics modes: colour `attr`).
  void scrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t attr);
  void scrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t attr);

  // Renders what video memory shows now (text blink and cursor blink follow virtual time:
  // characters 16 frames on and 16 off, the cursor 8 and 8, at 60 frames a second).
  void render(Frame& frame) const;
  // Changes whenever video memory, the mode, the palette or the cursor change; the blink
  // phase is blinkState's.
  std::uint64_t contentVersion() const;
  // What blinking shows now, in text mode: bit 0 the cursor is drawn, bit 1 blinking
  // characters are in their off half (0 while none is on the screen or blinking is off).
  // Together with contentVersion it tells one picture from another.
  int blinkState() const;
  // The virtual time at which blinkState next changes, or -1 when nothing on the screen blinks.
  Nanos nextBlinkNs() const;

  // The character a graphics cell shows (0-based cell), by matching its 8x8 pixels against the
  // font (the rules are matchCell's, pc/render_text.h); -1 when nothing matches.
  int cellCharacter(int column, int row) const;

 private:
  void interrupt(Regs& r);
  void drawGlyph(int column, int row, std::uint8_t ch, std::uint8_t color);
  void scroll(int lines, int top, int left, int bottom, int right, std::uint8_t attr, bool up);
  void copyCellRow(int fromRow, int toRow, int left, int right);
  void fillCellRow(int row, int left, int right, std::uint8_t attr);
  std::uint8_t& bda(std::uint16_t off) const;
  std::uint8_t* vram() const;
  void renderText(Frame& frame) const;
  void renderCga(Frame& frame) const;
  void renderEga(Frame& frame) const;

  Pc& pc_;
  Adapter adapter_;
  int mode_ = 3;
  std::array<std::uint8_t, 16> egaPalette_{};
  std::vector<std::uint8_t> egaPlanes_;  // 4 x kEgaPlaneBytes
  std::uint64_t egaGeneration_ = 0;
};

}  // namespace pc
