// Rendering one frame of video memory to RGB in each mode. Goal: under 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "pc/pc.h"

namespace {

// Machine, mode and screen contents are set up before the timed loop, so an iteration costs one
// render and nothing else.
void renderMode(benchmark::State& state, int mode, pc::Adapter adapter) {
  pc::PcConfig c;
  c.adapter = adapter;
  pc::Pc pc(c);
  pc.videoBios.setMode(mode);
  // A busy screen: every byte different, so no shortcut applies.
  for (std::uint32_t i = 0; i < pc::Video::kMemoryBytes; ++i)
    pc.mem.at(pc::Video::kSegment, static_cast<std::uint16_t>(i)) = static_cast<std::uint8_t>(i * 37 + (i >> 8));
  // The mode test sits in the loop condition, so other modes leave at y = 0 without setting a
  // pixel. Neighbours in a row always differ in colour: at y = 3, x = 4 gives 7 and x = 5 gives 6.
  for (int y = 0; y < 200 && mode == pc::Video::kEgaMode; ++y)
    for (int x = 0; x < 640; ++x) pc.video.setPixel(x, y, (x ^ y) & 15);
  auto frame = std::make_unique<pc::Frame>();
  for (auto _ : state) {
    pc.video.render(*frame);
    // Letting the pointer escape and then clobbering memory makes the pixel stores count as
    // observed; otherwise the optimiser could drop them.
    benchmark::DoNotOptimize(frame->pixels.data());
    benchmark::ClobberMemory();
  }
}

void BM_RenderText(benchmark::State& s) { renderMode(s, 3, pc::Adapter::Cga); }
void BM_Render320x200(benchmark::State& s) { renderMode(s, 4, pc::Adapter::Cga); }
void BM_Render640x200(benchmark::State& s) { renderMode(s, 6, pc::Adapter::Cga); }
void BM_RenderEga(benchmark::State& s) { renderMode(s, pc::Video::kEgaMode, pc::Adapter::Ega); }
// Nothing writes to video memory between calls, so this times the query on an unchanged screen.
void BM_ContentVersion(benchmark::State& state) {
  pc::Pc pc;
  pc.videoBios.setMode(6);
  for (auto _ : state) benchmark::DoNotOptimize(pc.video.contentVersion());
}

BENCHMARK(BM_RenderText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render320x200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render640x200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderEga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContentVersion)->Unit(benchmark::kMicrosecond);

}  // namespace
