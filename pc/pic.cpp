/*
 * Decodes the controller's less frequent port writes, its register reads and the CPU's
 * acknowledge.
 */
#include "pc/pic.h"

namespace pc {

void Pic::writeOther(std::uint16_t port, std::uint8_t v) {
  if (port == kMaskPort) {
    imr_ = v;
    return;
  }
  if (port != kCommandPort) return;
  if ((v & 0x18) == 0x08) {  // OCW3: read-register command
    // Without bit 1 the selection stays: 0Bh selects the in-service register, 0Ah the requests.
    if (v & 0x02) readIsr_ = (v & 0x01) != 0;
    return;
  }
  // The low three bits name the line in the specific form: 63h clears bit 3.
  if ((v & 0x18) == 0x00 && (v & 0xE0) == 0x20) endOfInterrupt();  // OCW2 non-specific EOI
  else if ((v & 0x18) == 0x00 && (v & 0xE0) == 0x60) isr_ = static_cast<std::uint8_t>(isr_ & ~(1u << (v & 7)));  // specific EOI
}

std::uint8_t Pic::readPort(std::uint16_t port) const {
  if (port == kMaskPort) return imr_;
  return readIsr_ ? isr_ : irr_;
}

void Pic::acknowledge(int irq) {
  irr_ = static_cast<std::uint8_t>(irr_ & ~(1u << irq));
  isr_ = static_cast<std::uint8_t>(isr_ | (1u << irq));
}

}  // namespace pc
