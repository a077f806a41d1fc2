/*
 * Turns a stretch of samples into spectral figures along one path: window and zero-pad, transform
 * in place, reduce to bin powers, sum over frames, then weight or add up the bins. The RMS level
 * alone is taken straight from the samples. Powers are left unscaled, and the one thing kept
 * between calls is the window, separately for each thread.
 */
#include "common/analysis/spectral.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace analysis {

void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // Puts the input in bit-reversed order, which the in-place butterflies below need; j counts with
  // its bits mirrored (for n = 8, i = 1 pairs with j = 4), and i < j swaps each pair once.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  // The products written out in real arithmetic: the same sums as std::complex's operator*, but
  // without its checks for infinities, which made the transform four times slower.
  auto times = [](std::complex<double> x, std::complex<double> y) {
    return std::complex<double>(x.real() * y.real() - x.imag() * y.imag(), x.real() * y.imag() + x.imag() * y.real());
  };
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const auto w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (std::size_t k = 0; k < len / 2; ++k) {
        const auto u = a[i + k], v = times(a[i + k + len / 2], wk);
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk = times(wk, w);
      }
    }
  }
}

std::vector<double> powerSpectrum(std::span<const double> x, std::size_t minimumSize) {
  std::size_t n = 1;
  while (n < x.size() || n < minimumSize) n <<= 1;
  std::vector<std::complex<double>> a(n);
  // The window of the last length asked for is kept: the frames of a stretch all share it.
  thread_local std::vector<double> hann;
  // The length alone determines the window, so it is a sufficient key.
  if (hann.size() != x.size()) {
    hann.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
      hann[i] =
          0.5 - 0.5 * std::cos(2 * std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(x.size()));
  }
  for (std::size_t i = 0; i < x.size(); ++i) a[i] = x[i] * hann[i];
  fft(a);
  std::vector<double> power(n / 2 + 1);
  for (std::size_t k = 0; k <= n / 2; ++k) power[k] = std::norm(a[k]);
  return power;
}

double binHz(std::size_t k, std::size_t bins, double rateHz) {
  // With 257 bins at 10,000 samples per second, bin 1 is 10000 / 512 = 19.5 Hz. At least two bins
  // are needed.
  return static_cast<double>(k) * rateHz / (2.0 * static_cast<double>(bins - 1));
}

std::vector<double> averageSpectrum(std::span<const double> x) {
  constexpr std::size_t kFrame = 512, kHop = 256;
  std::vector<double> sum(kFrame / 2 + 1, 0.0);
  if (x.size() < kFrame) return powerSpectrum(x, kFrame);
  // The frames are summed without dividing by their number, so levels grow with length. A tail
  // that fills no frame is left out: 1000 samples give frames at 0 and 256, and the last 232 go
  // unused.
  for (std::size_t first = 0; first + kFrame <= x.size(); first += kHop) {
    const auto p = powerSpectrum(x.subspan(first, kFrame));
    for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += p[k];
  }
  return sum;
}

double centreOfGravityHz(std::span<const double> x, double rateHz) {
  const auto p = averageSpectrum(x);
  double weighted = 0, total = 0;
  for (std::size_t k = 1; k < p.size(); ++k) {  // without the DC bin
    weighted += binHz(k, p.size(), rateHz) * p[k];
    total += p[k];
  }
  return total > 0 ? weighted / total : 0;
}

double bandLevelDb(std::span<const double> x, double rateHz, double loHz, double hiHz) {
  const auto p = averageSpectrum(x);
  // Keeps the logarithm finite: a band without energy reads -300 dB.
  double e = 1e-30;
  for (std::size_t k = 1; k < p.size(); ++k) {
    const double f = binHz(k, p.size(), rateHz);
    if (f >= loHz && f < hiHz) e += p[k];
  }
  return 10 * std::log10(e);
}

double rmsDbfs(std::span<const double> x8) {
  if (x8.empty()) return -1e9;
  double e = 0;
  for (double v : x8) e += v * v;
  const double r = std::sqrt(e / static_cast<double>(x8.size()));
  // A constant 64 gives about -6 dB; digital silence gets the same floor as an empty stretch.
  return r > 0 ? 20 * std::log10(r / 128.0) : -1e9;
}

}  // namespace analysis
