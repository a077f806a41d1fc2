// Measuring what comes out of the board's analogue side: a sink that keeps everything, a
// windowed spectrum and a frequency from zero crossings.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <vector>

#include "pc/audio.h"

namespace board_test {

struct KeepSink : pc::AudioSink {
  std::vector<float> samples;
  void write(const float* s, std::size_t n) override { samples.insert(samples.end(), s, s + n); }
};

// Magnitude spectrum in dB relative to the strongest bin, of `n` (a power of two) samples from
// `first`, under a 4-term Blackman-Harris window (side lobes at -92 dB). Bin k is k * 48000 / n Hz.
inline std::vector<double> spectrumDb(const std::vector<float>& x, std::size_t first, std::size_t n) {
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
    const double window = 0.35875 - 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) - 0.01168 * std::cos(3 * w);
    a[i] = x[first + i] * window;
  }
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
  std::vector<double> db(n / 2);
  for (std::size_t k = 0; k < n / 2; ++k) db[k] = std::abs(a[k]);
  const double peak = *std::max_element(db.begin(), db.end());
  for (double& v : db) v = 20 * std::log10(std::max(v / peak, 1e-12));
  return db;
}

inline double binHz(std::size_t k, std::size_t n) { return static_cast<double>(k) * pc::kHostRateHz / static_cast<double>(n); }

// Strongest level (dB) in the bins from `loHz` to `hiHz`.
inline double strongestDb(const std::vector<double>& db, std::size_t n, double loHz, double hiHz) {
  double best = -400;
  for (std::size_t k = 0; k < db.size(); ++k)
    if (binHz(k, n) >= loHz && binHz(k, n) <= hiHz) best = std::max(best, db[k]);
  return best;
}

inline std::size_t peakBin(const std::vector<double>& db) {
  return static_cast<std::size_t>(std::max_element(db.begin(), db.end()) - db.begin());
}

// Frequency from the first and last rising zero crossings (linearly placed between samples).
inline double crossingHz(const std::vector<float>& x, std::size_t first, std::size_t last) {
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
  return (crossings - 1) * pc::kHostRateHz / (lastAt - firstAt);
}

inline double rms(const std::vector<float>& x, std::size_t first, std::size_t last) {
  double sum = 0;
  for (std::size_t i = first; i < last; ++i) sum += static_cast<double>(x[i]) * x[i];
  return std::sqrt(sum / static_cast<double>(last - first));
}

// Largest change from one sample to the next: a tone has big ones, a decaying DC level none.
inline double maxStep(const std::vector<float>& x, std::size_t first, std::size_t last) {
  double worst = 0;
  for (std::size_t i = first + 1; i < last; ++i) worst = std::max(worst, std::fabs(static_cast<double>(x[i]) - x[i - 1]));
  return worst;
}

}  // namespace board_test
