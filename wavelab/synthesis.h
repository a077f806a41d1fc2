// Wave-table synthesis: the rows of the parameter table played one after another into ArrayX at
// 10,000 samples per second, each repeating its 256-sample table of ArrayY at its frequency for
// its duration, by lookup through one 16-bit phase accumulator that runs on across the rows.
#pragma once

#include <cstdint>
#include <span>

#include "pc/memory.h"
#include "wavelab/wavelab.h"

namespace wavelab {

// Last index synthesis may write: a run of rows ends at most here.
inline constexpr int kSynthesisLastIndex = kArraySamples - 1;  // 24575

// Trunc(f * 6.5534) taken modulo 65,536. The constant is 6.5534, not 65536 / 10000. Any real a
// file can hold gives a defined increment; the dialog's 0.16..5000 Hz gives 1..32767.
std::uint16_t phaseIncrement(double frequencyHz);

// Trunc(d * 10000.0) as a sample count; 0 for durations that give no samples (0, negative).
// Huge durations saturate at a count beyond any buffer instead of overflowing.
std::int64_t durationSamples(double durationSeconds);

enum class SynthesisStop {
  Done,      // every row played
  Overflow,  // the row does not fit behind the rows before it
  BadTable,  // a row that plays names no wave table (its number is outside 1..96)
};

struct SynthesisResult {
  SynthesisStop stop = SynthesisStop::Done;
  int row = 0;          // 1..96: the row that stopped the run
  int endPosition = 0;  // where the next row would start; the last sample written is here
};

// The whole run over plain arrays: `tables` holds the 96 wave tables (table t at (t-1)*256),
// `out` receives the signal from index 0. Rows before the stopping row stay written.
SynthesisResult synthesiseRows(std::span<const ParameterRow> rows, const pc::WordArray& tables,
                               const pc::WordArray& out);

}  // namespace wavelab
