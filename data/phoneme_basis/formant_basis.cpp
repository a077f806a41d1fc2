#include "data/phoneme_basis/formant_basis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "pc/cp866.h"

namespace basisgen {

using pc::operator""_cp866;

namespace {

constexpr double kRateHz = 10000;
constexpr double kPeak = 100;  // the loudest sample of each period

struct Formant {
  double frequencyHz;
  double bandwidthHz;
};

// A two-pole resonator with unit gain at 0 Hz, as in a cascade formant synthesiser.
std::vector<double> resonate(const std::vector<double>& x, Formant f) {
  const double r = std::exp(-std::numbers::pi * f.bandwidthHz / kRateHz);
  const double b1 = 2 * r * std::cos(2 * std::numbers::pi * f.frequencyHz / kRateHz);
  const double b2 = -r * r;
  const double gain = 1 - b1 - b2;
  std::vector<double> y(x.size());
  double y1 = 0, y2 = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    y[i] = gain * x[i] + b1 * y1 + b2 * y2;
    y2 = y1;
    y1 = y[i];
  }
  return y;
}

// Scales to the peak, takes out the mean under a taper that is zero at both ends (so the ends
// stay silent), rounds to bytes.
Period toPeriod(std::vector<double> x, std::size_t length) {
  std::vector<double> taper(length);
  for (std::size_t i = 0; i < length; ++i)
    taper[i] =
        0.5 - 0.5 * std::cos(2 * std::numbers::pi * (static_cast<double>(i) + 0.5) / static_cast<double>(length));
  double sum = 0, taperSum = 0;
  for (std::size_t i = 0; i < length; ++i) {
    sum += x[i];
    taperSum += taper[i];
  }
  for (std::size_t i = 0; i < length; ++i) x[i] -= sum / taperSum * taper[i];
  double peak = 0;
  for (std::size_t i = 0; i < length; ++i) peak = std::max(peak, std::abs(x[i]));
  Period p{};
  for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<std::int8_t>(std::lround(x[i] * kPeak / peak));
  return p;
}

// One voiced period: a glottal pulse at sample 4 through the cascade of formants, the last 48
// samples faded out so consecutive periods join without a click.
Period vowelPeriod(std::initializer_list<Formant> formants) {
  std::vector<double> x(kPeriodBytes, 0.0);
  x[4] = 1;
  x[5] = 0.5;  // a two-sample pulse: a little less energy at the top of the band
  for (const Formant& f : formants) x = resonate(x, f);
  constexpr std::size_t kFade = 48;
  for (std::size_t i = 0; i < kFade; ++i)
    x[kPeriodBytes - kFade + i] *= 0.5 + 0.5 * std::cos(std::numbers::pi * static_cast<double>(i + 1) / kFade);
  Period p = toPeriod(std::move(x), kPeriodBytes);
  p[0] = static_cast<std::int8_t>(p[0] & ~1);  // voiced
  return p;
}

// A hiss: deterministic white noise, differenced twice so that its energy sits high (around
// 4 kHz, like с), in 64 samples; bytes 64..127 stay zero.
Period noiseSegment() {
  constexpr std::size_t kLength = 64;
  std::vector<double> x(kLength);
  std::uint32_t seed = 12345;
  double previous = 0, previous2 = 0;
  for (std::size_t i = 0; i < kLength; ++i) {
    seed = seed * 1103515245u + 12345u;
    const double white = static_cast<double>((seed >> 16) & 0x7FFF) / 16384.0 - 1.0;
    x[i] = white - 2 * previous + previous2;
    previous2 = previous;
    previous = white;
  }
  Period p = toPeriod(std::move(x), kLength);
  p[0] = static_cast<std::int8_t>(p[0] | 1);  // voiceless
  return p;
}

}  // namespace

BasisImage formantBasis() {
  BasisImage basis;
  // Men's formants (Hz) and bandwidths of the six Russian vowels; length code 5 (7 units,
  // 90 ms) is a stressed vowel's typical duration.
  addPhoneme(basis, "А"_cp866, 5, vowelPeriod({{700, 90}, {1080, 100}, {2500, 150}}));
  addPhoneme(basis, "О"_cp866, 5, vowelPeriod({{535, 80}, {780, 90}, {2500, 150}}));
  addPhoneme(basis, "У"_cp866, 5, vowelPeriod({{300, 70}, {625, 80}, {2300, 150}}));
  addPhoneme(basis, "И"_cp866, 5, vowelPeriod({{240, 60}, {2250, 120}, {3000, 180}}));
  addPhoneme(basis, "Э"_cp866, 5, vowelPeriod({{440, 70}, {1800, 110}, {2500, 150}}));
  addPhoneme(basis, "Ы"_cp866, 5, vowelPeriod({{300, 70}, {1480, 100}, {2400, 150}}));
  addPhoneme(basis, "С"_cp866, 4, noiseSegment());
  finish(basis);
  return basis;
}

}  // namespace basisgen
