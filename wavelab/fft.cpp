// Radix-2 transform in real arithmetic, decimation in frequency, then bit reversal. The order
// of the operations below is the program's own: it decides the last bits of every result, so
// keep it (twiddles once per group, the angle step doubled per stage, not recomputed).
#include <cmath>
#include <utility>

#include "wavelab/wavelab.h"

namespace wavelab {

void fft(std::span<double> re, std::span<double> im, int m) {
  const int n = 1 << m;
  int le2 = n;
  double step = 6.283185307179586 / n;
  // Indices below are the 1-based ones of the algorithm; element k lives at [k - 1].
  auto R = [&](int k) -> double& { return re[static_cast<std::size_t>(k - 1)]; };
  auto I = [&](int k) -> double& { return im[static_cast<std::size_t>(k - 1)]; };
  for (int stage = 1; stage <= m; ++stage) {
    const int le = le2;
    le2 /= 2;
    double angle = 0.0;
    for (int j = 1; j <= le2; ++j) {
      const double c = std::cos(angle);
      const double s = std::sin(angle);
      for (int i = le; i <= n; i += le) {
        const int p = i - le + j;
        const int q = p + le2;
        const double t1 = R(p) - R(q);
        const double t2 = I(p) - I(q);
        R(p) = R(p) + R(q);
        I(p) = I(p) + I(q);
        R(q) = s * t2 + c * t1;
        I(q) = c * t2 - s * t1;
      }
      angle = angle + step;
    }
    step = 2.0 * step;
  }
  int j = 1;
  for (int i = 1; i <= n - 1; ++i) {
    if (i < j) {
      std::swap(R(i), R(j));
      std::swap(I(i), I(j));
    }
    int k = n / 2;
    while (k < j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
}

void inverseFft(std::span<double> re, std::span<double> im, int m) {
  const int n = 1 << m;
  for (int k = 0; k < n; ++k) im[static_cast<std::size_t>(k)] = -im[static_cast<std::size_t>(k)];
  fft(re, im, m);
  // The imaginary part keeps the opposite sign: nothing reads it.
  for (int k = 0; k < n; ++k) {
    re[static_cast<std::size_t>(k)] /= n;
    im[static_cast<std::size_t>(k)] /= n;
  }
}

}  // namespace wavelab
