// Keyboard controller, the IRQ 1 service and the BIOS key buffer, plus the names of keys.
//
// A key is what was pressed (its scan code); what it types (the character of the layout in
// use) travels beside it, as a keyboard driver with a layout would compute it. The controller
// holds one keystroke: a second one arriving before IRQ 1 has taken the first is lost, as on
// the PC when IRQ 1 is masked. The BIOS buffer is the PC's: 16 words in the BIOS data area at
// 0040:001E, head and tail at 0040:001A/001C, one word always free, so 15 keys fit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

class Pc;

// One keystroke as the BIOS delivers it: ASCII/CP866 character (0 for an extended key) and
// scan code.
struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  std::uint16_t word() const { return static_cast<std::uint16_t>((scan << 8) | ch); }
  bool extended() const { return ch == 0 || ch == 0xE0; }
  friend bool operator==(Key, Key) = default;
};

class Keyboard {
 public:
  static constexpr std::uint16_t kDataPort = 0x60;
  static constexpr int kIrq = 1;
  static constexpr std::uint16_t kBdaSegment = 0x0040;
  static constexpr std::uint16_t kHeadOffset = 0x001A;
  static constexpr std::uint16_t kTailOffset = 0x001C;
  static constexpr std::uint16_t kBufferStart = 0x001E;
  static constexpr std::uint16_t kBufferEnd = 0x003E;

  explicit Keyboard(Pc& pc);
  // Installs the IRQ 1 service on vector 09h and empties the buffer.
  void install();

  // Host side: the key goes down. Returns false on overrun (the controller still holds a key).
  bool press(Key k);
  bool controllerFull() const { return latched_.has_value(); }
  // Some byte of a key is still to be read: in the controller (taken by IRQ 1 or, while that is
  // masked, by nobody yet), in the BIOS buffer, or held by a reader as the second byte of an
  // extended key (HeldKeyByte).
  bool keyLeftToRead() const { return controllerFull() || !bufferEmpty() || heldBytes_ > 0; }

  std::uint8_t readPort(std::uint16_t port);

  // BIOS buffer.
  bool bufferEmpty() const;
  int bufferCount() const;
  std::optional<Key> peekBuffer() const;
  std::optional<Key> popBuffer();
  void clearBuffer();

  std::uint32_t overruns() const { return overruns_; }
  std::uint32_t dropped() const { return dropped_; }

 private:
  void serviceIrq();

  Pc& pc_;
  std::optional<Key> latched_;
  std::uint8_t port60_ = 0;
  std::uint32_t overruns_ = 0;
  std::uint32_t dropped_ = 0;
  int heldBytes_ = 0;

  friend class HeldKeyByte;
};

// The byte a key reader keeps for its next read: an extended key reads as 0 and then its scan
// code (DOS's console input, the text-screen library). While it is held, the keyboard counts it
// as a key not yet read.
class HeldKeyByte {
 public:
  explicit HeldKeyByte(Keyboard& keyboard) : keyboard_(keyboard) {}
  ~HeldKeyByte() { (void)take(); }
  HeldKeyByte(const HeldKeyByte&) = delete;
  HeldKeyByte& operator=(const HeldKeyByte&) = delete;

  void hold(std::uint8_t byte);
  // The byte, once: nothing is held afterwards.
  std::optional<std::uint8_t> take();
  bool holding() const { return byte_.has_value(); }

 private:
  Keyboard& keyboard_;
  std::optional<std::uint8_t> byte_;
};

// "Esc", "Enter", "F1".."F12", "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn",
// "Ins", "Del", "Backspace", "Tab", "Space", single printable characters, and combinations
// "Shift+X", "Ctrl+X", "Alt+X" (names are matched case-insensitively, "Ctrl-X" also works).
std::optional<Key> keyByName(std::string_view name);
// The keystroke that types CP866 character `code`: Latin keys on the US layout, Cyrillic
// letters on the keys of the Russian layout. Control characters other than Enter, Tab,
// Backspace and Esc have no key.
std::optional<Key> keyForCharacter(std::uint8_t code);
// A readable name for a keystroke, for messages.
std::string describeKey(Key k);

}  // namespace pc
