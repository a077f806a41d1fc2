// How far apart two utterances sound: mel-frequency cepstra every 10 ms (25 ms frames, 24 mel
// bands up to half the rate, coefficients 1..12 of the log amplitude, scaled as cepstra are
// (log |X| = c0 + 2 sum c_d cos(d w)), the level c0 left out), aligned by dynamic time warping,
// and the mean mel-cepstral distance in dB along the alignment.
#pragma once

#include <span>
#include <vector>

namespace analysis {

using Cepstrum = std::vector<double>;

// `transformSize`: the frames are zero-padded to this many samples (at least the frame) before
// the transform.
std::vector<Cepstrum> melCepstra(std::span<const double> x, double rateHz, std::size_t transformSize = 512);

// The mean over the warping path of (10 / ln 10) * sqrt(2 * sum (c_d - c'_d)^2), in dB; the path
// steps (1,0), (0,1), (1,1) from the first frames to the last.
double melCepstralDistanceDb(const std::vector<Cepstrum>& a, const std::vector<Cepstrum>& b);

}  // namespace analysis
