/*
 * Every point ends in plotPixel, which changes one bit of screen memory. The pen carries the end
 * of one line to the start of the next, so calls must come in drawing order.
 */
#include "common/ui/plot.h"

#include <cstdlib>

#include "pc/pc.h"

namespace ui {

namespace {
constexpr std::uint16_t kCgaSegment = 0xB800;
}

void plotPixel(pc::Pc& pc, int x, int y, int mode) {
  // Callers keep to the screen; a point off it (an interpolated curve overshooting the bottom)
  // is dropped rather than written into memory beyond the picture.
  if (x < 0 || x > 639 || y < 0 || y > 199) return;
  // Column 10 at height 198 is row 1: offset 2001h, mask 20h.
  std::uint8_t& byte = pc.mem.at(kCgaSegment, cgaOffset(x, y));
  const std::uint8_t mask = cgaMask(x);
  if (mode == kPlotSet)
    byte = static_cast<std::uint8_t>(byte | mask);
  else if (mode == kPlotClear)
    byte = static_cast<std::uint8_t>(byte & ~mask);
  else
    byte = static_cast<std::uint8_t>(byte ^ mask);
}

void moveAndPlot(pc::Pc& pc, Pen& pen, int x, int y, int mode) {
  pen.x = x;
  pen.y = y;
  plotPixel(pc, x, y, mode);
}

void drawLineTo(pc::Pc& pc, Pen& pen, int x, int y, int mode) {
  int dx = x - pen.x;
  int dy = y - pen.y;
  const int sx = dx < 0 ? -1 : 1;
  const int sy = dy < 0 ? -1 : 1;
  dx = std::abs(dx);
  dy = std::abs(dy);
  // Steps go along the longer axis, and e collects the shorter one from a half step so that it
  // rounds. From (0, 0) to (4, 2) this plots (1, 1), (2, 1), (3, 2), then the end.
  if (dx < dy) {
    int e = dy / 2;
    for (int i = 0; i < dy - 1; ++i) {
      e += dx;
      if (e >= dy) {
        e -= dy;
        pen.x += sx;
      }
      pen.y += sy;
      plotPixel(pc, pen.x, pen.y, mode);
    }
  } else {
    int e = dx / 2;
    // One step is left out because the end is plotted below; plotting it twice would undo it in
    // invert mode.
    for (int i = 0; i < dx - 1; ++i) {
      e += dy;
      if (e >= dx) {
        e -= dx;
        pen.y += sy;
      }
      pen.x += sx;
      plotPixel(pc, pen.x, pen.y, mode);
    }
  }
  pen.x = x;
  pen.y = y;
  plotPixel(pc, x, y, mode);
}

void moveAndPlotClamped(pc::Pc& pc, Pen& pen, int x, int y, int mode) {
  moveAndPlot(pc, pen, x, y > 199 ? 199 : y, mode);
}

void drawLineToClamped(pc::Pc& pc, Pen& pen, int x, int y, int mode) {
  drawLineTo(pc, pen, x, y > 199 ? 199 : y, mode);
}

}  // namespace ui
