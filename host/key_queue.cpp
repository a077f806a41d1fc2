#include "host/key_queue.h"

#include "pc/devices/keyboard_controller.h"
#include "pc/pc.h"

namespace host {

void KeyQueue::push(KeyQueueEntry k) {
  if (keys_.size() >= kMaxQueued) return;
  keys_.push_back(k);
}

KeyQueue::Handed KeyQueue::handOver(pc::Pc& pc, bool paused, Typematic& typematic) {
  if (keys_.empty() && !paused) {
    if (const auto r = typematic.due(pc.now())) keys_.push_back({*r});
  }
  while (!keys_.empty()) {
    const KeyQueueEntry k = keys_.front();
    const bool masked = (pc.pic.mask() & (1u << pc::Keyboard::kIrq)) != 0;
    if (k.pause) {
      // Pause is served by the BIOS keyboard service, so it waits while IRQ 1 is masked.
      if (masked) return Handed::None;
      keys_.pop_front();
      return Handed::Pause;
    }
    if (pc.keyboard.controllerFull()) {
      if (!masked) return Handed::None;  // taken at the next interrupt
      // IRQ 1 masked: the controller holds one keystroke and the later ones are lost, as on
      // the PC while a program has the keyboard masked.
      pc.keyboard.press(k.key);
      keys_.pop_front();
      continue;
    }
    pc.keyboard.press(k.key);
    keys_.pop_front();
    return Handed::Key;
  }
  return Handed::None;
}

}  // namespace host
