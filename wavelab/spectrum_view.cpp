// The frequency form: forward transform of the 512 samples from the cursor into a logarithmic
// display in the spectrum page, and the inverse of a hand-made spectrum into one period of the
// wave-table page.
#include <algorithm>
#include <cmath>

#include "pc/cp866.h"
#include "wavelab/wavelab.h"

namespace wavelab {

using pc::operator""_cp866;

void loadTransformInput(Wavelab& w, std::span<double> dest) {
  const int first = w.WindowStart + w.CursorColumn - 1;  // the sample under the cursor
  for (int i = 0; i < w.TransformSize; ++i) {
    const int index = first + i;
    // A window near the end of the array would reach past its last sample (cursor far right on
    // page 48): those values read as silence instead of whatever memory follows the block.
    dest[static_cast<std::size_t>(i)] =
        index >= 0 && index < kArraySamples ? w.CurrentArray->get(static_cast<std::uint32_t>(index)) : 0.0;
  }
}

void clearTransformArray(Wavelab& w, std::span<double> dest) {
  for (int i = 0; i < w.TransformSize; ++i) dest[static_cast<std::size_t>(i)] = 0.0;
}

void logMagnitudes(Wavelab& w) {
  w.MaxLogMagnitude = -1111110.0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(w.TransformSize); ++k) {
    // 0.000001 keeps an empty bin finite: ln(1e-6) / 2 = -6.91.
    w.LogMagnitude[k] =
        std::log(w.TransformIm[k] * w.TransformIm[k] + w.TransformRe[k] * w.TransformRe[k] + 0.000001) / 2;
    if (w.LogMagnitude[k] > w.MaxLogMagnitude) w.MaxLogMagnitude = w.LogMagnitude[k];
  }
}

void spectrumToPage(Wavelab& w) {
  w.PageNumber = kSpectrumPage;
  w.WindowStart = kSpectrumPageStart;
  showPageNumber(w, kSpectrumPage);
  w.CursorColumn = 1;
  w.VerticalScale = 1;
  // 32,000 / 6.93: the strongest bin shows as 32,000, 6.93 natural-log units (about 60 dB) below
  // it as 0, anything weaker as 1.
  const double K = 4617.604617603;
  const double offset = w.MaxLogMagnitude * K - 32000.0;
  for (int k = 0; k < w.TransformSize; ++k) {
    const double v = w.LogMagnitude[static_cast<std::size_t>(k)] * K - offset;
    w.CurrentArray->set(static_cast<std::uint32_t>(kSpectrumPageStart + k),
                        v > 0 ? static_cast<std::int16_t>(std::trunc(v)) : std::int16_t{1});
  }
}

bool normaliseToPage(Wavelab& w) {
  double max = 0.0;
  for (int k = 0; k < w.TransformSize; ++k) max = std::max(max, std::abs(w.TransformRe[static_cast<std::size_t>(k)]));
  // An all-zero result has nothing to scale to ±32,000 (the division would be 0/0): the wave
  // table keeps what it held and the caller says so.
  if (max == 0.0) return false;
  w.PageNumber = kWaveTablePage;
  w.WindowStart = kWaveTablePageStart;
  showPageNumber(w, kWaveTablePage);
  w.CursorColumn = 1;
  w.VerticalScale = 1;
  for (int k = 0; k < w.TransformSize; ++k) {
    const double v = w.TransformRe[static_cast<std::size_t>(k)] * 32000.0 / max;
    w.CurrentArray->set(static_cast<std::uint32_t>(kWaveTablePageStart + k), static_cast<std::int16_t>(std::trunc(v)));
  }
  return true;
}

void forwardTransform(Wavelab& w) {
  drawFrame(w);
  w.TransformOrder = 9;
  w.TransformSize = 512;
  w.Baseline = 0;
  showStatus(w, "Выполняется прямое преобразование Фурье"_cp866);
  loadTransformInput(w, w.TransformRe);
  clearTransformArray(w, w.TransformIm);
  fft(w.TransformRe, w.TransformIm, w.TransformOrder);
  logMagnitudes(w);
  spectrumToPage(w);
  showStatus(w, "");
  timeFormLoop(w);
}

void inverseTransform(Wavelab& w) {
  w.Baseline = 95;
  drawFrame(w);
  w.TransformOrder = 8;
  w.TransformSize = 256;
  // The window holds the spectrum: columns 1..256 the real parts of bins 0..255, 257..512 the
  // imaginary parts.
  w.CursorColumn = 1;
  loadTransformInput(w, w.TransformRe);
  w.CursorColumn = 257;
  loadTransformInput(w, w.TransformIm);
  showStatus(w, "Выполняется обратное преобразование Фурье"_cp866);
  w.SpectrumReady = false;
  inverseFft(w.TransformRe, w.TransformIm, w.TransformOrder);
  const bool written = normaliseToPage(w);
  showStatus(w, "");
  if (!written) {
    showStatus(w, "Спектр пуст - волновая таблица не изменена !"_cp866);
    pauseUnits(w, 300);
    showStatus(w, "");
  }
  w.Baseline = 95;
  timeFormLoop(w);
}

}  // namespace wavelab
