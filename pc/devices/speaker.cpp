/*
 * Stamps each frequency change with virtual time before telling the observer, which therefore
 * reads the new state.
 */
#include "pc/devices/speaker.h"

#include <algorithm>

#include "pc/machine.h"

namespace pc {

void Speaker::sound(std::uint32_t hz) {
  hz_ = hz;
  changedAt_ = machine_.now();
  if (observer_) observer_->speakerChanged();
}

void Speaker::nosound() {
  hz_ = 0;
  changedAt_ = machine_.now();
  if (observer_) observer_->speakerChanged();
}

double Speaker::soundingHz() const {
  if (hz_ == 0) return 0;
  // Above the clock rate the division gives 0; the clamp raises it to 1.
  const std::uint32_t count = std::clamp<std::uint32_t>(kTimerClockHz / hz_, 1, 65'536);
  return static_cast<double>(kTimerClockHz) / count;
}

}  // namespace pc
