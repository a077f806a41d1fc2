// The 8259 interrupt controller as the BIOS leaves it: IRQ 0..7 on vectors 08h..0Fh, fixed
// priorities (IRQ 0 highest), edge-triggered requests, non-specific end of interrupt.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

namespace pc {

class Pic {
 public:
  static constexpr std::uint16_t kCommandPort = 0x20;
  static constexpr std::uint16_t kMaskPort = 0x21;
  static constexpr std::uint8_t kEndOfInterrupt = 0x20;
  static constexpr std::uint8_t kVectorBase = 0x08;

  // A device raises its line: the request is latched until the CPU takes it, masked or not.
  void raise(int irq) { irr_ = static_cast<std::uint8_t>(irr_ | (1u << irq)); }

  std::uint8_t mask() const { return imr_; }
  std::uint8_t requests() const { return irr_; }
  std::uint8_t inService() const { return isr_; }

  void writePort(std::uint16_t port, std::uint8_t v) {
    if (port == kCommandPort && v == kEndOfInterrupt) {
      endOfInterrupt();  // every handler's last write: kept short
      return;
    }
    writeOther(port, v);
  }
  std::uint8_t readPort(std::uint16_t port) const;

  // The IRQ the CPU would take now (requested, unmasked, not blocked by one in service of
  // equal or higher priority), if any.
  std::optional<int> pending() const {
    const auto ready = static_cast<std::uint8_t>(irr_ & ~imr_);
    if (ready == 0) return std::nullopt;
    const int irq = std::countr_zero(ready);
    if (isr_ != 0 && std::countr_zero(isr_) <= irq) return std::nullopt;
    return irq;
  }
  // The CPU takes `irq`: the request moves to in-service.
  void acknowledge(int irq);
  // Non-specific EOI: clears the highest-priority in-service bit.
  void endOfInterrupt() {
    if (isr_ != 0) isr_ = static_cast<std::uint8_t>(isr_ & (isr_ - 1));  // the lowest set bit goes
  }

 private:
  void writeOther(std::uint16_t port, std::uint8_t v);

  std::uint8_t imr_ = 0;
  std::uint8_t irr_ = 0;
  std::uint8_t isr_ = 0;
};

}  // namespace pc
