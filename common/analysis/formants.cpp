/*
 * Estimates formants by fitting an all-pole model to a Gaussian-windowed, pre-emphasised stretch
 * of signal and keeping the model's resonances inside the band. The track slides that one-window
 * estimate along in fixed steps, and the medians condense the track to one F1 and one F2. Nothing
 * is kept from one window to the next.
 */
#include "common/analysis/formants.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/analysis/lpc.h"

namespace analysis {

namespace {

std::size_t windowSamples(double rateHz, const FormantSettings& s) {
  return static_cast<std::size_t>(std::lround(2 * s.windowSeconds * rateHz));
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

std::vector<double> formantsAt(std::span<const double> x, double rateHz, std::size_t centre, FormantSettings s) {
  const std::size_t n = windowSamples(rateHz, s);
  // centre is tested before n / 2 is taken from it, as the unsigned difference would otherwise
  // wrap around.
  if (x.size() < n || centre < n / 2 || centre - n / 2 + n > x.size()) return {};
  const std::size_t first = centre - n / 2;
  const double alpha = std::exp(-2 * std::numbers::pi * s.preEmphasisFromHz / rateHz);
  const double edge = std::exp(-12.0);
  std::vector<double> frame(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double previous = first + i > 0 ? x[first + i - 1] : 0.0;
    const double t = (static_cast<double>(i) + 0.5) / static_cast<double>(n) - 0.5;
    // Taking off the rim value exp(-12) brings the window down to 0 at its ends, and the division
    // keeps 1 at the centre.
    const double gauss = (std::exp(-48.0 * t * t) - edge) / (1 - edge);
    frame[i] = (x[first + i] - alpha * previous) * gauss;
  }
  // A resonance takes a conjugate pair of poles, hence two coefficients per formant.
  const Predictor a = burgPredictor(frame, 2 * s.formants);
  std::vector<double> out;
  for (const Resonance& r : resonances(a, rateHz))
    if (r.frequencyHz > 50 && r.frequencyHz < s.ceilingHz - 50) out.push_back(r.frequencyHz);
  return out;
}

std::vector<FormantFrame> formantTrack(std::span<const double> x, double rateHz, FormantSettings s) {
  std::vector<FormantFrame> track;
  const std::size_t n = windowSamples(rateHz, s);
  const auto step = static_cast<std::size_t>(std::lround(s.stepSeconds * rateHz));
  // With 1,000 samples at 10,000 per second n is 500, so the centres run 250, 350, ... 750: six
  // frames.
  for (std::size_t centre = n / 2; centre + (n - n / 2) <= x.size(); centre += step)
    track.push_back({static_cast<double>(centre) / rateHz, formantsAt(x, rateHz, centre, s)});
  return track;
}

FormantMedians medianFormants(std::span<const double> x, double rateHz, FormantSettings s) {
  std::vector<double> f1, f2;
  for (const FormantFrame& f : formantTrack(x, rateHz, s)) {
    if (f.formantsHz.size() < 2) continue;
    f1.push_back(f.formantsHz[0]);
    f2.push_back(f.formantsHz[1]);
  }
  // Each median is taken on its own, so F1 and F2 may stem from different frames; with no usable
  // frame all three values are 0.
  return {median(f1), median(f2), static_cast<int>(f1.size())};
}

}  // namespace analysis
