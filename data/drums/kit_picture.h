// The drum machine's static screen, drawn with shapes and text: the drum kit at the places the
// program animates, the empty figure grid, the captions, the figure-number and tempo boxes and
// the two indicators. The result is the 320x200 four-colour screen in CGA memory layout.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace drums {

// 320x200 pixels of colours 0..3, top line first.
class Canvas {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;

  void pixel(int x, int y, int colour);
  int at(int x, int y) const;
  void line(int x1, int y1, int x2, int y2, int colour);
  void rect(int x1, int y1, int x2, int y2, int colour);
  void fillRect(int x1, int y1, int x2, int y2, int colour);
  void fillEllipse(int cx, int cy, int rx, int ry, int colour);
  void ellipse(int cx, int cy, int rx, int ry, int colour);
  // Text in the display's 8x8 font (CP866 bytes), top left at (x, y); set pixels only.
  void text(int x, int y, std::string_view cp866, int colour);

  // Screen memory as the CGA keeps it: even lines from 0000h, odd lines from 2000h, 80 bytes a
  // line, four pixels a byte with the leftmost in the high bits.
  std::vector<std::uint8_t> cgaMemory() const;

 private:
  std::array<std::uint8_t, kWidth * kHeight> pixels_{};
};

void drawKit(Canvas& c);

// The 16,256-byte picture file: a 7-byte header, then screen memory from offset 0.
std::vector<std::uint8_t> makePictureFile();

}  // namespace drums
