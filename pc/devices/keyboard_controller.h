// The keyboard controller: it takes a keystroke from the front end, raises IRQ 1 and shows the
// scan code at port 60h until the IRQ 1 service takes the key. It holds one keystroke: a second
// one arriving before IRQ 1 has taken the first is lost (an overrun), as on the PC when IRQ 1 is
// masked.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/devices/keys.h"

namespace pc {

class Pic;

class Keyboard {
 public:
  static constexpr std::uint16_t kDataPort = 0x60;
  static constexpr int kIrq = 1;

  explicit Keyboard(Pic& pic) : pic_(pic) {}

  // Host side: the key goes down. Returns false on overrun (the controller still holds a key).
  bool press(Key k);
  bool controllerFull() const { return latched_.has_value(); }

  std::uint8_t readPort(std::uint16_t port) const;
  // The IRQ 1 service takes the keystroke held, if any.
  std::optional<Key> take();

  std::uint32_t overruns() const { return overruns_; }

 private:
  Pic& pic_;
  std::optional<Key> latched_;
  std::uint8_t port60_ = 0;
  std::uint32_t overruns_ = 0;
};

}  // namespace pc
