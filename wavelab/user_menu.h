// The user menu: the harmonic generator (a sampled sine into the wave-table page) and the
// spectrum evolution (a waterfall of sixteen 128-point spectra stepping 8 samples apart).
#pragma once

#include <array>
#include <cstdint>

#include "pc/memory.h"
#include "wavelab/wavelab.h"

namespace wavelab {

inline constexpr int kEvolutionFrames = 16;
inline constexpr int kEvolutionBands = 32;
inline constexpr int kEvolutionFrameStep = 8;  // 0.8 ms at 10,000 samples per second
inline constexpr int kEvolutionPoints = 128;

// Samples 24064..24575 of `a` := Trunc(32000 * A * sin(2 pi f i 0.0001 + Fi)), wrapping in 16 bits.
void generateHarmonic(const pc::WordArray& a, double amplitude, double frequencyHz, double phase);

// Band heights 7 ln(p) - 122 (at least 0) of one frame: 128 samples from `first` (samples past
// the end of the array count as silence). Uses and leaves the transform arrays of `w`.
std::array<std::int16_t, kEvolutionBands> evolutionFrame(Wavelab& w, int first);

void harmonicGenerator(Wavelab& w);
void spectrumEvolution(Wavelab& w, int start);

}  // namespace wavelab
