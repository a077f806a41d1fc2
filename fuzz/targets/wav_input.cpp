// A WAV file fed to the board's input: opened as --audio-in opens it and read through the
// first second as the capture engine reads it.
#include <string>

#include "fuzz/support/fuzz_machine.h"
#include "host/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("input.wav", {data, size});
  std::string error;
  auto source = host::WavSource::open((fuzz::workFolder() / "input.wav").string(), error);
  if (!source) return 0;
  // Reads as a capture at period 16 makes them (every 102.4 us), through the first second
  // (far enough for the source to forget what lies behind).
  // Any value may come back (a float file holds what it likes, resampling overshoots): the
  // board's converter clips it, NaN included.
  float sink = 0;
  for (pc::Nanos t = 0; t < pc::kNsPerSecond; t += 102'400) sink += source->sampleAt(t);
  (void)sink;
  return 0;
}
