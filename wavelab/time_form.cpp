// The time form: 512 samples of the current array as a curve drawn in invert mode, the cursor
// line, readouts, page number, scale, pointers and the keys of the view.
#include <algorithm>

#include "common/ui/number_input.h"
#include "common/ui/plot.h"
#include "common/ui/text.h"
#include "pc/cp866.h"
#include "wavelab/screen.h"
#include "wavelab/wavelab.h"

namespace wavelab {

using pc::operator""_cp866;

namespace {

// Column k of the window (1..512) is plotted at x = 50 + k.
constexpr int kPlotLeft = 50;
constexpr int kColumns = 512;
constexpr int kTopHeight = 191;  // the frame's top edge in plot heights

// Column k is 1-based and the array 0-based, hence the - 1: with WindowStart 512, column 1 reads
// sample 512 and column 512 reads sample 1023.
std::int16_t windowSample(const Wavelab& w, int k) {
  const int index = w.WindowStart + k - 1;
  // The ranges of the view keep the window inside the array; this test only guards it.
  if (index < 0 || index >= kArraySamples) return 0;
  return w.CurrentArray->get(static_cast<std::uint32_t>(index));
}

void writeNumber(Wavelab& w, int column, int row, long value, int width) {
  writeAt(w, column, row, ui::rightAligned(value, width));
}

// The view's answers to '*' and F9 are used only when they are in range: beyond page 48 the
// window would leave the array, beyond pointer 64 the table. A refused answer gets a message
// and the pause of an error; the view stays as it was.
void refuse(Wavelab& w, std::string_view message) {
  showStatus(w, message);
  pauseUnits(w, 300);
  showStatus(w, "");
}

void readPageNumber(Wavelab& w) {
  long page = 0;
  // Typed into the page-number field at (2, 24): three digits fit before the frame.
  if (ui::readInteger(*w.crt, page, 3) && page >= 1 && page <= kPageCount) {
    w.PageNumber = static_cast<std::int16_t>(page);
    // Page 1 starts at sample 0 and page 48 at 47 * 512 = 24064, whose last column is the last
    // sample, 24575.
    w.WindowStart = static_cast<std::int16_t>((w.PageNumber - 1) * kPageSamples);
  } else {
    refuse(w, "Недопустимый номер страницы !"_cp866);
  }
}

// Each F1 doubles the width of the heights already on display; the samples are not read again
// until the zoom ends. The key that ends it stays in CommandCode, so Esc here also closes the time
// form, while other keys go back to the view, which reads a new one.
void zoom(Wavelab& w) {
  // The first press magnifies from the cursor column. After it the stretched part begins at column
  // 1, so later presses stretch from there.
  int start = w.CursorColumn;
  std::int16_t factor = 1;  // a 16-bit integer: from the 15th press it wraps to -32768, then 0
  while (w.CommandCode == code::kF1) {
    // The erase must come before the stretch: it redraws DisplayHeights in invert mode and removes
    // the curve only while they still hold what is on the screen.
    eraseCurve(w);
    stretchHeights(w, start);
    drawHeights(w, w.DisplayHeights, w.Baseline);
    start = 1;
    factor = static_cast<std::int16_t>(factor * 2);
    showStatus(w, " Лупа "_cp866.str() + std::string(1, '\x1D') + ui::rightAligned(factor, 3));
    w.CommandCode = readCommandCode(w);
    if (w.CommandCode == 'A') {
      drawBars(w);
      w.CommandCode = readCommandCode(w);
    }
  }
  // The stretched curve goes first, then the heights are rebuilt from the samples, which brings
  // back the unzoomed window.
  eraseCurve(w);
  computeHeights(w);
  showStatus(w, "");
}

// The F-key codes 59..68 take in the character codes of '=' (61), '?' (63) and 'A' (65), so this
// test cannot tell such a character from its function key.
bool endsView(std::uint16_t c) {
  return c == code::kIns || c == code::kEsc || c == code::kBlank || (c >= code::kF1 && c <= code::kF10) ||
         (c >= 'b' && c <= 'z');
}

}  // namespace

// Stretches DisplayHeights twice from column a: the odd columns keep the heights, the even ones
// are interpolated, (7(t[i] + t[i+1]) - (t[i-1] + t[i+2])) / 12 in 16-bit integers.
void stretchHeights(Wavelab& w, int a) {
  std::array<std::int16_t, 258> t{};  // t[1..256]; beyond the window's end they stay 0
  // Either way a + n - 1 is at most 511, so the copy stays inside DisplayHeights for any cursor
  // column.
  const int n = a <= 256 ? 256 : kColumns - a;
  for (int i = 1; i <= n; ++i) t[static_cast<std::size_t>(i)] = w.DisplayHeights[static_cast<std::size_t>(a + i - 1)];
  auto T = [&](int i) -> int { return t[static_cast<std::size_t>(i)]; };
  std::array<std::int16_t, 513> b{};
  // Height i lands in column 2i - 1: t[1] stays in column 1 and t[256] goes to column 511.
  for (int i = 1; i <= 256; ++i) b[static_cast<std::size_t>(2 * i - 1)] = t[static_cast<std::size_t>(i)];
  // There is no height before t[1] to weigh in, so the first gap takes the plain mean; column 510
  // does the same at the other end.
  b[2] = static_cast<std::int16_t>((T(1) + T(2)) / 2);
  for (int i = 2; i <= 254; ++i) {
    // The weights add up to 120, so a flat curve keeps its height. Around a peak the result can
    // pass its neighbours: 0, 12, 12, 0 gives 1680 / 120 = 14.
    const auto sum = static_cast<std::int16_t>(70 * T(i) + 70 * T(i + 1) - 10 * T(i - 1) - 10 * T(i + 2));
    b[static_cast<std::size_t>(2 * i)] = static_cast<std::int16_t>(sum / 120);
  }
  b[510] = static_cast<std::int16_t>((T(255) + T(256)) / 2);
  b[512] = t[256];
  w.DisplayHeights = b;
}

bool stretchMarked(const Wavelab& w) { return w.PointerCount == 2 && w.Pointers[1] <= w.Pointers[2]; }

void drawFrame(Wavelab& w) {
  graphClear(w);
  // The sides at x = 50 and x = 563 leave x = 51..562 between them, one pixel for each of the 512
  // columns.
  graphRectangle(w, 50, 8, 563, 199);
  for (int i = 1; i <= 9; ++i)
    for (int j = 0; j <= 51; ++j) graphPixel(w, 52 + 10 * j, 9 + 19 * i);
  for (int i = 1; i <= 9; ++i)
    for (int j = 0; j <= 38; ++j) graphPixel(w, 52 + 51 * i, 9 + 5 * j);
  writeAt(w, 3, 12, "X");
  writeAt(w, 3, 14, "Y");
}

void showPageNumber(Wavelab& w, int p) {
  writeAt(w, 2, 24, ui::rightAligned(p, 3) + std::string(1, w.ArrowMark));
  gotoCell(w, 2, 24);
}

void showPageLabel(Wavelab& w, int p) {
  writeAt(w, 1, 23, " Стр."_cp866);
  for (int y = 170; y <= 198; ++y) graphLine(w, 0, y, 43, y);  // 29 lines
  showPageNumber(w, p);
}

// Computes the heights and also draws them in invert mode, so an earlier curve must be erased
// before the call or it stays on the screen.
void computeHeights(Wavelab& w) {
  // At scale 1 the sample 32767 gives 32767 / 350 = 93, which fits above baseline 95. The scale
  // must stay within 1..350, as a larger one would make the divisor 0.
  const int divisor = 350 / w.VerticalScale;  // 350, 175, 87, ... 1 for scales 1..256
  for (int k = 1; k <= kColumns; ++k) {
    int h = windowSample(w, k) / divisor;
    // Keeps h + Baseline within 0..191. With baseline 95 and scale 2, sample 32767 gives 187,
    // which is cut to 96.
    if (h + w.Baseline > kTopHeight) h = kTopHeight - w.Baseline;
    if (h + w.Baseline < 0) h = -w.Baseline;
    w.DisplayHeights[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(h);
  }
  drawHeights(w, w.DisplayHeights, w.Baseline);
}

// Invert mode makes drawing its own undo: a second call with the same heights and baseline
// restores the pixels beneath, grid dots included.
void drawHeights(Wavelab& w, const std::array<std::int16_t, 513>& heights, int baseline) {
  ui::moveAndPlotClamped(w.pc, w.Pen, kPlotLeft + 1, heights[1] + baseline, ui::kPlotInvert);
  for (int x = kPlotLeft + 2; x <= kPlotLeft + kColumns; ++x)
    ui::drawLineToClamped(w.pc, w.Pen, x, heights[static_cast<std::size_t>(x - kPlotLeft)] + baseline, ui::kPlotInvert);
}

// Call this before DisplayHeights or Baseline changes; afterwards it would draw a second curve
// instead of removing the first.
void eraseCurve(Wavelab& w) { drawHeights(w, w.DisplayHeights, w.Baseline); }

// Inverted like the curve, so calls come in pairs: one shows the line at column k, the next with
// the same k removes it.
void drawCursorLine(Wavelab& w, int k) {
  ui::moveAndPlot(w.pc, w.Pen, kPlotLeft + k, 1, ui::kPlotInvert);
  ui::drawLineTo(w.pc, w.Pen, kPlotLeft + k, kTopHeight, ui::kPlotInvert);
}

void showReadouts(Wavelab& w, int k) {
  writeNumber(w, 1, 13, w.WindowStart + k - 1, 5);
  // The divisor is fixed at 350, so the Y readout does not follow the vertical scale: a sample of
  // 7000 reads 20 at each scale.
  writeNumber(w, 1, 15, windowSample(w, k) / 350, 5);
}

// The dots are set, not inverted, and belong on the screen before the curve. A dot set on top of a
// drawn curve would be switched off when that curve is erased.
void drawBaselineDots(Wavelab& w, int b) {
  for (int x = 51; x <= 559; x += 4) ui::plotPixel(w.pc, x, b, ui::kPlotSet);
}

void drawBars(Wavelab& w) {
  for (int x = kPlotLeft + 1; x <= kPlotLeft + kColumns; ++x) {
    ui::moveAndPlot(w.pc, w.Pen, x, w.Baseline, ui::kPlotSet);
    ui::drawLineToClamped(w.pc, w.Pen, x, w.Baseline + w.DisplayHeights[static_cast<std::size_t>(x - kPlotLeft)],
                          ui::kPlotSet);
  }
}

void showScale(Wavelab& w) {
  showStatus(w, "Шкала "_cp866.str() + std::string(1, '\x12') + "/" + ui::rightAligned(w.VerticalScale, 3) + " ");
}

void showPointers(Wavelab& w) {
  writeAt(w, 72, 11, "Указатели"_cp866);
  for (int j = 1; j <= 3; ++j) {
    // Shows the last three pointers: a count of 5 lists 3, 4 and 5, while a count of 1 gives k =
    // -1, 0, 1 and leaves two lines blank.
    const int k = w.PointerCount - 3 + j;
    if (k < 1)
      writeAt(w, 72, 11 + j, "        ");
    else
      writeAt(w, 72, 11 + j,
              ui::rightAligned(k, 2) + ":" + ui::rightAligned(w.Pointers[static_cast<std::size_t>(k)], 5));
  }
}

void imageMenu(Wavelab& w) {
  writeAt(w, 1, 16, "Сохр. "_cp866);
  writeAt(w, 1, 17, "изобр."_cp866);
  writeAt(w, 1, 18, "экрана"_cp866);
  const std::uint8_t c = readKeyChar(w);
  if (c == 'S' || c == 's')
    w.SavedHeights = w.DisplayHeights;
  else if (c == 'R' || c == 'r')
    drawHeights(w, w.SavedHeights, w.Baseline);  // a second R removes the overlay again
}

// Handles movement, paging and scale itself and returns on a key that endsView accepts. The cursor
// column is passed by reference, so its moves outlast the call. The cursor line is drawn on entry
// and removed on exit, which keeps it off the screen while the caller acts on the key.
void viewLoop(Wavelab& w, std::int16_t& c, int /*baseline*/) {
  w.CursorStep = 20;
  drawCursorLine(w, c);
  showReadouts(w, c);
  do {
    w.CommandCode = readCommandCode(w);
    switch (w.CommandCode) {
      case code::kStar:
        w.ArrowMark = ' ';
        showPageLabel(w, w.PageNumber);
        writeAt(w, 2, 24, "    ");
        gotoCell(w, 2, 24);
        eraseCurve(w);
        readPageNumber(w);
        showPageLabel(w, w.PageNumber);
        computeHeights(w);
        break;
      case code::kPgUp:
      case code::kPgDn:
        w.ArrowMark = ' ';
        if (w.CommandCode == code::kPgUp && w.WindowStart >= 512) {
          w.PageNumber = static_cast<std::int16_t>(w.PageNumber - 1);
          w.WindowStart = static_cast<std::int16_t>(w.WindowStart - 512);
        } else if (w.CommandCode == code::kPgDn && w.WindowStart <= 23552) {
          // A start of at most 23552 can move on by 512 and still reach no further than 24064,
          // where the window ends with the array.
          w.PageNumber = static_cast<std::int16_t>(w.PageNumber + 1);
          w.WindowStart = static_cast<std::int16_t>(w.WindowStart + 512);
        }
        eraseCurve(w);
        computeHeights(w);
        showPageNumber(w, w.PageNumber);
        break;
      case code::kLeft:
      case code::kRight: {
        const bool left = w.CommandCode == code::kLeft;
        // Only a cursor already at the edge scrolls the window, by 64 samples; elsewhere the key
        // just moves the cursor, which stops at the edge.
        if (c == (left ? 1 : kColumns)) {
          eraseCurve(w);
          if (left && w.WindowStart > 63) w.WindowStart = static_cast<std::int16_t>(w.WindowStart - 64);
          if (!left && w.WindowStart <= 24000) w.WindowStart = static_cast<std::int16_t>(w.WindowStart + 64);
          computeHeights(w);
          // Scrolling can leave the window between page boundaries; the page shown is the one
          // holding its first sample, so start 960 gives 960 / 512 + 1 = 2.
          w.PageNumber = static_cast<std::int16_t>(w.WindowStart / 512 + 1);
          w.ArrowMark = left ? '\x1A' : '\x1B';
          showPageNumber(w, w.PageNumber);
        }
        drawCursorLine(w, c);
        c = static_cast<std::int16_t>(left ? std::max(1, c - w.CursorStep) : std::min(kColumns, c + w.CursorStep));
        drawCursorLine(w, c);
        break;
      }
      case code::kMinus: w.CursorStep = w.CursorStep == 20 ? 1 : 20; break;
      case code::kUp:
      case code::kDown:
        eraseCurve(w);
        // The limit lets 128 double to 256 and stops there, where the divisor 350 / 256 has come
        // down to 1.
        if (w.CommandCode == code::kUp && w.VerticalScale < 255)
          w.VerticalScale = static_cast<std::int16_t>(w.VerticalScale * 2);
        if (w.CommandCode == code::kDown && w.VerticalScale > 1)
          w.VerticalScale = static_cast<std::int16_t>(w.VerticalScale / 2);
        computeHeights(w);
        showScale(w);
        break;
      case 'A':  // also F7: the bars stay until the screen is rebuilt
        drawBars(w);
        // The loop condition tests this second key, not 'A'. It can end the view, but the switch
        // does not act on it.
        w.CommandCode = readCommandCode(w);
        break;
      default: break;
    }
    showReadouts(w, c);
  } while (!endsView(w.CommandCode));
  drawCursorLine(w, c);
}

// Alternates between the view and the action for the key that ended it, until Esc. Actions that
// change samples, baseline or scale erase the old curve and call computeHeights, as the view
// itself does not redraw on entry.
void timeFormLoop(Wavelab& w) {
  w.ArrayMenuChoice = 1;
  drawBaselineDots(w, w.Baseline);
  writeAt(w, 73, 24, "Массив  "_cp866);
  writeAt(w, 80, 24, w.CurrentArray == &w.ArrayX ? "X" : "Y");
  computeHeights(w);
  do {
    viewLoop(w, w.CursorColumn, w.Baseline);
    switch (w.CommandCode) {
      case code::kF1: zoom(w); break;
      case code::kIns:
        if (w.PointerCount < kPointerCount) ++w.PointerCount;  // with 64 set, the last is replaced
        // A pointer holds a 0-based sample index, not a column, so it stays valid when the window
        // moves.
        w.Pointers[static_cast<std::size_t>(w.PointerCount)] =
            static_cast<std::int16_t>(w.WindowStart + w.CursorColumn - 1);
        showPointers(w);
        break;
      case code::kF9: {
        showStatus(w, "Указатель #:"_cp866);
        long n = 0;
        if (ui::readInteger(*w.crt, n) && n >= 1 && n <= kPointerCount)
          w.PointerCount = static_cast<std::int16_t>(n - 1);  // the next Ins sets pointer n
        else
          refuse(w, "Недопустимый номер указателя !"_cp866);
        showPointers(w);
        showStatus(w, "");
        break;
      }
      case code::kF4:
        if (stretchMarked(w)) {
          rangeOperation(w);
          eraseCurve(w);
          computeHeights(w);
          // The marks are used up, so another F4 needs two new pointers; 'm' below leaves the
          // count alone.
          w.PointerCount = 0;
          showPointers(w);
        }
        break;
      case 'm':
        if (stretchMarked(w)) {
          copyStretch(w);
          eraseCurve(w);
          computeHeights(w);
        }
        break;
      case 'l':
        // Erased while Baseline still has its old value, since the erase depends on it.
        eraseCurve(w);
        if (w.Baseline == 0) {
          w.Baseline = 95;
          w.VerticalScale = 1;
          drawBaselineDots(w, 95);
        } else {
          // With the zero line at the bottom edge, negative samples are cut to height 0. Scale 2
          // uses the room gained: 32767 / 175 = 187 of 191.
          w.Baseline = 0;
          w.VerticalScale = 2;
        }
        computeHeights(w);
        break;
      case 'f':
        if (w.PointerCount == 1) amplitudeEnvelope(w, w.Pointers[1]);
        eraseCurve(w);
        computeHeights(w);
        break;
      case code::kF2: arrayOperationsMenu(w); break;
      default:  // F8, the blank, F3, F5, F6, F10 and the letters only re-enter the view
        break;
    }
  } while (w.CommandCode != code::kEsc);
}

// Opens on the window, cursor column and baseline found in the state, so callers set these first.
void showTimeForm(Wavelab& w) {
  drawFrame(w);
  showPageLabel(w, w.PageNumber);
  timeFormLoop(w);
  clearScreen(w);
}

}  // namespace wavelab
