// wavelab's use of the screen and keyboard libraries: text at cells of the 80x25 grid drawn on
// the graphics screen, line input, raw key reads, and the few graphics operations in screen
// coordinates (x 0..639 from the left, y 0..199 from the top).
#pragma once

#include <cstdint>
#include <string_view>

#include "wavelab/wavelab.h"

namespace wavelab {

void gotoCell(Wavelab& w, int column, int row);
// One raw character: an extended key gives 0 first, its scan code on the next read.
std::uint8_t readKeyChar(Wavelab& w);
bool keyWaiting(Wavelab& w);

void graphClear(Wavelab& w);
void graphRectangle(Wavelab& w, int x1, int y1, int x2, int y2);
void graphPixel(Wavelab& w, int x, int y);
void graphLine(Wavelab& w, int x1, int y1, int x2, int y2);

}  // namespace wavelab
