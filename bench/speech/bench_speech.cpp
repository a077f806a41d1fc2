// Speed of speech: assembleSpeech filling a whole buffer (65,024 samples from offset 512) from a
// description of 256 entries that uses every kind of entry, and the driver speaking a phrase of
// about 6 s on a headless machine (assembly, the basis read and 8,000 interrupts).
// Goals: a full buffer in under 1 ms; a phrase at 1,000x real time or faster.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/speech/assembly.h"
#include "common/speech/driver_calls.h"
#include "pc/pc.h"
#include "speechdriver/speech_driver.h"

namespace {

std::array<std::uint8_t, speech::kBasisBytes> someBasis() {
  std::array<std::uint8_t, speech::kBasisBytes> b{};
  for (std::size_t p = 0; p < 8; ++p)
    for (std::size_t i = 0; i < 128; ++i) b[p * 128 + i] = static_cast<std::uint8_t>((i * (p + 3)) % 97 - 48);
  for (std::size_t p = 0; p < 8; p += 3) b[p * 128] |= speech::kVoicelessFlag;
  return b;
}

// 256 entries: phonemes 0..7 with lengths 1..12 units, a fading code or a blend every fifth.
std::vector<std::uint8_t> longDescription() {
  std::vector<std::uint8_t> d{100};
  for (int k = 0; k < 256; ++k) {
    const std::uint8_t codes[] = {speech::kHalfCode, speech::kBlendCode, speech::kEighthCode};
    d.push_back(k % 5 == 4 ? codes[k % 3] : static_cast<std::uint8_t>(k % 8));
    d.push_back(static_cast<std::uint8_t>(((k % 8) << 5) | (k % 3 == 0 ? 0x13 : 0x02)));
  }
  return d;
}

void FullBuffer(benchmark::State& state) {
  pc::Memory mem;
  const pc::SegmentView buffer(mem, 0x2000);
  const auto basis = someBasis();
  const auto d = longDescription();
  speech::AssemblyState run;
  std::uint16_t count = 0;
  for (auto _ : state) {
    count = speech::assembleSpeech(buffer, 512, speech::BasisView(basis), d, 255, run);
    benchmark::DoNotOptimize(count);
  }
  state.counters["samples"] = count;
}
BENCHMARK(FullBuffer)->Unit(benchmark::kMicrosecond);

void DriverPhrase(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "bench_speech_work";
  std::filesystem::create_directories(dir);
  {
    const auto basis = someBasis();
    std::ofstream(dir / "BASREZ.C7", std::ios::binary)
        .write(reinterpret_cast<const char*>(basis.data()), static_cast<std::streamsize>(basis.size()));
  }
  pc::PcConfig config;
  config.workDir = dir;
  config.maxVirtualTime = INT64_MAX;
  pc::Pc pc(config);
  speechdriver::SpeechDriver driver(pc, {});
  driver.install();
  const auto d = longDescription();
  const std::uint16_t seg = pc.dos.allocate(64).value;
  for (std::size_t i = 0; i < d.size(); ++i) pc.mem.at(seg, static_cast<std::uint16_t>(i)) = d[i];
  double virtualS = 0;
  for (auto _ : state) {
    const pc::Nanos t0 = pc.now();
    speech::SpeakText(pc, {seg, 0}, static_cast<std::uint16_t>(d.size()));
    virtualS += static_cast<double>(pc.now() - t0) * 1e-9;
  }
  state.counters["virtual_s_per_s"] = benchmark::Counter(virtualS, benchmark::Counter::kIsRate);
  std::filesystem::remove_all(dir);
}
BENCHMARK(DriverPhrase)->Unit(benchmark::kMillisecond);

}  // namespace
