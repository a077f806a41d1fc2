// Direct plotting into CGA screen memory (640x200, one bit per pixel), bypassing the graphics
// library so that a curve drawn twice in invert mode vanishes without a screen clear.
//
// Plot coordinates: column x 0..639 from the left, height y 0..199 from the bottom; height y is
// screen row 199 - y. Row r lies at B800:(2000h * (r mod 2) + 80 * (r div 2)), the leftmost pixel
// of a byte in bit 7. Callers keep x and y on the screen; a point off it is dropped, never written elsewhere.
#pragma once

#include <cstdint>

namespace pc {
class Pc;
}

namespace ui {

// 0 clears, 1 sets, any other value inverts.
inline constexpr int kPlotClear = 0;
inline constexpr int kPlotSet = 1;
inline constexpr int kPlotInvert = 2;

// The pen of the line drawing; one per program (it is part of the program's state).
struct Pen {
  int x = 0;
  int y = 0;
};

// Byte offset in B800h of plot height y (screen row 199 - y) at column x.
constexpr std::uint16_t cgaOffset(int x, int y) {
  const int row = 199 - y;
  return static_cast<std::uint16_t>(0x2000 * (row % 2) + 80 * (row / 2) + x / 8);
}
constexpr std::uint8_t cgaMask(int x) { return static_cast<std::uint8_t>(0x80 >> (x % 8)); }

void plotPixel(pc::Pc& pc, int x, int y, int mode);
// Pen := (x, y), then plot it.
void moveAndPlot(pc::Pc& pc, Pen& pen, int x, int y, int mode);
// An integer line from the pen to (x, y) that never plots its start point, so a polyline
// started with moveAndPlot plots each vertex once and inverts away exactly; the pen ends there.
void drawLineTo(pc::Pc& pc, Pen& pen, int x, int y, int mode);
// As above with any height above 199 replaced by 199 (curves that may run off the top).
void moveAndPlotClamped(pc::Pc& pc, Pen& pen, int x, int y, int mode);
void drawLineToClamped(pc::Pc& pc, Pen& pen, int x, int y, int mode);

}  // namespace ui
