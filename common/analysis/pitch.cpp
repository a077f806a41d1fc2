/*
 * Measures how a waveform repeats, first as one lag for the whole stretch, then as sample indices
 * about a period apart. The period search tabulates the correlation for each lag and picks among
 * its local maxima; the mark search works on the prediction residual and takes the period as an
 * argument, so a period of 0 yields no marks. Neither keeps state between calls.
 */
#include "common/analysis/pitch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/analysis/lpc.h"

namespace analysis {

namespace {

// Both energies cover just the overlapping samples, so a long lag with fewer products is not
// marked down; silence gives 0.
double normalisedCorrelation(std::span<const double> x, int lag) {
  double xy = 0, xx = 0, yy = 0;
  for (std::size_t i = 0; i + static_cast<std::size_t>(lag) < x.size(); ++i) {
    const double a = x[i], b = x[i + static_cast<std::size_t>(lag)];
    xy += a * b;
    xx += a * a;
    yy += b * b;
  }
  return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

}  // namespace

PeriodEstimate estimatePeriod(std::span<const double> x, int minLag, int maxLag) {
  // The peak test reads one lag beyond each end of the range, hence the margins here and the table
  // size.
  if (maxLag + 2 >= static_cast<int>(x.size()) || minLag < 2) return {};
  std::vector<double> r(static_cast<std::size_t>(maxLag + 2), 0.0);
  for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) r[static_cast<std::size_t>(lag)] = normalisedCorrelation(x, lag);
  // The strongest peak after a small cost per octave of lag (0.02), as pitch trackers weigh
  // their candidates: a waveform nearly repeating at half its period (a strong even harmonic)
  // still shows its own period, and of a period and its double the period wins.
  double bestScore = -1;
  PeriodEstimate best{};
  for (int lag = minLag; lag <= maxLag; ++lag) {
    const double a = r[static_cast<std::size_t>(lag - 1)], b = r[static_cast<std::size_t>(lag)],
                 c = r[static_cast<std::size_t>(lag + 1)];
    if (b <= 0 || b < a || b < c) continue;
    const double denominator = a - 2 * b + c;
    // The vertex of the parabola through the three points lies within half a lag of the peak:
    // 0.80, 0.90, 0.86 give 0.5 * -0.06 / -0.14 = +0.21. A flat top keeps the whole lag.
    const double shift = denominator < 0 ? 0.5 * (a - c) / denominator : 0;
    const double score = b - 0.02 * std::log2(static_cast<double>(lag));
    if (score > bestScore) {
      bestScore = score;
      best = {lag + shift, b};
    }
  }
  return best;
}

std::vector<std::size_t> pitchMarks(std::span<const double> x, double T0, std::size_t near) {
  if (x.size() < 64 || T0 < 8) return {};
  std::vector<double> windowed(x.size());
  for (std::size_t i = 0; i < x.size(); ++i)
    windowed[i] = x[i] * (0.54 - 0.46 * std::cos(2 * std::numbers::pi * static_cast<double>(i) /
                                                 static_cast<double>(x.size() - 1)));
  const Predictor a = autocorrelationPredictor(windowed, 12);
  const std::vector<double> e = residual(x, a);
  auto strongest = [&](double from, double to, int sign) {
    // Index 13 is the first searched, so the order-12 predictor has its full history there.
    const auto lo = static_cast<std::size_t>(std::max(13.0, std::floor(from)));
    const auto hi = static_cast<std::size_t>(std::min(static_cast<double>(e.size() - 1), std::ceil(to)));
    std::size_t best = std::min(lo, e.size() - 1);  // an empty range keeps inside the residual
    double value = -1e300;
    for (std::size_t i = lo; i <= hi && i < e.size(); ++i) {
      const double v = sign == 0 ? std::abs(e[i]) : sign * e[i];
      if (v > value) {
        value = v;
        best = i;
      }
    }
    return best;
  };
  const double c = static_cast<double>(near);
  const std::size_t first = strongest(c - T0 / 2, c + T0 / 2, 0);
  // The first mark fixes the polarity, so later searches cannot jump to an opposite peak.
  const int sign = e[first] >= 0 ? 1 : -1;
  std::vector<std::size_t> marks{first};
  for (double m = static_cast<double>(first);;) {
    if (m + 1.2 * T0 >= static_cast<double>(e.size())) break;
    // With T0 at least 8 the range starts 6 or more samples past m, so the loop always advances.
    m = static_cast<double>(strongest(m + 0.8 * T0, m + 1.2 * T0, sign));
    marks.push_back(static_cast<std::size_t>(m));
  }
  for (double m = static_cast<double>(first);;) {
    if (m - 1.2 * T0 < 13) break;
    m = static_cast<double>(strongest(m - 1.2 * T0, m - 0.8 * T0, sign));
    marks.push_back(static_cast<std::size_t>(m));
  }
  std::sort(marks.begin(), marks.end());
  return marks;
}

}  // namespace analysis
