// Formants of speech by Burg linear prediction, with the settings a phonetician's analysis
// program uses by default: 5 formants up to 5,000 Hz (order 10 at 10,000 samples/s), a Gaussian
// window of 50 ms (25 ms effective), a frame every 10 ms, pre-emphasis from 50 Hz. Every figure
// of the basis (generator's choices, tests, documented measurements) comes from this one
// estimator.
#pragma once

#include <span>
#include <vector>

namespace analysis {

struct FormantFrame {
  double timeSeconds = 0;
  std::vector<double> formantsHz;  // F1, F2, ... (those between 50 Hz and the ceiling - 50 Hz)
};

struct FormantSettings {
  int formants = 5;
  double ceilingHz = 5000;
  double windowSeconds = 0.025;  // effective length; the Gaussian spans twice this
  double stepSeconds = 0.010;
  double preEmphasisFromHz = 50;
};

// Frames whose whole window lies inside the signal. The signal must be at 2 x ceiling
// samples/s (10,000 for the default), as the basis is.
std::vector<FormantFrame> formantTrack(std::span<const double> x, double rateHz, FormantSettings s = {});

// The formants of one window centred at sample `centre`.
std::vector<double> formantsAt(std::span<const double> x, double rateHz, std::size_t centre, FormantSettings s = {});

struct FormantMedians {
  double f1Hz = 0, f2Hz = 0;
  int frames = 0;
};
// Median F1 and F2 over the frames of the track (frames with fewer than two formants skipped).
FormantMedians medianFormants(std::span<const double> x, double rateHz, FormantSettings s = {});

}  // namespace analysis
