/*
 * Fits linear predictors to a frame and turns them into residuals or resonances. Both fitting
 * methods raise the order one step at a time, each step mixing the predictor with its own reversal
 * by a reflection coefficient k. For resonances, the predictor's polynomial is solved for its
 * roots one by one, and the roots' angles and radii become frequencies and bandwidths. The
 * functions share no state; a predictor is the value passed between them.
 */
#include "common/analysis/lpc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace analysis {

Predictor burgPredictor(std::span<const double> x, int order) {
  const std::size_t n = x.size();
  Predictor a(static_cast<std::size_t>(order) + 1, 0.0);
  a[0] = 1;
  // A frame no longer than the order gives the trivial predictor 1, 0, 0, ..., whose residual is
  // the signal itself.
  if (n <= static_cast<std::size_t>(order)) return a;
  std::vector<double> forward(x.begin(), x.end()), backward(x.begin(), x.end());
  for (int m = 1; m <= order; ++m) {
    double num = 0, den = 0;
    for (std::size_t i = static_cast<std::size_t>(m); i < n; ++i) {
      num += forward[i] * backward[i - 1];
      den += forward[i] * forward[i] + backward[i - 1] * backward[i - 1];
    }
    // No error energy is left to divide by; the coefficients found so far stand and the higher
    // ones stay 0.
    if (den <= 0) break;
    // This k minimises the summed forward and backward error energy, and |k| cannot exceed 1
    // because 2|fb| <= f^2 + b^2. For the frame 1, 0.5, 0.25 the first step has num = 0.625 and
    // den = 1.5625, so k = -0.8.
    const double k = -2 * num / den;
    // The update reads a[m - i] as it was before this step, so it works on a copy. a[m] is still 0
    // here, which makes next[m] equal to k.
    Predictor next = a;
    for (int i = 1; i <= m; ++i) next[static_cast<std::size_t>(i)] += k * a[static_cast<std::size_t>(m - i)];
    a = next;
    // Runs downwards because backward[i] is built from the previous order's backward[i - 1], which
    // an upward pass would already have overwritten.
    for (std::size_t i = n - 1; i >= static_cast<std::size_t>(m); --i) {
      const double f = forward[i];
      forward[i] = f + k * backward[i - 1];
      backward[i] = backward[i - 1] + k * f;
    }
  }
  return a;
}

Predictor autocorrelationPredictor(std::span<const double> x, int order) {
  const auto p = static_cast<std::size_t>(order);
  std::vector<double> r(p + 1, 0.0);
  for (std::size_t lag = 0; lag <= p; ++lag)
    for (std::size_t i = lag; i < x.size(); ++i) r[lag] += x[i] * x[i - lag];
  Predictor a(p + 1, 0.0);
  a[0] = 1;
  if (r[0] <= 0) return a;
  r[0] *= 1 + 1e-9;  // a whisper of white noise keeps the recursion stable on pure tones
  double error = r[0];
  for (std::size_t m = 1; m <= p; ++m) {
    // acc is what the predictor of order m - 1 leaves unexplained at lag m; k is chosen to cancel
    // it.
    double acc = r[m];
    for (std::size_t i = 1; i < m; ++i) acc += a[i] * r[m - i];
    const double k = -acc / error;
    Predictor next = a;
    for (std::size_t i = 1; i < m; ++i) next[i] += k * a[m - i];
    next[m] = k;
    a = next;
    error *= 1 - k * k;
    if (error <= 0) break;
  }
  return a;
}

std::vector<double> residual(std::span<const double> x, const Predictor& a) {
  std::vector<double> e(x.size(), 0.0);
  for (std::size_t n = 0; n < x.size(); ++n) {
    double acc = 0;
    for (std::size_t k = 0; k < a.size() && k <= n; ++k) acc += a[k] * x[n - k];
    e[n] = acc;
  }
  return e;
}

namespace {

using Complex = std::complex<double>;

// One root of the polynomial c[0] + c[1] z + ... + c[m] z^m by Laguerre's method from z.
Complex laguerre(const std::vector<Complex>& c, Complex z) {
  const int m = static_cast<int>(c.size()) - 1;
  for (int iteration = 0; iteration < 200; ++iteration) {
    // One Horner pass yields the value b, the first derivative d and half the second derivative f,
    // which is why h below takes 2 f / b.
    Complex b = c[static_cast<std::size_t>(m)], d = 0, f = 0;
    for (int j = m - 1; j >= 0; --j) {
      f = z * f + d;
      d = z * d + b;
      b = z * b + c[static_cast<std::size_t>(j)];
    }
    if (std::abs(b) < 1e-14) return z;
    const Complex g = d / b;
    const Complex h = g * g - 2.0 * f / b;
    const Complex root = std::sqrt(static_cast<double>(m - 1) * (static_cast<double>(m) * h - g * g));
    const Complex gp = g + root, gm = g - root;
    // The larger denominator avoids cancellation and gives the shorter step. If both are 0, a step
    // of length 1 + |z| in a direction that changes with the iteration moves z off the spot.
    const Complex denominator = std::abs(gp) > std::abs(gm) ? gp : gm;
    const Complex step = std::abs(denominator) > 0 ? static_cast<double>(m) / denominator
                                                   : std::polar(1 + std::abs(z), static_cast<double>(iteration));
    z -= step;
    if (std::abs(step) < 1e-13 * std::max(1.0, std::abs(z))) return z;
  }
  return z;
}

}  // namespace

std::vector<std::complex<double>> polynomialRoots(const Predictor& a) {
  // a[0] z^p + ... + a[p] as ascending coefficients c[j] = a[p - j].
  const std::size_t p = a.size() - 1;
  std::vector<Complex> c(p + 1);
  for (std::size_t j = 0; j <= p; ++j) c[j] = a[p - j];
  std::vector<Complex> roots;
  std::vector<Complex> deflated = c;
  for (std::size_t m = p; m >= 1; --m) {
    Complex z = laguerre(deflated, Complex(0.5, 0.5));
    // Deflation piles up rounding errors from the earlier roots; iterating again on the undivided
    // coefficients removes them from this one.
    z = laguerre(c, z);  // polish on the full polynomial
    roots.push_back(z);
    // Divide the deflated polynomial by (z - root).
    std::vector<Complex> quotient(m);
    // Synthetic division from the top coefficient down, dropping the remainder. For z^2 - 3z + 2
    // and the root 1 the quotient becomes z - 2 and the last carry is 0.
    Complex carry = deflated[m];
    for (std::size_t j = m; j-- > 0;) {
      quotient[j] = carry;
      carry = deflated[j] + carry * z;
    }
    deflated = quotient;
  }
  return roots;
}

std::vector<Resonance> resonances(const Predictor& a, double rateHz) {
  std::vector<Resonance> out;
  for (Complex z : polynomialRoots(a)) {
    // Drops real poles and keeps one of each conjugate pair.
    if (z.imag() <= 0) continue;
    // The reflection keeps the angle, and so the frequency, but inverts the radius, so the
    // bandwidth does not come out negative.
    if (std::abs(z) > 1) z = 1.0 / std::conj(z);
    // At 10,000 samples/s a pole at angle pi / 10 with radius 0.97 gives 500 Hz and a bandwidth of
    // about 97 Hz.
    const double f = std::arg(z) * rateHz / (2 * std::numbers::pi);
    const double bw = -std::log(std::abs(z)) * rateHz / std::numbers::pi;
    out.push_back({f, bw});
  }
  std::sort(out.begin(), out.end(),
            [](const Resonance& l, const Resonance& r) { return l.frequencyHz < r.frequencyHz; });
  return out;
}

}  // namespace analysis
