/*
 * Passes one keystroke from press to take; port 60h keeps showing the last accepted scan code even
 * after take empties the latch.
 */
#include "pc/devices/keyboard_controller.h"

#include "pc/pic.h"

namespace pc {

bool Keyboard::press(Key k) {
  if (latched_) {
    ++overruns_;
    return false;
  }
  latched_ = k;
  port60_ = k.scan;
  pic_.raise(kIrq);
  return true;
}

std::uint8_t Keyboard::readPort(std::uint16_t) const { return port60_; }

std::optional<Key> Keyboard::take() {
  const std::optional<Key> k = latched_;
  latched_.reset();
  return k;
}

}  // namespace pc
