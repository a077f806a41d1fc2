/*
 * Moves keys from the keyboard controller into a ring buffer in the BIOS data area and hands them
 * to readers. serviceIrq, installed on vector 0x09, adds at the tail, and popBuffer takes from the
 * head. Both offsets live in the machine's memory, so install has to set them before anything else
 * here is used.
 */
#include "pc/bios/keyboard_bios.h"

#include "pc/devices/keyboard_controller.h"
#include "pc/devices/speaker.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/pic.h"
#include "pc/yield.h"

namespace pc {

void KeyboardBios::install() {
  mem_.setWord(kBdaSegment, kHeadOffset, kBufferStart);
  mem_.setWord(kBdaSegment, kTailOffset, kBufferStart);
  machine_.setVector(0x09, machine_.registerHandler("bios-keyboard", [this](Regs&) { serviceIrq(); }));
}

static std::uint16_t nextSlot(std::uint16_t off) {
  off = static_cast<std::uint16_t>(off + 2);
  return off >= KeyboardBios::kBufferEnd ? KeyboardBios::kBufferStart : off;
}

void KeyboardBios::serviceIrq() {
  (void)keyboard_.readPort(Keyboard::kDataPort);
  if (const std::optional<Key> k = keyboard_.take()) {
    const std::uint16_t tail = mem_.word(kBdaSegment, kTailOffset);
    const std::uint16_t next = nextSlot(tail);
    // Equal offsets mean empty, so one slot always stays unused: filling it would make a full
    // buffer look empty.
    if (next == mem_.word(kBdaSegment, kHeadOffset)) {
      // Full buffer: the BIOS drops the key and beeps.
      ++dropped_;
      speaker_.sound(Speaker::kBiosBeepHz);
      // The beep is ended by a scheduled event, so the handler does not wait out the 60 ms.
      machine_.schedule(machine_.now() + 60 * kNsPerMs, [this] { speaker_.nosound(); });
    } else {
      mem_.setWord(kBdaSegment, tail, k->word());
      mem_.setWord(kBdaSegment, kTailOffset, next);
    }
  }
  // Reached for a stored key, a dropped one and none at all; without it the controller would hold
  // back further keyboard interrupts.
  pic_.endOfInterrupt();
}

// Delivering interrupts first lets serviceIrq store a pending key; the last test catches one that
// arrives during the idle time.
bool KeyboardBios::keyAvailable() {
  cpu_.keyboardPolled();
  cpu_.deliverInterrupts();
  const bool has = !bufferEmpty();
  if (!has) cpu_.keyboardEmpty();
  cpu_.idleFor(kKeyPollNs);
  return has || !bufferEmpty();
}

Key KeyboardBios::readKey() {
  // Puts the former flag value back on every way out, an exception included.
  struct Blocked {
    bool& flag;
    bool was;
    explicit Blocked(bool& f) : flag(f), was(f) { flag = true; }
    ~Blocked() { flag = was; }
  } blocked(blockedOnKey_);
  while (!keyAvailable()) cpu_.idle();
  return *popBuffer();
}

bool KeyboardBios::keyLeftToRead() const { return keyboard_.controllerFull() || !bufferEmpty() || heldBytes_ > 0; }

bool KeyboardBios::bufferEmpty() const {
  return mem_.word(kBdaSegment, kHeadOffset) == mem_.word(kBdaSegment, kTailOffset);
}

int KeyboardBios::bufferCount() const {
  const int head = mem_.word(kBdaSegment, kHeadOffset);
  const int tail = mem_.word(kBdaSegment, kTailOffset);
  const int size = kBufferEnd - kBufferStart;
  // Adding the size handles a tail that has wrapped: with 32 bytes, head at 28 and tail at 4, (4 -
  // 28 + 32) % 32 = 8 bytes, or 4 keys.
  return ((tail - head + size) % size) / 2;
}

std::optional<Key> KeyboardBios::peekBuffer() const {
  if (bufferEmpty()) return std::nullopt;
  const std::uint16_t w = mem_.word(kBdaSegment, mem_.word(kBdaSegment, kHeadOffset));
  // The low byte comes first: 0x1C0D gives 0x0D and 0x1C.
  return Key{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)};
}

std::optional<Key> KeyboardBios::popBuffer() {
  auto k = peekBuffer();
  if (k) mem_.setWord(kBdaSegment, kHeadOffset, nextSlot(mem_.word(kBdaSegment, kHeadOffset)));
  return k;
}

void KeyboardBios::clearBuffer() { mem_.setWord(kBdaSegment, kHeadOffset, mem_.word(kBdaSegment, kTailOffset)); }

void HeldKeyByte::hold(std::uint8_t byte) {
  // Counted only when nothing was held, so replacing a byte keeps heldBytes_ in step with the
  // single decrement in take.
  if (!byte_) ++keyboard_.heldBytes_;
  byte_ = byte;
}

std::optional<std::uint8_t> HeldKeyByte::take() {
  const std::optional<std::uint8_t> b = byte_;
  if (b) --keyboard_.heldBytes_;
  byte_.reset();
  return b;
}

}  // namespace pc
