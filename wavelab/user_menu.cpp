/*
 * Writes a sine into the last page of the current array, or draws sixteen short spectra of that
 * array as ridges one in front of another. The menu loop runs one of the two and then returns to
 * the menu; after the generator it opens the time form, which shows the new samples. The spectra
 * start at the cursor's sample and overwrite the transform arrays and DisplayHeights, both shared
 * with other modes. Frames must be drawn in rising order, because each ridge clears what lies
 * behind it.
 */
#include "wavelab/user_menu.h"

#include <cmath>
#include <numbers>
#include <string>

#include "common/ui/plot.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "wavelab/array_ops.h"
#include "wavelab/param_table_format.h"

namespace wavelab {

using pc::operator""_cp866;

void generateHarmonic(const pc::WordArray& a, double amplitude, double frequencyHz, double phase) {
  // The phase advances by 2 pi f / 10000 per sample: 1000 Hz repeats every 10 samples, and
  // amplitude 1 peaks at 32000.
  for (int i = 0; i < kPageSamples; ++i) {
    // Amplitudes above 1.024 leave the 16-bit range and wrap around.
    const double v = 32000.0 * amplitude * std::sin(2 * std::numbers::pi * frequencyHz * i * 0.0001 + phase);
    a.set(static_cast<std::uint32_t>(kWaveTablePageStart + i), truncWrap16(v));
  }
}

std::array<std::int16_t, kEvolutionBands> evolutionFrame(Wavelab& w, int first) {
  for (int i = 0; i < kEvolutionPoints; ++i) {
    const int index = first + i;
    w.TransformRe[static_cast<std::size_t>(i)] =
        index >= 0 && index < kArraySamples ? w.CurrentArray->get(static_cast<std::uint32_t>(index)) : 0.0;
    w.TransformIm[static_cast<std::size_t>(i)] = 0.0;
  }
  w.TransformOrder = 7;
  w.TransformSize = kEvolutionPoints;
  fft(w.TransformRe, w.TransformIm, 7);
  std::array<std::int16_t, kEvolutionBands> heights{};
  for (std::size_t band = 0; band < kEvolutionBands; ++band) {
    // The 32 pairs cover bins 0..63, the half below 5000 Hz. A bin is 10000 / 128 = 78.125 Hz
    // wide, so a band spans 156.25 Hz.
    const std::size_t a = 2 * band, b = 2 * band + 1;  // bins 2i - 2 and 2i - 1
    const double p = w.TransformIm[a] * w.TransformIm[a] + w.TransformRe[a] * w.TransformRe[a] +
                     w.TransformIm[b] * w.TransformIm[b] + w.TransformRe[b] * w.TransformRe[b];
    // A silent band has no logarithm: it is drawn at height 0 like every band below e^(122/7).
    const double h = p > 0 ? std::trunc(std::log(p) * 7.0) - 122 : 0;
    heights[band] = static_cast<std::int16_t>(h > 0 ? h : 0);
  }
  return heights;
}

void harmonicGenerator(Wavelab& w) {
  writeAt(w, 10, 23, "Для A*Sin(2PinfT+Fi) введи  A(0-1) f(0-5000) Fi(+/-2Pi): "_cp866);
  const auto numbers = parseNumbers(readLine(w, 40), 3);  // the rest of the line is discarded
  if (!numbers) {
    // Not three numbers: nothing is generated and the time form opens on the window as it was.
    showStatus(w, "Недопустимые значения !"_cp866);
    pauseUnits(w, 300);
    return;
  }
  // The view moves only after the numbers have been accepted, to the page about to be written.
  w.PageNumber = kWaveTablePage;
  w.WindowStart = kWaveTablePageStart;
  w.CursorColumn = 1;
  generateHarmonic(*w.CurrentArray, (*numbers)[0], (*numbers)[1], (*numbers)[2]);
}

namespace {

void line(Wavelab& w, int x0, int y0, int x1, int y1) {
  ui::moveAndPlot(w.pc, w.Pen, x0, y0, ui::kPlotSet);
  ui::drawLineTo(w.pc, w.Pen, x1, y1, ui::kPlotSet);
}

// Sets the base point and the top point and clears everything between: the frames behind are
// hidden where this one rises in front of them.
void column(Wavelab& w, int x, int base, int g) {
  ui::moveAndPlotClamped(w.pc, w.Pen, x, base, ui::kPlotSet);
  ui::drawLineToClamped(w.pc, w.Pen, x, base + g, ui::kPlotClear);
  ui::moveAndPlotClamped(w.pc, w.Pen, x, base + g, ui::kPlotSet);
}

void drawBox(Wavelab& w) {
  for (int k = 0; k <= 60; ++k) {
    const int d = 2 * k;
    line(w, 110 + d, 20 + d, 110 + d, 80 + d);
    line(w, 110 + d, 20 + d, 357 + d, 20 + d);
  }
  for (int k = 0; k <= 62; ++k) line(w, 230 + 4 * k, 140, 230 + 4 * k, 199);
  line(w, 110, 20, 230, 140);
  line(w, 110, 80, 230, 199);
  line(w, 357, 20, 477, 140);
  line(w, 230, 199, 477, 199);
  // Continues from the pen's last position, (477, 199), to close the right side.
  ui::drawLineTo(w.pc, w.Pen, 477, 140, ui::kPlotSet);
}

void drawFrameRidge(Wavelab& w, int f) {
  // Each frame sits 8 pixels further left and lower than the one before: frame 0 starts at (230,
  // 140), frame 15 at (110, 20).
  int x = 230 - kEvolutionFrameStep * f;
  const int base = 140 - kEvolutionFrameStep * f;
  // DisplayHeights serves here as 16 rows of 32 bands, with element 0 unused; frame 15, band 32 is
  // element 512.
  const auto heightOf = [&](int band) { return w.DisplayHeights[static_cast<std::size_t>(32 * f + band)]; };
  for (int i = 1; i <= 31; ++i) {
    const int h = heightOf(i);
    // Bands are 8 pixels apart with straight lines between them: heights 10 and 18 give d = 1 and
    // the steps 11..17.
    const double d = (heightOf(i + 1) - h) / 8.0;
    column(w, x, base, h);
    for (int s = 1; s <= 7; ++s) {
      ++x;
      column(w, x, base, h + static_cast<int>(std::trunc(s * d)));
    }
    ++x;
  }
  ui::moveAndPlotClamped(w.pc, w.Pen, x, base, ui::kPlotSet);
  ui::drawLineToClamped(w.pc, w.Pen, x, base + heightOf(32), ui::kPlotSet);
}

}  // namespace

void spectrumEvolution(Wavelab& w, int start) {
  clearScreen(w);
  drawBox(w);
  writeAt(w, 15, 24, "0  Частот"_cp866.str() + "a" + std::string(20, ' ') + "\x14");
  for (int k = 0; k < kEvolutionFrames; ++k) writeAt(w, 62 - k, 8 + k, intText(start + kEvolutionFrameStep * k));
  writeAt(w, 61, 8, "\x10");
  writeAt(w, 66, 8, "Ось времени"_cp866);
  for (int f = 0; f < kEvolutionFrames; ++f) {
    if (w.pc.keyAvailable()) continue;  // a key ends the drawing and waits for the marker loop
    // start counts samples from 1 and evolutionFrame from 0, hence the - 1.
    const auto heights = evolutionFrame(w, start - 1 + kEvolutionFrameStep * f);
    for (int i = 0; i < kEvolutionBands; ++i)
      w.DisplayHeights[static_cast<std::size_t>(32 * f + i + 1)] = heights[static_cast<std::size_t>(i)];
    drawFrameRidge(w, f);
  }
  writeAt(w, 1, 25,
          "Клавиши "_cp866.str() + "\x18\x19" + " для перемещения по оси времени, "_cp866.str() + "\"ESC\"" +
              " для возврата"_cp866.str());
  int k = 0;
  std::uint16_t c = 0;
  do {
    c = readCommandCode(w);
    // The old marker is blanked before k changes, as its cell is worked out from k.
    writeAt(w, 61 - k, 8 + k, " ");
    if (c == code::kUp) k = std::max(k - 1, 0);
    if (c == code::kDown) k = std::min(k + 1, kEvolutionFrames - 1);
    writeAt(w, 61 - k, 8 + k, "\x10");
  } while (c != code::kEsc);
}

void userMenu(Wavelab& w) {
  int choice = 1;
  while (choice != 0) {
    clearScreen(w);
    writeAt(w, 12, 3, " # # # Меню вызова процедур пользователя # # #"_cp866);
    choice = menuSelect(w, choice, 13, 5, 22, 12, 0);
    if (choice == 1) {
      harmonicGenerator(w);
      w.Baseline = 95;
      showTimeForm(w);
    } else if (choice == 2) {
      spectrumEvolution(w, w.WindowStart + w.CursorColumn);
    }
    // Items 3..12 are reserved and do nothing.
  }
}

}  // namespace wavelab
