/*
 * Passes text, key and drawing requests to the crt and graph objects held in Wavelab and keeps no
 * state of its own; menus are cut from the shared text table before being handed on.
 */
#include "wavelab/screen.h"

#include "common/ui/keys.h"
#include "common/ui/text.h"
#include "pc/libraries/crt.h"
#include "pc/libraries/graph.h"
#include "wavelab/menu_texts.h"

namespace wavelab {

void writeAt(Wavelab& w, int column, int row, std::string_view text) {
  w.crt->gotoXY(column, row);
  w.crt->write(text);
}

void gotoCell(Wavelab& w, int column, int row) { w.crt->gotoXY(column, row); }

// Text is drawn on the graphics screen, so clearing the device removes it too.
void clearScreen(Wavelab& w) { w.graph->clearDevice(); }

std::uint8_t readKeyChar(Wavelab& w) { return w.crt->readKey(); }

bool keyWaiting(Wavelab& w) { return w.crt->keyPressed(); }

std::string readLine(Wavelab& w, std::size_t maxLen) { return w.crt->readLine(static_cast<int>(maxLen)); }

int menuSelect(Wavelab& w, int s, int x, int y, int f, int n, int e) {
  auto readKey = [&w] { return ui::readCharOrScan(*w.crt); };
  // Item numbers index the table directly: f = 18 and n = 4 show items 18 to 21. The span is
  // unchecked, so f + n must not exceed 34.
  const std::span<const std::string> items(MenuTexts.data() + f, static_cast<std::size_t>(n));
  return ui::menuSelect(*w.crt, items, s, x, y, e, readKey);
}

void showStatus(Wavelab& w, std::string_view text) { ui::showStatus(*w.crt, text); }

void graphClear(Wavelab& w) { w.graph->clearDevice(); }
void graphRectangle(Wavelab& w, int x1, int y1, int x2, int y2) { w.graph->rectangle(x1, y1, x2, y2); }
void graphPixel(Wavelab& w, int x, int y) { w.graph->putPixel(x, y, 1); }
void graphLine(Wavelab& w, int x1, int y1, int x2, int y2) { w.graph->line(x1, y1, x2, y2); }

}  // namespace wavelab
