// A WAV file as fileconv turns it into a wavelab and a phonbase signal file, at the capture and
// at the playback rate: the result never passes what the program holds.
#include <cstdlib>

#include "tools/fileconv/signal_wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const fileconv::SignalKind kind : {fileconv::SignalKind::Wavelab, fileconv::SignalKind::Phonbase})
    for (const bool playback : {false, true}) {
      const fileconv::SignalFromWav s = fileconv::wavToSignal(kind, {data, size}, fileconv::signalRate(playback, false));
      const std::size_t bytes = kind == fileconv::SignalKind::Wavelab ? 2 : 1;
      if (s.signal.size() > fileconv::signalCapacity(kind) * bytes) std::abort();
    }
  return 0;
}
