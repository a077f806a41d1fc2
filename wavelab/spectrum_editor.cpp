#include "wavelab/spectrum_editor.h"

#include <algorithm>

#include "common/ui/number_input.h"
#include "common/ui/plot.h"
#include "pc/cp866.h"

namespace wavelab {

using pc::operator""_cp866;

void enterSpectrumValue(const pc::WordArray& a, int windowStart, int column, SpectrumPart part, std::int16_t level) {
  // Levels beyond +/-93 wrap around in 16 bits, as the product does.
  const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(level * kEntryUnit));
  const auto at = [&](int index) { return static_cast<std::uint32_t>(windowStart + index); };
  a.set(at(column - 1), v);
  if (part == SpectrumPart::Real && column >= 2 && column <= 256) a.set(at(257 - column), v);
  if (part == SpectrumPart::Imaginary && column >= 258 && column <= 512)
    a.set(at(769 - column), static_cast<std::int16_t>(static_cast<std::uint16_t>(-v)));
}

bool copyWaveTable(const pc::WordArray& source, const pc::WordArray& tables, long t) {
  if (t < 1 || t > kWaveTableCount) return false;
  const auto base = static_cast<std::uint32_t>(t - 1) * kWaveTableSamples;
  for (std::uint32_t i = 0; i < kWaveTableSamples; ++i) tables.set(base + i, source.get(kWaveTablePageStart + i));
  return true;
}

namespace {

struct EditorState {
  SpectrumPart part = SpectrumPart::Real;
  std::int16_t EntryLevel = 0;
  int MarkerColumn = 1;
};

// The level marker, a 6-pixel dash in invert mode; drawing it again removes it. A level pushed
// off the screen puts the marker on the nearest edge (the same place each time, so it still
// removes itself).
void drawMarker(Wavelab& w, const EditorState& s, int column) {
  const int y = std::clamp(s.EntryLevel + w.Baseline, 0, 199);
  ui::moveAndPlot(w.pc, w.Pen, column + 50, y, ui::kPlotInvert);
  ui::drawLineTo(w.pc, w.Pen, column + 55, y, ui::kPlotInvert);
}

}  // namespace

void spectrumEditor(Wavelab& w) {
  drawFrame(w);
  computeHeights(w);
  writeAt(w, 73, 24, "Массив R"_cp866);
  w.CursorColumn = 1;
  EditorState s;
  s.EntryLevel = static_cast<std::int16_t>(w.CurrentArray->get(static_cast<std::uint32_t>(w.WindowStart)) / kEntryUnit);
  drawMarker(w, s, 1);
  s.MarkerColumn = 1;
  showStatus(w, "G-вверх, B-вниз, INS-ввод значения, R/I- действ./мним."_cp866);
  do {
    viewLoop(w, w.CursorColumn, w.Baseline);
    switch (w.CommandCode) {
      case 'r':
        // The old marker stays on the screen, as the editor has always left it.
        s.part = SpectrumPart::Real;
        w.CursorColumn = 1;
        drawMarker(w, s, 1);
        s.MarkerColumn = 1;
        writeAt(w, 80, 24, "R");
        break;
      case 'i':
        s.part = SpectrumPart::Imaginary;
        w.CursorColumn = 257;
        drawMarker(w, s, 257);
        s.MarkerColumn = 257;
        writeAt(w, 80, 24, "I");
        break;
      case 'g':
      case 'b':
        drawMarker(w, s, s.MarkerColumn);
        s.EntryLevel = static_cast<std::int16_t>(s.EntryLevel + (w.CommandCode == 'g' ? 1 : -1));
        drawMarker(w, s, w.CursorColumn);
        s.MarkerColumn = w.CursorColumn;
        break;
      case code::kIns:
        drawMarker(w, s, s.MarkerColumn);
        eraseCurve(w);
        enterSpectrumValue(*w.CurrentArray, w.WindowStart, w.CursorColumn, s.part, s.EntryLevel);
        // After the last bin the cursor stays on column 512 instead of leaving the window.
        w.CursorColumn = static_cast<std::int16_t>(std::min(w.CursorColumn + 1, kPageSamples));
        computeHeights(w);
        drawMarker(w, s, w.CursorColumn);
        s.MarkerColumn = w.CursorColumn;
        break;
      default: break;
    }
  } while (w.CommandCode != code::kEsc);
}

void transferWaveTable(Wavelab& w) {
  clearScreen(w);
  showStatus(w, "Задайте позицию волновой таблицы в массиве Y (1..96)"_cp866);
  writeAt(w, 15, 3, "");
  long t = 0;
  // An answer that is not a number is refused like a position out of range.
  const bool number = ui::readInteger(*w.crt, t);
  showStatus(w, "");
  if (number && t >= 1 && t <= kWaveTableCount) {
    writeAt(w, 15, 3, "Пересылка волновой таблицы !"_cp866);
    copyWaveTable(*w.CurrentArray, w.ArrayY, t);
    pauseUnits(w, 100);
  } else {
    showStatus(w, "Недопустимый номер позиции !"_cp866);
    pauseUnits(w, 300);
  }
}

}  // namespace wavelab
