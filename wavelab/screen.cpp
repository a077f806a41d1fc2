#include "wavelab/screen.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/ui/number.h"
#include "common/ui/text.h"
#include "pc/crt.h"
#include "pc/graph.h"
#include "wavelab/menu_texts.h"

namespace wavelab {

void writeAt(Wavelab& w, int column, int row, std::string_view text) {
  w.crt->gotoXY(column, row);
  w.crt->write(text);
}

void gotoCell(Wavelab& w, int column, int row) { w.crt->gotoXY(column, row); }

void clearScreen(Wavelab& w) { w.graph->clearDevice(); }

std::uint8_t readKeyChar(Wavelab& w) { return w.crt->readKey(); }

bool keyWaiting(Wavelab& w) { return w.crt->keyPressed(); }

std::string readLine(Wavelab& w, std::size_t maxLen) { return w.crt->readLine(static_cast<int>(maxLen)); }

// Numbers are typed on the current text position; anything that is not a whole number (or an
// empty line) is reported to the caller, which refuses it as it refuses a number out of range.
bool readInteger(Wavelab& w, long& value, std::size_t maxLen) { return ui::parseInteger(readLine(w, maxLen), value); }

namespace {
std::string_view trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string_view(s).substr(first, last - first + 1);
}
}  // namespace

bool readReal(Wavelab& w, double& value) {
  const std::string line = readLine(w, 20);
  const std::string text(trimmed(line));
  // A decimal number with an optional exponent, as typed; no "inf", "nan" or hexadecimal forms,
  // which the range tests of the callers could not refuse.
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(value);
}

int menuSelect(Wavelab& w, int s, int x, int y, int f, int n, int e) {
  // The wavelab reader: a raw character; after the zero of an extended key its scan code, when
  // one is waiting.
  auto readKey = [&w]() {
    ui::MenuKey key;
    key.code = w.crt->readKey();
    if (key.code == 0) {
      key.extended = true;
      key.code = w.crt->keyPressed() ? w.crt->readKey() : 0;
    }
    return key;
  };
  const std::span<const std::string> items(MenuTexts.data() + f, static_cast<std::size_t>(n));
  return ui::menuSelect(*w.crt, items, s, x, y, e, readKey);
}

void showStatus(Wavelab& w, std::string_view text) { ui::showStatus(*w.crt, text); }

void graphClear(Wavelab& w) { w.graph->clearDevice(); }
void graphRectangle(Wavelab& w, int x1, int y1, int x2, int y2) { w.graph->rectangle(x1, y1, x2, y2); }
void graphPixel(Wavelab& w, int x, int y) { w.graph->putPixel(x, y, 1); }
void graphLine(Wavelab& w, int x1, int y1, int x2, int y2) { w.graph->line(x1, y1, x2, y2); }

}  // namespace wavelab
