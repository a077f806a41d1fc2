#include "pc/pic.h"

namespace pc {

void Pic::writeOther(std::uint16_t port, std::uint8_t v) {
  if (port == kMaskPort) {
    imr_ = v;
    return;
  }
  // Of the commands on port 20h only the non-specific end of interrupt is served (OCW2
  // 001xxLLL: the level bits do not matter), the one the BIOS and the programs send. Nothing
  // selects another register to read or ends a given level, so those commands are ignored.
  if (port == kCommandPort && (v & 0xF8) == kEndOfInterrupt) endOfInterrupt();
}

std::uint8_t Pic::readPort(std::uint16_t port) const {
  return port == kMaskPort ? imr_ : irr_;  // port 20h reads the request register, as after start-up
}

void Pic::acknowledge(int irq) {
  irr_ = static_cast<std::uint8_t>(irr_ & ~(1u << irq));
  isr_ = static_cast<std::uint8_t>(isr_ | (1u << irq));
}

}  // namespace pc
