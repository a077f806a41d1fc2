#include "common/speech/dos_file.h"

#include <algorithm>
#include <span>

#include "pc/pc.h"

namespace speech {

DosFileRead readDosFile(pc::Pc& pc, std::string_view name, std::size_t maxBytes) {
  DosFileRead out;
  const auto opened = pc.dos.open(name, pc::OpenMode::Read);
  if (!opened.ok()) {
    out.fault = DosReadFault::NotOpened;
    return out;
  }
  // DOS reads at most 65,535 bytes a call: read in pieces until the file or the limit ends.
  constexpr std::size_t kPiece = 0x8000;
  while (out.bytes.size() < maxBytes) {
    const std::size_t at = out.bytes.size();
    out.bytes.resize(at + std::min(kPiece, maxBytes - at));
    const auto r = pc.dos.read(opened.value, std::span(out.bytes).subspan(at));
    out.bytes.resize(at + r.value);
    if (!r.ok()) {
      out.fault = DosReadFault::ReadFailed;
      break;
    }
    if (r.value == 0) break;
  }
  pc.dos.close(opened.value);
  return out;
}

}  // namespace speech
