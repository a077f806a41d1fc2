// The CGA (or EGA) display adapter: video memory at B800h, the mode it is programmed for, its
// colour registers, and rendering of video memory to RGB frames for the front ends. The video
// BIOS (pc/bios/video_bios.h) sets modes and writes text through it.
//
// Modes: 3 (80x25 colour text, two bytes a cell: character then attribute, bit 7 blink),
// 4 and 5 (320x200 four colours, two bits a pixel), 6 (640x200 two colours, one bit a pixel)
// and, on an EGA adapter only, 0Eh (640x200 16 colours in four bit planes, kept here).
// CGA graphics memory: even lines from B800:0000, odd lines from B800:2000, 80 bytes a line,
// leftmost pixel in the high bits of a byte.
//
// The BIOS keeps its state where the PC keeps it, in the BIOS data area at 0040h: mode at
// 49h, columns at 4Ah, cursor column/row at 50h/51h, cursor shape at 60h/61h, the mode control
// and colour registers' copies at 65h/66h. The adapter's cursor and colour registers are read
// from those copies, which is all that ever sets them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/types.h"

namespace pc {

class Machine;
class Memory;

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
  static constexpr int kRows = 25;
  // BIOS data area offsets (segment 0040h) of the display's state.
  static constexpr std::uint16_t kBdaMode = 0x49;
  static constexpr std::uint16_t kBdaColumns = 0x4A;
  static constexpr std::uint16_t kBdaPageSize = 0x4C;
  static constexpr std::uint16_t kBdaPageStart = 0x4E;
  static constexpr std::uint16_t kBdaCursorColumn = 0x50;
  static constexpr std::uint16_t kBdaCursorRow = 0x51;
  static constexpr std::uint16_t kBdaCursorEnd = 0x60;
  static constexpr std::uint16_t kBdaCursorStart = 0x61;
  static constexpr std::uint16_t kBdaActivePage = 0x62;
  static constexpr std::uint16_t kBdaCrtcPort = 0x63;
  static constexpr std::uint16_t kBdaModeControl = 0x65;
  static constexpr std::uint16_t kBdaColorSelect = 0x66;

  Video(Memory& mem, const Machine& machine, Adapter adapter);

  Adapter adapter() const { return adapter_; }
  int mode() const { return mode_; }
  // Programs the adapter for mode 3, 4, 5, 6, or 0Eh on EGA, and clears video memory when asked
  // (text: spaces with attribute 07h; graphics: zeros); loads the mode's mode control and colour
  // registers (mode 6: colour 15 foreground; modes 4/5: background 0, palette 1) and the 16
  // EGA palette entries. False, and nothing changes, for a mode the adapter does not have.
  bool programMode(int mode, bool clearMemory);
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

  // The cursor the adapter shows: 0-based (column, row) of the screen and its shape (start and
  // end scan lines; bit 5 of start hides it), as the video BIOS set them.
  int cursorColumn() const;
  int cursorRow() const;
  std::uint8_t cursorStart() const;
  std::uint8_t cursorEnd() const;
  // Character (low byte) and attribute (high byte) of text cell (column, row), from 0.
  std::uint16_t textCell(int column, int row) const;
  // Video memory at B800h, kMemoryBytes long.
  std::uint8_t* vram() const;
  // A BIOS data area byte (segment 0040h).
  std::uint8_t& bda(std::uint16_t off) const;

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
  // font (the rules are matchCell's, pc/display/render_text.h); -1 when nothing matches.
  int cellCharacter(int column, int row) const;

 private:
  void renderText(Frame& frame) const;
  void renderCga(Frame& frame) const;
  void renderEga(Frame& frame) const;

  Memory& mem_;
  const Machine& machine_;
  Adapter adapter_;
  int mode_ = 3;
  std::array<std::uint8_t, 16> egaPalette_{};
  std::vector<std::uint8_t> egaPlanes_;  // 4 x kEgaPlaneBytes
  std::uint64_t egaGeneration_ = 0;
};

}  // namespace pc
