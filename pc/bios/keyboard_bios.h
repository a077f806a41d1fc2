// The keyboard BIOS: the IRQ 1 service (int 9) that moves a keystroke from the controller into
// the key buffer, and the services the programs call (int 16h functions 1 and 0: keyAvailable,
// readKey), both yield points. The buffer is the PC's: 16 words in the BIOS data area at
// 0040:001E, head and tail at 0040:001A/001C, one word always free, so 15 keys fit; a key that
// finds it full is dropped with a beep.
#pragma once

#include <cstdint>
#include <optional>

#include "pc/devices/keys.h"
#include "pc/types.h"

namespace pc {

class Keyboard;
class Machine;
class Memory;
class Pic;
class Speaker;
class YieldPoints;

class KeyboardBios {
 public:
  static constexpr std::uint16_t kHeadOffset = 0x001A;
  static constexpr std::uint16_t kTailOffset = 0x001C;
  static constexpr std::uint16_t kBufferStart = 0x001E;
  static constexpr std::uint16_t kBufferEnd = 0x003E;
  // A keyboard test takes this long: a loop that polls the keys moves time on.
  static constexpr Nanos kKeyPollNs = 20 * kNsPerUs;

  KeyboardBios(Memory& mem, Machine& machine, Pic& pic, Speaker& speaker, Keyboard& keyboard, YieldPoints& cpu)
      : mem_(mem), machine_(machine), pic_(pic), speaker_(speaker), keyboard_(keyboard), cpu_(cpu) {}
  // Installs the IRQ 1 service on vector 09h and empties the buffer.
  void install();

  // int 16h function 1: a key is waiting (time moves on by one poll).
  bool keyAvailable();
  // int 16h function 0: the next key, idling until one comes.
  Key readKey();
  // True while readKey() waits: the program can do nothing until a key comes.
  bool blockedOnKey() const { return blockedOnKey_; }

  // Some byte of a key is still to be read: in the controller (taken by IRQ 1 or, while that is
  // masked, by nobody yet), in the BIOS buffer, or held by a reader as the second byte of an
  // extended key (HeldKeyByte).
  bool keyLeftToRead() const;

  // The buffer.
  bool bufferEmpty() const;
  int bufferCount() const;
  std::optional<Key> peekBuffer() const;
  std::optional<Key> popBuffer();
  void clearBuffer();

  std::uint32_t dropped() const { return dropped_; }

 private:
  void serviceIrq();

  Memory& mem_;
  Machine& machine_;
  Pic& pic_;
  Speaker& speaker_;
  Keyboard& keyboard_;
  YieldPoints& cpu_;
  std::uint32_t dropped_ = 0;
  int heldBytes_ = 0;
  bool blockedOnKey_ = false;

  friend class HeldKeyByte;
};

// The byte a key reader keeps for its next read: an extended key reads as 0 and then its scan
// code (DOS's console input, the text-screen library). While it is held, the keyboard counts it
// as a key not yet read.
class HeldKeyByte {
 public:
  explicit HeldKeyByte(KeyboardBios& keyboard) : keyboard_(keyboard) {}
  ~HeldKeyByte() { (void)take(); }
  HeldKeyByte(const HeldKeyByte&) = delete;
  HeldKeyByte& operator=(const HeldKeyByte&) = delete;

  void hold(std::uint8_t byte);
  // The byte, once: nothing is held afterwards.
  std::optional<std::uint8_t> take();
  bool holding() const { return byte_.has_value(); }

 private:
  KeyboardBios& keyboard_;
  std::optional<std::uint8_t> byte_;
};

}  // namespace pc
