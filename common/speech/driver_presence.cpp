#include "common/speech/driver_presence.h"

#include "pc/pc.h"

namespace speech {

bool speechDriverPresent(pc::Pc& pc) {
  const std::uint16_t at = kDriverVector * 4;  // 02A0h: the offset word comes first
  return (pc.mem.at(0, at) | (pc.mem.at(0, static_cast<std::uint16_t>(at + 1)) << 8)) != 0;
}

}  // namespace speech
