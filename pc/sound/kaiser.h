// The Kaiser window's Bessel function, shared by the mixer's filters.
#pragma once

namespace pc {

// Zeroth-order modified Bessel function of the first kind, as a power series. The series stops
// when a term no longer changes the sum (at most 40 terms: enough for beta up to 20).
inline double besselI0(double x) {
  double sum = 1, term = 1;
  for (int k = 1; k < 40; ++k) {
    term *= (x / (2 * k)) * (x / (2 * k));
    sum += term;
    if (term < sum * 1e-17) break;
  }
  return sum;
}

}  // namespace pc
