// Speed of the speech measurements the tests and the basis generator lean on: the recogniser's
// frames of one second of speech-like sound, one frame classified, and the formant track of the
// same second. Goals: a second's frames in under 5 ms, a frame classified in under 20 us (the
// held-out sentences, some 10 minutes of speech twice over, then take a few seconds).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "common/analysis/formants.h"
#include "common/analysis/phone_recogniser.h"

namespace {

// A second of a 110 Hz buzz whose two resonances glide, with a little hiss: speech-like frames.
std::vector<double> aSecond() {
  std::vector<double> x(10000);
  double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
  unsigned noise = 1;
  for (std::size_t i = 0; i < x.size(); ++i) {
    noise = noise * 1103515245u + 12345u;
    const double e = (i % 91 == 0 ? 40.0 : 0.0) + static_cast<double>(noise >> 24) / 64.0 - 2;
    const double f1 = 400 + 300 * std::sin(i / 2000.0), f2 = 1500 + 600 * std::cos(i / 1700.0);
    const double r = 0.97;
    const double y = e + 2 * r * std::cos(2 * std::numbers::pi * f1 / 10000) * y1 - r * r * y2;
    y2 = y1;
    y1 = y;
    const double z = y + 2 * r * std::cos(2 * std::numbers::pi * f2 / 10000) * z1 - r * r * z2;
    z2 = z1;
    z1 = z;
    x[i] = std::round(std::clamp(z / 8, -128.0, 127.0));
  }
  return x;
}

void FramesOfASecond(benchmark::State& state) {
  const auto x = aSecond();
  for (auto _ : state) benchmark::DoNotOptimize(analysis::frameFeatures(x));
}
BENCHMARK(FramesOfASecond)->Unit(benchmark::kMillisecond);

void ClassifyAFrame(benchmark::State& state) {
  const auto frames = analysis::frameFeatures(aSecond());
  analysis::PhoneRecogniser r;
  // Every class trained (on the frames, moved a little apart), so that each is weighed.
  for (int k = 0; k < analysis::kPhoneClasses; ++k)
    for (auto f : frames) {
      for (std::size_t i = 0; i < f.size(); ++i) f[i] += 0.05 * k * static_cast<double>(i % 3);
      r.add(f, k);
    }
  r.train();
  std::size_t t = 0;
  for (auto _ : state) benchmark::DoNotOptimize(r.classify(frames[t++ % frames.size()]));
}
BENCHMARK(ClassifyAFrame)->Unit(benchmark::kMicrosecond);

void FormantTrackOfASecond(benchmark::State& state) {
  const auto x = aSecond();
  for (auto _ : state) benchmark::DoNotOptimize(analysis::formantTrack(x, 10000));
}
BENCHMARK(FormantTrackOfASecond)->Unit(benchmark::kMillisecond);

}  // namespace
