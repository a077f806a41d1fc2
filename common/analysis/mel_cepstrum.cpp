/*
 * Reduces a signal to a short vector of mel cepstral coefficients per frame, and compares two such
 * sequences by dynamic time warping. Each frame goes through pre-emphasis, power spectrum,
 * triangular mel bands, logarithm and cosine sum. The comparison fills a table of cheapest paths
 * over all frame pairs and returns the mean distance along the best one. Both signals should be
 * analysed with the same rate and transform size, since the bands depend on them.
 */
#include "common/analysis/mel_cepstrum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "common/analysis/spectral.h"

namespace analysis {

namespace {

constexpr int kBands = 24;
constexpr int kCoefficients = 12;

// 1,000 Hz lies at about 1,000 mel; hzOfMel is the exact inverse.
double mel(double hz) { return 2595 * std::log10(1 + hz / 700); }
double hzOfMel(double m) { return 700 * (std::pow(10, m / 2595) - 1); }

// Distance of two frames in dB, over the coefficients both have. A difference of 0.1 in a single
// coefficient gives 4.343 * sqrt(0.02), about 0.61 dB.
double frameDistance(const Cepstrum& a, const Cepstrum& b) {
  double s = 0;
  for (std::size_t d = 0; d < a.size() && d < b.size(); ++d) s += (a[d] - b[d]) * (a[d] - b[d]);
  return 10 / std::numbers::ln10 * std::sqrt(2 * s);
}

}  // namespace

std::vector<Cepstrum> melCepstra(std::span<const double> x, double rateHz, std::size_t transformSize) {
  const auto frame = static_cast<std::size_t>(std::lround(0.025 * rateHz));
  const auto hop = static_cast<std::size_t>(std::lround(0.010 * rateHz));
  std::vector<Cepstrum> out;
  if (x.size() < frame) return out;
  std::vector<double> edges(kBands + 2);
  // Band b rises from edge b to its peak at edge b + 1 and falls to edge b + 2, so 24 bands need
  // 26 edges and neighbours overlap. At 10,000 samples/s the edges lie about 94.5 mel apart.
  for (int i = 0; i < kBands + 2; ++i) edges[static_cast<std::size_t>(i)] = hzOfMel(mel(rateHz / 2) * i / (kBands + 1));
  // The triangular band weights of each bin and the cosines, once for all frames (the bins
  // outside a band weigh nothing and are left out of its sum).
  std::size_t bins = 0;
  std::vector<std::vector<std::pair<std::size_t, double>>> weights(kBands);
  std::vector<double> cosines(static_cast<std::size_t>(kCoefficients * kBands));
  for (int d = 1; d <= kCoefficients; ++d)
    for (int b = 0; b < kBands; ++b)
      cosines[static_cast<std::size_t>((d - 1) * kBands + b)] = std::cos(std::numbers::pi * d * (b + 0.5) / kBands);
  for (std::size_t first = 0; first + frame <= x.size(); first += hop) {
    std::vector<double> pre(frame);
    // The difference reaches back to the sample before the frame, so just the very first sample of
    // the signal goes without a predecessor.
    for (std::size_t i = 0; i < frame; ++i) pre[i] = x[first + i] - (first + i > 0 ? 0.97 * x[first + i - 1] : 0.0);
    const auto p = powerSpectrum(pre, transformSize);
    // bins starts at 0, so the first frame builds the weights; later frames reuse them as long as
    // the spectrum keeps its size.
    if (bins != p.size()) {
      bins = p.size();
      for (int b = 0; b < kBands; ++b) {
        const double lo = edges[static_cast<std::size_t>(b)], mid = edges[static_cast<std::size_t>(b + 1)],
                     hi = edges[static_cast<std::size_t>(b + 2)];
        auto& band = weights[static_cast<std::size_t>(b)];
        band.clear();
        for (std::size_t k = 0; k < bins; ++k) {
          const double f = binHz(k, bins, rateHz);
          const double w = f <= lo || f >= hi ? 0 : f <= mid ? (f - lo) / (mid - lo) : (hi - f) / (hi - mid);
          if (w != 0) band.emplace_back(k, w);
        }
      }
    }
    std::vector<double> logBand(kBands);
    for (int b = 0; b < kBands; ++b) {
      // The small start value keeps the logarithm finite for a band without energy, at about -11.5
      // after the halving.
      double e = 1e-10;
      for (const auto& [k, w] : weights[static_cast<std::size_t>(b)]) e += w * p[k];
      logBand[static_cast<std::size_t>(b)] = 0.5 * std::log(e);  // log amplitude
    }
    Cepstrum c(kCoefficients);
    // Starting at d = 1 leaves the level out: a gain adds the same amount to each log band (the
    // floor aside), and these cosines sum to 0 over the bands.
    for (int d = 1; d <= kCoefficients; ++d) {
      double s = 0;
      for (int b = 0; b < kBands; ++b)
        s += logBand[static_cast<std::size_t>(b)] * cosines[static_cast<std::size_t>((d - 1) * kBands + b)];
      c[static_cast<std::size_t>(d - 1)] = s / kBands;
    }
    out.push_back(std::move(c));
  }
  return out;
}

double melCepstralDistanceDb(const std::vector<Cepstrum>& a, const std::vector<Cepstrum>& b) {
  // Without frames there is no path to average, so the distance is infinite and can't pass for a
  // close match.
  if (a.empty() || b.empty()) return std::numeric_limits<double>::infinity();
  const std::size_t n = a.size(), m = b.size();
  // Cumulative cost and path length of the cheapest path to each cell.
  std::vector<double> cost(n * m, std::numeric_limits<double>::infinity());
  std::vector<int> steps(n * m, 0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < m; ++j) {
      const double d = frameDistance(a[i], b[j]);
      if (i == 0 && j == 0) {
        cost[0] = d;
        steps[0] = 1;
        continue;
      }
      double best = std::numeric_limits<double>::infinity();
      int length = 0;
      auto consider = [&](std::size_t pi, std::size_t pj) {
        // The strict comparison lets the first predecessor considered win a tie, so the order of
        // the three calls below can change the path length and with it the mean.
        if (cost[pi * m + pj] < best) {
          best = cost[pi * m + pj];
          length = steps[pi * m + pj];
        }
      };
      // Going row by row, the cells above, to the left and diagonally before are already final.
      if (i > 0) consider(i - 1, j);
      if (j > 0) consider(i, j - 1);
      if (i > 0 && j > 0) consider(i - 1, j - 1);
      cost[i * m + j] = best + d;
      steps[i * m + j] = length + 1;
    }
  // The path is chosen by its total cost and averaged only afterwards, so it need not have the
  // lowest mean. One frame against three gives a path of three steps, the mean of the three
  // distances.
  return cost[n * m - 1] / steps[n * m - 1];
}

}  // namespace analysis
