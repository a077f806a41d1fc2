// Keys: what a keystroke is (its scan code) and what it types (the character of the layout in
// use), which travels beside it as a keyboard driver with a layout would compute it; and the
// names of keys, for key scripts and messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// One keystroke as the BIOS delivers it: ASCII/CP866 character (0 for an extended key) and
// scan code.
struct Key {
  std::uint8_t ch = 0;
  std::uint8_t scan = 0;
  std::uint16_t word() const { return static_cast<std::uint16_t>((scan << 8) | ch); }
  bool extended() const { return ch == 0 || ch == 0xE0; }
  friend bool operator==(Key, Key) = default;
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
