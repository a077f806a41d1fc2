// Speed of the workbench's inner loops: the 512-point transform with its log display, one page
// change of the time form (the old curve inverted away, heights recomputed, the new curve drawn:
// two invert passes over 512 columns, no screen clear), and the zoom's stretch.
// Goal: a page change well under one frame of the display (16.7 ms), so paging never lags.
#include <benchmark/benchmark.h>

#include <cmath>

#include "host/headless.h"
#include "host/key_script.h"
#include "pc/pc.h"
#include "wavelab/wavelab.h"

namespace {

struct Bench {
  pc::Pc pc;
  host::HeadlessHost host{host::KeyScript({}, {})};
  wavelab::Wavelab w{pc};
  Bench() {
    pc.setHost(&host);
    wavelab::allocateArrays(w);
    wavelab::startUp(w);
    for (std::uint32_t i = 0; i < wavelab::kArraySamples; ++i)
      w.ArrayX.set(i, static_cast<std::int16_t>(30000 * std::sin(i / 7.0) * std::cos(i / 300.0)));
  }
};

void BM_ForwardTransform512(benchmark::State& state) {
  Bench b;
  b.w.TransformSize = 512;
  for (auto _ : state) {
    wavelab::loadTransformInput(b.w, b.w.TransformRe);
    wavelab::clearTransformArray(b.w, b.w.TransformIm);
    wavelab::fft(b.w.TransformRe, b.w.TransformIm, 9);
    wavelab::logMagnitudes(b.w);
    benchmark::DoNotOptimize(b.w.MaxLogMagnitude);
  }
}
BENCHMARK(BM_ForwardTransform512);

void BM_PageChange(benchmark::State& state) {
  Bench b;
  wavelab::drawFrame(b.w);
  wavelab::computeHeights(b.w);
  int page = 0;
  for (auto _ : state) {
    wavelab::eraseCurve(b.w);
    page = (page + 1) % 47;
    b.w.WindowStart = static_cast<std::int16_t>(page * 512);
    wavelab::computeHeights(b.w);
  }
}
BENCHMARK(BM_PageChange);

void BM_ZoomStretch(benchmark::State& state) {
  Bench b;
  wavelab::computeHeights(b.w);
  for (auto _ : state) {
    wavelab::stretchHeights(b.w, 100);
    benchmark::DoNotOptimize(b.w.DisplayHeights);
    wavelab::computeHeights(b.w);
  }
}
BENCHMARK(BM_ZoomStretch);

}  // namespace

BENCHMARK_MAIN();
