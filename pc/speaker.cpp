/*
 * Keeps the speaker's frequency, 0 when off, and when it last changed.
 */
#include "pc/speaker.h"

#include "pc/machine.h"

namespace pc {

void Speaker::sound(std::uint32_t hz) {
  hz_ = hz;
  changedAt_ = machine_.now();
}

void Speaker::nosound() {
  hz_ = 0;
  changedAt_ = machine_.now();
}

}  // namespace pc
