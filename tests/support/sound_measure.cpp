/*
 * Turns recorded samples into figures that a test can compare. Each function makes its own passes
 * over the vector it gets and keeps nothing between calls. Frequency comes from rising zero
 * crossings placed between samples, from the lag at which a wave best matches itself, or from a
 * spectrum. The decibel values of spectrumDb go on to strongestDb or peakBin, and binHz needs the
 * transform length n, not the half-length result. Ranges exclude their end; pitchOf and
 * autocorrelationPeriod clamp it, while elsewhere it has to lie within the vector.
 */
#include "tests/support/sound_measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <optional>

#include "common/analysis/spectral.h"

namespace support {

Pitch pitchOf(const std::vector<float>& x, std::size_t from, std::size_t to) {
  if (to == 0 || to > x.size()) to = x.size();
  float peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(x[i]));
  // With a peak of 0.5 the signal has to dip under -0.1 before a crossing counts. In silence the
  // threshold is zero, nothing arms, and the default Pitch comes back.
  const float low = -0.2f * peak;
  bool armed = false;
  std::optional<double> first;
  double last = 0;
  int cycles = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (x[i] < low) armed = true;
    if (armed && x[i - 1] < 0 && x[i] >= 0) {
      // A straight line between the two samples gives the crossing: -0.25 followed by 0.75 puts it
      // a quarter of the way on. The divisor cannot be zero, because the earlier sample is
      // negative and the later one is not.
      const double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (!first)
        first = t;
      else
        ++cycles;
      last = t;
      armed = false;
    }
  }
  if (!first || cycles == 0) return {};
  // Crossings at 10, 20 and 30 make two cycles over 20 samples, or 0.1 cycles per sample.
  return {cycles / (last - *first), cycles};
}

double autocorrelationPeriod(const std::vector<float>& x, std::size_t from, std::size_t to, std::size_t minLag,
                             std::size_t maxLag) {
  to = std::min(to, x.size());
  if (from >= to || to - from <= maxLag + 2 || minLag < 1 || minLag >= maxLag) return 0;
  // Every lag is scored over the same n products. The longest lag computed is maxLag + 1, so the
  // last index read is to - 1.
  const std::size_t n = to - from - maxLag - 1;
  auto r = [&](std::size_t lag) {
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = from; i < from + n; ++i) {
      xy += static_cast<double>(x[i]) * x[i + lag];
      xx += static_cast<double>(x[i]) * x[i];
      yy += static_cast<double>(x[i + lag]) * x[i + lag];
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
  };
  std::vector<double> c(maxLag + 2, 0.0);
  // One lag beyond each end is computed for the parabola below; a minLag of at least 1 keeps
  // minLag - 1 from wrapping around.
  for (std::size_t lag = minLag - 1; lag <= maxLag + 1; ++lag) c[lag] = r(lag);
  std::size_t best = minLag;
  for (std::size_t lag = minLag; lag <= maxLag; ++lag)
    if (c[lag] > c[best]) best = lag;
  if (c[best] <= 0) return 0;
  // A parabola through the peak and its neighbours places it between samples.
  const double a = c[best - 1], b = c[best], d = c[best + 1];
  const double den = a - 2 * b + d;
  // Neighbours of 0.8 and 0.9 around a peak of 1.0 give 0.5 * -0.1 / -0.3, a shift of about 0.17
  // samples towards the higher one.
  return static_cast<double>(best) + (den != 0 ? 0.5 * (a - d) / den : 0.0);
}

double crossingHz(const std::vector<float>& x, std::size_t first, std::size_t last, double rateHz) {
  double firstAt = -1, lastAt = -1;
  int crossings = 0;
  for (std::size_t i = first + 1; i < last; ++i)
    if (x[i - 1] < 0 && x[i] >= 0) {
      const double at = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (firstAt < 0) firstAt = at;
      lastAt = at;
      ++crossings;
    }
  if (crossings < 2) return 0;
  return (crossings - 1) * rateHz / (lastAt - firstAt);
}

double steadyToneHz(const std::vector<float>& x, int rate, double& seconds) {
  std::vector<double> crossings;
  for (std::size_t i = 1; i < x.size(); ++i)
    if (x[i - 1] < 0 && x[i] >= 0 && std::abs(x[i] - x[i - 1]) > 0.02)
      crossings.push_back(static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]));
  if (crossings.size() < 3) return 0;
  const std::size_t skip = crossings.size() / 20;
  const double first = crossings[skip], last = crossings[crossings.size() - 1 - skip];
  seconds = (last - first) / rate;
  // With 100 crossings skip is 5, so entries 5 and 94 bound 100 - 1 - 10 = 89 periods.
  return static_cast<double>(crossings.size() - 1 - 2 * skip) / seconds;
}

double amplitudeAt(const std::vector<float>& x, int rateHz, double hz) {
  double re = 0, im = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double a = 2 * std::numbers::pi * hz * static_cast<double>(i) / rateHz;
    re += x[i] * std::cos(a);
    im += x[i] * std::sin(a);
  }
  return 2 * std::hypot(re, im) / static_cast<double>(x.size());
}

std::vector<double> spectrumDb(const std::vector<float>& x, std::size_t first, std::size_t n) {
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
    const double window = 0.35875 - 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) - 0.01168 * std::cos(3 * w);
    a[i] = x[first + i] * window;
  }
  analysis::fft(a);
  std::vector<double> db(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) db[k] = std::abs(a[k]);
  const double peak = *std::max_element(db.begin(), db.end());
  // The floor of 1e-12 is -240 dB and keeps an empty bin away from log10(0).
  for (double& v : db) v = 20 * std::log10(std::max(v / peak, 1e-12));
  return db;
}

double binHz(std::size_t k, std::size_t n, double rateHz) {
  return static_cast<double>(k) * rateHz / static_cast<double>(n);
}

double strongestDb(const std::vector<double>& db, std::size_t n, double loHz, double hiHz, double rateHz) {
  double best = -400;
  for (std::size_t k = 0; k < db.size(); ++k)
    if (binHz(k, n, rateHz) >= loHz && binHz(k, n, rateHz) <= hiHz) best = std::max(best, db[k]);
  return best;
}

std::size_t peakBin(const std::vector<double>& db) {
  return static_cast<std::size_t>(std::max_element(db.begin(), db.end()) - db.begin());
}

std::vector<double> onsetsSeconds(const std::vector<float>& x, int rate) {
  const std::size_t w = static_cast<std::size_t>(rate / 1000);
  std::vector<double> levels;
  for (std::size_t j = 0; j + w <= x.size(); j += w) {
    double e = 0;
    for (std::size_t i = j; i < j + w; ++i) e += x[i] * x[i];
    levels.push_back(std::sqrt(e / static_cast<double>(w)));
  }
  std::vector<double> found;
  std::size_t last = 0;
  // Five earlier windows are needed for the comparison, so sound in the first 5 ms gives no onset.
  for (std::size_t j = 5; j < levels.size(); ++j) {
    double before = 0;
    for (std::size_t k = j - 5; k < j; ++k) before = std::max(before, levels[k]);
    // After a loudest level of 0.1 a window has to exceed 0.21. The distance is taken from the
    // last onset accepted, not from the last loud window.
    if (levels[j] > 0.05 && levels[j] > 2 * before + 0.01 && (found.empty() || j - last > 20)) {
      found.push_back(static_cast<double>(j) / 1000.0);
      last = j;
    }
  }
  return found;
}

double rms(const std::vector<float>& x, std::size_t first, std::size_t last) {
  double sum = 0;
  for (std::size_t i = first; i < last; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(last - first));
}

double maxStep(const std::vector<float>& x, std::size_t first, std::size_t last) {
  double worst = 0;
  for (std::size_t i = first + 1; i < last; ++i)
    worst = std::max(worst, std::fabs(static_cast<double>(x[i]) - x[i - 1]));
  return worst;
}

std::vector<float> sineSamples(double hz, double seconds, int rateHz, double amplitude, int channels) {
  const auto frames = static_cast<std::size_t>(seconds * rateHz);
  const auto c = static_cast<std::size_t>(channels);
  std::vector<float> s(frames * c);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::size_t frame = i / c;  // every channel of a frame gets the same sample
    s[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(frame) / rateHz));
  }
  return s;
}

PlaybackTail playbackTail(const std::vector<float>& x, int rateHz) {
  const auto lastAtLeast = [&](float level) {
    for (std::size_t i = x.size(); i-- > 0;)
      if (std::fabs(x[i]) >= level) return static_cast<double>(i);
    return -1.0;
  };
  PlaybackTail t;
  // A sample that reaches 0.01 also reaches 0.001, so audible is never before loud and fallS
  // cannot be negative.
  const double loud = lastAtLeast(0.01f), audible = lastAtLeast(0.001f);
  if (loud < 0) return t;
  t.lastSoundS = loud / rateHz;
  t.fallS = (audible - loud) / rateHz;
  t.silentForS = (static_cast<double>(x.size()) - audible) / rateHz;
  return t;
}

std::vector<Stretch> soundingStretches(const std::vector<float>& x, int rateHz, double minGapS, float level) {
  std::vector<Stretch> stretches;
  const auto minGap = static_cast<std::size_t>(minGapS * rateHz);
  std::size_t start = 0, last = 0;
  bool open = false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (std::fabs(x[i]) < level) continue;
    // The gap is judged only when sound returns, so quiet samples at the end never close a
    // stretch; the push after the loop does that.
    if (open && i - last >= minGap) {
      stretches.push_back({static_cast<double>(start) / rateHz, static_cast<double>(last + 1) / rateHz});
      open = false;
    }
    if (!open) {
      start = i;
      open = true;
    }
    last = i;
  }
  if (open) stretches.push_back({static_cast<double>(start) / rateHz, static_cast<double>(last + 1) / rateHz});
  return stretches;
}

}  // namespace support
