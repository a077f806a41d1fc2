// The spectrum editor: a 256-point spectrum typed bin by bin into the page shown (real parts in
// columns 1..256, imaginary parts in 257..512, kept conjugate-symmetric), and the transfer of the
// wave-table page's first 256 samples into one of the 96 wave-table positions of ArrayY.
#pragma once

#include <cstdint>

#include "pc/memory.h"
#include "wavelab/wavelab.h"

namespace wavelab {

inline constexpr int kEntryUnit = 350;  // one level: one pixel of the plot at scale 1

enum class SpectrumPart { Real, Imaginary };

// Ins: writes level * 350 (16-bit, wrapping) into the bin under `column` (1..512) of the window
// that starts at `windowStart`, with its mirror: real parts equal at 257 - c, imaginary parts
// opposite at 769 - c; bin 0 (column 1 or 257) has no mirror.
void enterSpectrumValue(const pc::WordArray& a, int windowStart, int column, SpectrumPart part, std::int16_t level);

// Copies samples 24064..24319 of `source` to wave-table position t (1..96) of `tables`;
// false (nothing copied) for any other t.
bool copyWaveTable(const pc::WordArray& source, const pc::WordArray& tables, long t);

}  // namespace wavelab
