// A WAV file as fileconv turns it into a wavelab signal file at the capture rate and a phonbase
// one at the playback rate: the result never passes what the program holds.
#include <cstdlib>
#include <utility>

#include "tools/fileconv/signal_wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const auto& [kind, playback] :
       {std::pair{fileconv::SignalKind::Wavelab, false}, std::pair{fileconv::SignalKind::Phonbase, true}}) {
    const fileconv::SignalFromWav s = fileconv::wavToSignal(kind, {data, size}, fileconv::signalRate(playback, false));
    const std::size_t bytes = kind == fileconv::SignalKind::Wavelab ? 2 : 1;
    if (s.signal.size() > fileconv::signalCapacity(kind) * bytes) std::abort();
  }
  return 0;
}
