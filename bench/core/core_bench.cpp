// The machine core alone: how fast virtual time moves through interrupt-driven waits, with a
// periodic IRQ 7 raised by a scheduled event (the board's own pacing is measured elsewhere).
#include <benchmark/benchmark.h>

#include "pc/pc.h"

namespace {

void periodicIrqWait(benchmark::State& state) {
  const pc::Nanos period = state.range(0) * 6'400;
  const pc::Nanos span = 60 * pc::kNsPerSecond;
  for (auto _ : state) {
    pc::Pc pc;
    std::uint32_t served = 0;
    pc.machine.setVector(0x0F, pc.installHandler("count", [&](pc::Regs&) {
      ++served;
      pc.out(0x20, 0x20);
    }));
    // A periodic timer, as a device paces itself.
    pc::Nanos at = period;
    pc::Machine::TimerId timer = 0;
    timer = pc.machine.addTimer([&] {
      pc.pic.raise(7);
      at += period;
      pc.machine.armTimer(timer, at);
    });
    pc.machine.armTimer(timer, at);
    pc.out(0x21, 0x7F);
    const pc::Nanos end = pc.now() + span;
    while (pc.now() < end) pc.idle();
    benchmark::DoNotOptimize(served);
  }
  // Virtual seconds per wall second.
  state.counters["x_realtime"] =
      benchmark::Counter(60.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(periodicIrqWait)->Arg(16)->Arg(125)->Unit(benchmark::kMillisecond);

void keyPollLoop(benchmark::State& state) {
  for (auto _ : state) {
    pc::Pc pc;
    pc.out(0x21, 0xBC);
    const pc::Nanos end = pc.now() + pc::kNsPerSecond;
    while (pc.now() < end) benchmark::DoNotOptimize(pc.keyAvailable());
  }
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(keyPollLoop)->Unit(benchmark::kMillisecond);

}  // namespace
