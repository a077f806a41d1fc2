/*
 * Checks the FFT and its inverse against a transform summed straight from the definition. One list
 * of inputs feeds each test, and a helper splits complex samples into the separate real and
 * imaginary arrays that the transform overwrites in place. The forward result is compared bin by
 * bin with the direct sum, then a pure sine is checked against its known peaks, and last a forward
 * and inverse pair must give the input back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "wavelab/wavelab.h"

namespace {

using Signal = std::vector<std::complex<double>>;

// Reducing k * t modulo n keeps the angle within one turn, so large products cost no precision in
// the reference values.
Signal directDft(const Signal& x) {
  const std::size_t n = x.size();
  Signal out(n);
  for (std::size_t k = 0; k < n; ++k)
    for (std::size_t t = 0; t < n; ++t)
      out[k] += x[t] * std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k * t % n) / static_cast<double>(n));
  return out;
}

// The size of x must be 2^m, as in every case below: 512 samples go with m = 9.
Signal viaFft(const Signal& x, int m) {
  std::vector<double> re, im;
  for (auto v : x) re.push_back(v.real()), im.push_back(v.imag());
  wavelab::fft(re, im, m);
  Signal out;
  for (std::size_t i = 0; i < x.size(); ++i) out.emplace_back(re[i], im[i]);
  return out;
}

double maxError(const Signal& a, const Signal& b) {
  double e = 0;
  for (std::size_t i = 0; i < a.size(); ++i) e = std::max(e, std::abs(a[i] - b[i]));
  return e;
}

struct FftCase {
  const char* name;
  int m;
  Signal input;
};

// The order matters, since the sine test picks entry 1. The fixed seed makes each call return the
// same noise.
std::vector<FftCase> cases() {
  std::vector<FftCase> out;
  Signal impulse(512);
  impulse[3] = 1000.0;
  out.push_back({"impulse at 3", 9, impulse});
  Signal sine(512);
  for (int t = 0; t < 512; ++t)
    sine[static_cast<std::size_t>(t)] = 32000 * std::sin(2 * std::numbers::pi * 5 * t / 512.0);
  out.push_back({"sine in bin 5", 9, sine});
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> d(-32768, 32767);
  for (int m : {7, 8, 9}) {
    Signal noise(static_cast<std::size_t>(1) << m);
    for (auto& v : noise) v = {d(rng), d(rng)};
    out.push_back({"random complex", m, noise});
  }
  return out;
}

TEST(Fft, MatchesTheDirectDft) {
  for (const auto& c : cases()) {
    const Signal expected = directDft(c.input);
    // Rounding only: far below one unit of a 16-bit sample on N * full scale.
    const double tolerance = 1e-9 * static_cast<double>(c.input.size()) * 32768;
    EXPECT_LT(maxError(viaFft(c.input, c.m), expected), tolerance) << c.name << " m=" << c.m;
  }
}

// A real sine of amplitude A splits into two peaks of A * N / 2, here 32000 * 256 = 8,192,000, at
// bins 5 and 512 - 5 = 507.
TEST(Fft, BinCentredSineLandsInItsBinAndTheMirror) {
  const Signal spectrum = viaFft(cases()[1].input, 9);
  for (std::size_t k = 0; k < 512; ++k) {
    const double magnitude = std::abs(spectrum[k]);
    if (k == 5 || k == 507)
      EXPECT_NEAR(magnitude, 32000 * 256.0, 1e-6) << k;
    else
      EXPECT_LT(magnitude, 1e-4) << k;
  }
}

// The inverse scales by 1/N and leaves the imaginary part with the opposite sign.
TEST(Fft, InverseRoundTripRestoresTheRealPartAndNegatesTheImaginary) {
  for (const auto& c : cases()) {
    std::vector<double> re, im;
    for (auto v : c.input) re.push_back(v.real()), im.push_back(v.imag());
    wavelab::fft(re, im, c.m);
    wavelab::inverseFft(re, im, c.m);
    for (std::size_t i = 0; i < c.input.size(); ++i) {
      EXPECT_NEAR(re[i], c.input[i].real(), 1e-7) << c.name << " " << i;
      EXPECT_NEAR(im[i], -c.input[i].imag(), 1e-7) << c.name << " " << i;
    }
  }
}

}  // namespace
