#include "wavelab/synthesis.h"

#include <cmath>
#include <string>

#include "pc/cp866.h"
#include "wavelab/param_table_format.h"

namespace wavelab {

using pc::operator""_cp866;

std::uint16_t phaseIncrement(double frequencyHz) {
  const double increment = std::trunc(frequencyHz * 6.5534);
  if (!std::isfinite(increment)) return 0;
  // fmod is exact, so a frequency beyond the dialog's range still wraps like 16-bit arithmetic.
  double wrapped = std::fmod(increment, 65536.0);
  if (wrapped < 0) wrapped += 65536.0;
  return static_cast<std::uint16_t>(wrapped);
}

std::int64_t durationSamples(double durationSeconds) {
  const double n = std::trunc(durationSeconds * 10000.0);
  if (!(n > 0)) return 0;
  return n > 1e9 ? std::int64_t{1'000'000'000} : static_cast<std::int64_t>(n);
}

SynthesisResult synthesiseRows(std::span<const ParameterRow> rows, const pc::WordArray& tables,
                               const pc::WordArray& out) {
  SynthesisResult result;
  int position = 0;
  std::uint16_t phase = 0;  // upper 8 bits index the table, lower 8 bits the fraction
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const ParameterRow& row = rows[r];
    const std::int64_t n = durationSamples(row.Duration);
    if (n <= 0) continue;  // plays nothing; position and phase carry on
    result.row = static_cast<int>(r) + 1;
    if (position + n > kSynthesisLastIndex) {
      result.stop = SynthesisStop::Overflow;
      result.endPosition = position;
      return result;
    }
    // A table number outside 1..96 (a file may hold any) would read outside the wave tables:
    // the run stops at that row and says so, as it does for a row that does not fit.
    if (row.TableNumber < 1 || row.TableNumber > kWaveTableCount) {
      result.stop = SynthesisStop::BadTable;
      result.endPosition = position;
      return result;
    }
    const std::uint32_t base = static_cast<std::uint32_t>(row.TableNumber - 1) * kWaveTableSamples;
    const std::uint16_t increment = phaseIncrement(row.Frequency);
    // n + 1 samples, both ends included: the next row starts on this row's last sample.
    const int last = position + static_cast<int>(n);
    for (int j = position; j <= last; ++j) {
      out.set(static_cast<std::uint32_t>(j), tables.get(base + (phase >> 8)));
      phase = static_cast<std::uint16_t>(phase + increment);
    }
    position = last;
  }
  result.stop = SynthesisStop::Done;
  result.row = 0;
  result.endPosition = position;
  return result;
}

void synthesise(Wavelab& w) {
  clearScreen(w);
  showStatus(w, "Выполняется синтез сигнала по волновым таблицам"_cp866);
  const SynthesisResult result = synthesiseRows(w.ParameterTable, w.ArrayY, w.ArrayX);
  if (result.stop == SynthesisStop::Overflow) {
    showStatus(w, "Буфер переполнен ! Проверь время звучания с строке: "_cp866.str() + intText(result.row, 2));
    pauseUnits(w, 300);
    return;
  }
  if (result.stop == SynthesisStop::BadTable) {
    showStatus(w, "Недопустимый номер таблицы в строке: "_cp866.str() + intText(result.row, 2));
    pauseUnits(w, 300);
    return;
  }
  w.Baseline = 95;
  showTimeForm(w);
}

}  // namespace wavelab
