// Pitch of voiced speech: the period by normalised autocorrelation, and pitch marks (one per
// glottal pulse) as the peaks of the linear-prediction residual, each searched one period
// (within 20 %) after the one before.
#pragma once

#include <span>
#include <vector>

namespace analysis {

struct PeriodEstimate {
  double periodSamples = 0;  // 0: not voiced
  double strength = 0;       // normalised autocorrelation at that lag, 0..1
};

// The strongest normalised autocorrelation peak between minLag and maxLag samples (less 0.02
// per octave of lag), refined by a parabola.
PeriodEstimate estimatePeriod(std::span<const double> x, int minLag, int maxLag);

// Pitch marks in x around `near` (sample index): LPC residual (order 12, one analysis over
// the stretch), the strongest residual peak within half a period of `near`, then peaks of the
// same sign every period +- 20 % both ways. Sorted.
std::vector<std::size_t> pitchMarks(std::span<const double> x, double T0, std::size_t near);

}  // namespace analysis
