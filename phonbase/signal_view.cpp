// The editor's view: the page as a polyline (or page 0 as bars in the panorama) inside the
// viewport (51, 8)-(564, 199), the cursor line in XOR, the numbers left of the frame, the
// pointer list right of it, and the cursor keys.
#include <string>

#include "common/ui/number_input.h"
#include "common/ui/text.h"
#include "pc/cp866.h"
#include "pc/libraries/graph.h"
#include "pc/pc.h"
#include "phonbase/phonbase.h"
#include "phonbase/signal_editor.h"

namespace phonbase {

using pc::operator""_cp866;

namespace {

constexpr int kViewLeft = 51, kViewTop = 8, kViewRight = 564, kViewBottom = 199;
constexpr int kFrameRight = 513, kFrameBottom = 191;
constexpr int kBaseY = 96;
constexpr int kCursorTop = 1, kCursorBottom = 190;
// The grid's requested colour. The two-colour screen keeps only bit 0 of a colour, and 14
// would vanish there: it is drawn in colour 1 on that screen, in 14 where 16 colours exist.
constexpr int kGridColour = 14;

std::uint16_t pageStart(std::uint16_t cursor) { return cursor & 0xFE00; }
std::uint16_t pageEnd(std::uint16_t cursor) { return cursor | 0x01FF; }
int cursorX(std::uint16_t cursor) { return cursor % kPageSamples + 1; }

// s * 256 / 340 truncated towards zero: -96..95, drawn upwards from the base line.
int height(std::int8_t s) { return s * 256 / 340; }

void writeNumber(Phonbase& p, int column, int row, long value, int width) {
  writeAt(p, column, row, ui::rightAligned(value, width));
}

void drawCursorLine(Phonbase& p) {
  p.graph.setWriteMode(pc::graph::XORPut);
  const int x = cursorX(p.Cursor);
  p.graph.line(x, kCursorTop, x, kCursorBottom);
}

void writeNumbers(Phonbase& p) {
  writeNumber(p, 1, 13, p.Cursor, 5);
  writeNumber(p, 1, 15, p.WorkBuffer.s8(p.Cursor), 6);
  writeNumber(p, 2, 24, p.Cursor / kPageSamples, 3);
}

// The cursor line moves: the old one is drawn again (XOR removes it), then the new one.
void moveCursorTo(SignalEditor& e, std::uint16_t cursor) {
  drawCursorLine(e.p);
  e.p.Cursor = cursor;
  drawCursorLine(e.p);
  writeNumbers(e.p);
}

// In the panorama the cursor is the position 0..511 within page 0: the keys that would take it
// to another page stop at 511.
std::uint16_t keptInPanorama(const SignalEditor& e, unsigned cursor) {
  if (e.panorama && cursor >= kPanoramaPoints) return kPanoramaPoints - 1;
  return static_cast<std::uint16_t>(cursor);
}

// "*": 4 blanks where the page number stands, a number typed there; pages 0..126 are taken,
// anything else (127 or more, a negative number, no number) leaves the cursor where it was.
void choosePage(SignalEditor& e) {
  writeAt(e.p, 2, 24, "    ");
  e.p.crt.gotoXY(2, 24);
  long page = -1;
  if (ui::readInteger(e.p.crt, page, 4) && page >= 0 && page < 127)
    e.p.Cursor = keptInPanorama(e, static_cast<unsigned>(page) * kPageSamples);
  drawView(e);
}

void insertPointer(SignalEditor& e) {
  Phonbase& p = e.p;
  if (p.PointerCount < kPointerCount) ++p.PointerCount;  // when full, pointer 64 is overwritten
  p.Pointers[p.PointerCount] = e.panorama ? static_cast<std::uint16_t>(512 + 128 * p.Cursor) : p.Cursor;
  drawPointerList(e);
}

}  // namespace

void drawView(SignalEditor& e) {
  Phonbase& p = e.p;
  pc::Graph& g = p.graph;
  const int colour = g.getMaxColor();
  g.setWriteMode(pc::graph::CopyPut);
  g.setColor(colour);
  g.clearViewPort();
  g.rectangle(0, 0, kFrameRight, kFrameBottom);

  const int grid = colour >= kGridColour ? kGridColour : 1;
  for (int r = 1; r <= 9; ++r)
    for (int j = 0; j <= 51; ++j) g.putPixel(10 * j + 1, 19 * r + 1, grid);
  for (int c = 1; c <= 9; ++c)
    for (int j = 0; j <= 38; ++j) g.putPixel(51 * c + 1, 5 * j + 1, grid);

  const std::uint16_t start = pageStart(p.Cursor);
  for (int j = 0; j < kPageSamples; ++j) {
    const int x = j + 1;
    const int y = kBaseY - height(p.WorkBuffer.s8(static_cast<std::uint16_t>(start + j)));
    if (e.panorama)
      g.line(x, kBaseY, x, y);
    else if (j == 0)
      g.moveTo(x, y);
    else
      g.lineTo(x, y);
  }
  g.line(0, kBaseY, kFrameRight, kBaseY);
  // Lines drawn from here on stay in XOR mode: the cursor line goes as it came.
  drawCursorLine(p);
  writeNumbers(p);
}

void writeLabels(SignalEditor& e) {
  writeAt(e.p, 3, 12, "X");
  writeAt(e.p, 3, 14, "Y");
  writeAt(e.p, 1, 23, " Стр."_cp866);
  writeAt(e.p, 1, 3, speech::shownName(e.p.PhonemeNames, e.p.CurrentPhoneme));
}

void drawPointerList(SignalEditor& e) {
  Phonbase& p = e.p;
  writeAt(p, 72, 11, "Указатели"_cp866);
  for (int row = 0; row < 3; ++row) {
    const int n = p.PointerCount - 2 + row;
    const std::string text =
        n <= 0 ? std::string(8, ' ')
               : ui::rightAligned(n, 2) + ":" + ui::rightAligned(p.Pointers[static_cast<std::size_t>(n)], 5);
    writeAt(p, 72, 12 + row, text);
  }
}

int viewKeys(SignalEditor& e) {
  Phonbase& p = e.p;
  for (;;) {
    const int code = readKeyCode(p);
    const std::uint16_t c = p.Cursor;
    const unsigned inPage = c % kPageSamples;
    const auto step = static_cast<unsigned>(e.step);
    switch (code) {
      case key::kLeft: moveCursorTo(e, inPage >= step ? static_cast<std::uint16_t>(c - step) : pageStart(c)); break;
      case key::kRight:
        moveCursorTo(e, inPage + step < kPageSamples ? static_cast<std::uint16_t>(c + step) : pageEnd(c));
        break;
      case key::kHome: moveCursorTo(e, pageStart(c)); break;
      case key::kEnd: moveCursorTo(e, pageEnd(c)); break;
      case key::kPgUp:
        p.Cursor = c >= kPageSamples ? static_cast<std::uint16_t>(c - kPageSamples) : 0;
        drawView(e);
        break;
      case key::kPgDn:
        if (c < 0xFE00) p.Cursor = keptInPanorama(e, c + kPageSamples);
        drawView(e);
        break;
      case key::kStar: choosePage(e); break;
      case key::kMinus: e.step = e.step == 20 ? 1 : 20; break;
      case key::kIns: insertPointer(e); break;
      default: return code;
    }
  }
}

}  // namespace phonbase
