// Linear prediction of speech: the all-pole model of a frame by Burg's method or by the
// autocorrelation method, the prediction residual (what the model cannot predict: the glottal
// pulses stand out in it), and the model's resonances.
#pragma once

#include <complex>
#include <span>
#include <vector>

namespace analysis {

// Prediction polynomial a[0..order] with a[0] = 1: x[n] + a[1] x[n-1] + ... + a[p] x[n-p] = e[n].
using Predictor = std::vector<double>;

// Burg's method over the frame (as a speech analysis program computes formants).
Predictor burgPredictor(std::span<const double> x, int order);
// Autocorrelation method (Levinson-Durbin) over the frame as given (window it first).
Predictor autocorrelationPredictor(std::span<const double> x, int order);

// e[n] = sum a[k] x[n-k], taking samples before the start as zero.
std::vector<double> residual(std::span<const double> x, const Predictor& a);

// The complex roots of a[0] z^p + a[1] z^(p-1) + ... + a[p] (the poles of 1/A(z)).
std::vector<std::complex<double>> polynomialRoots(const Predictor& a);

struct Resonance {
  double frequencyHz = 0;
  double bandwidthHz = 0;
};
// The resonances of the model, from its poles in the upper half plane (a pole outside the unit
// circle is reflected inside), by rising frequency.
std::vector<Resonance> resonances(const Predictor& a, double rateHz);

}  // namespace analysis
