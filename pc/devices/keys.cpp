/*
 * Turns characters and key names into keystrokes, and keystrokes into text. ASCII characters are
 * looked up straight in the US table; Cyrillic letters are first mapped to the Latin character on
 * the same key, then looked up there too. A name is split into at most one modifier and a base,
 * which is tried against the named keys first and then as a single character. Input that matches
 * nothing gives an empty result, so callers must check for it.
 */
#include "pc/devices/keys.h"

#include <array>
#include <cctype>
#include <string>

#include "pc/cp866.h"

namespace pc {

namespace {

// US layout: scan code of each printable ASCII character and whether Shift is needed.
struct TypedKey {
  char ch;
  std::uint8_t scan;
};
// Both characters of a key share its scan code: '1' and '!' are both 02h, and only the character
// stored in Key tells them apart.
constexpr std::array<TypedKey, 95> kUsLayout = {{
    {' ', 0x39}, {'!', 0x02}, {'"', 0x28}, {'#', 0x04}, {'$', 0x05},  {'%', 0x06}, {'&', 0x08}, {'\'', 0x28},
    {'(', 0x0A}, {')', 0x0B}, {'*', 0x09}, {'+', 0x0D}, {',', 0x33},  {'-', 0x0C}, {'.', 0x34}, {'/', 0x35},
    {'0', 0x0B}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05},  {'5', 0x06}, {'6', 0x07}, {'7', 0x08},
    {'8', 0x09}, {'9', 0x0A}, {':', 0x27}, {';', 0x27}, {'<', 0x33},  {'=', 0x0D}, {'>', 0x34}, {'?', 0x35},
    {'@', 0x03}, {'A', 0x1E}, {'B', 0x30}, {'C', 0x2E}, {'D', 0x20},  {'E', 0x12}, {'F', 0x21}, {'G', 0x22},
    {'H', 0x23}, {'I', 0x17}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26},  {'M', 0x32}, {'N', 0x31}, {'O', 0x18},
    {'P', 0x19}, {'Q', 0x10}, {'R', 0x13}, {'S', 0x1F}, {'T', 0x14},  {'U', 0x16}, {'V', 0x2F}, {'W', 0x11},
    {'X', 0x2D}, {'Y', 0x15}, {'Z', 0x2C}, {'[', 0x1A}, {'\\', 0x2B}, {']', 0x1B}, {'^', 0x07}, {'_', 0x0C},
    {'`', 0x29}, {'a', 0x1E}, {'b', 0x30}, {'c', 0x2E}, {'d', 0x20},  {'e', 0x12}, {'f', 0x21}, {'g', 0x22},
    {'h', 0x23}, {'i', 0x17}, {'j', 0x24}, {'k', 0x25}, {'l', 0x26},  {'m', 0x32}, {'n', 0x31}, {'o', 0x18},
    {'p', 0x19}, {'q', 0x10}, {'r', 0x13}, {'s', 0x1F}, {'t', 0x14},  {'u', 0x16}, {'v', 0x2F}, {'w', 0x11},
    {'x', 0x2D}, {'y', 0x15}, {'z', 0x2C}, {'{', 0x1A}, {'|', 0x2B},  {'}', 0x1B}, {'~', 0x29},
}};

// Russian layout: the Latin key (lower case) under each Cyrillic letter а..я, then ё.
constexpr std::string_view kRussianKeys = "f,dult;pbqrkvyjghcnea[wxio]sm'.z";  // а..я

std::optional<std::uint8_t> usScan(char c) {
  for (const TypedKey& t : kUsLayout)
    if (t.ch == c) return t.scan;
  return std::nullopt;
}

struct NamedKey {
  std::string_view name;
  Key key;                        // plain
  std::uint8_t shift, ctrl, alt;  // scan codes delivered with the modifier (character 0); 0 = as plain
};

constexpr std::array<NamedKey, 27> kNamedKeys = {{
    {"esc", {0x1B, 0x01}, 0, 0, 0},       {"enter", {0x0D, 0x1C}, 0, 0, 0},     {"backspace", {0x08, 0x0E}, 0, 0, 0},
    {"tab", {0x09, 0x0F}, 0x0F, 0, 0},    {"space", {0x20, 0x39}, 0, 0, 0},     {"up", {0, 0x48}, 0, 0x8D, 0x98},
    {"down", {0, 0x50}, 0, 0x91, 0xA0},   {"left", {0, 0x4B}, 0, 0x73, 0x9B},   {"right", {0, 0x4D}, 0, 0x74, 0x9D},
    {"home", {0, 0x47}, 0, 0x77, 0x97},   {"end", {0, 0x4F}, 0, 0x75, 0x9F},    {"pgup", {0, 0x49}, 0, 0x84, 0x99},
    {"pgdn", {0, 0x51}, 0, 0x76, 0xA1},   {"ins", {0, 0x52}, 0, 0x92, 0xA2},    {"del", {0, 0x53}, 0, 0x93, 0xA3},
    {"f1", {0, 0x3B}, 0x54, 0x5E, 0x68},  {"f2", {0, 0x3C}, 0x55, 0x5F, 0x69},  {"f3", {0, 0x3D}, 0x56, 0x60, 0x6A},
    {"f4", {0, 0x3E}, 0x57, 0x61, 0x6B},  {"f5", {0, 0x3F}, 0x58, 0x62, 0x6C},  {"f6", {0, 0x40}, 0x59, 0x63, 0x6D},
    {"f7", {0, 0x41}, 0x5A, 0x64, 0x6E},  {"f8", {0, 0x42}, 0x5B, 0x65, 0x6F},  {"f9", {0, 0x43}, 0x5C, 0x66, 0x70},
    {"f10", {0, 0x44}, 0x5D, 0x67, 0x71}, {"f11", {0, 0x85}, 0x87, 0x89, 0x8B}, {"f12", {0, 0x86}, 0x88, 0x8A, 0x8C},
}};

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast keeps UTF-8 bytes above 7Fh from reaching tolower as negative values, which would be
  // undefined behaviour.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::optional<Key> keyForCharacter(std::uint8_t code) {
  switch (code) {
    case 0x0D: return Key{0x0D, 0x1C};
    case 0x09: return Key{0x09, 0x0F};
    case 0x08: return Key{0x08, 0x0E};
    case 0x1B: return Key{0x1B, 0x01};
    default: break;
  }
  if (code >= 0x20 && code < 0x7F) {
    if (auto scan = usScan(static_cast<char>(code))) return Key{code, *scan};
    return std::nullopt;
  }
  // Cyrillic: А..Я 80h..9Fh, а..п A0h..AFh, р..я E0h..EFh, Ё F0h, ё F1h.
  int letter = -1;
  if (code >= 0x80 && code <= 0x9F)
    letter = code - 0x80;
  else if (code >= 0xA0 && code <= 0xAF)
    letter = code - 0xA0;
  else if (code >= 0xE0 && code <= 0xEF)
    letter = code - 0xE0 + 16;
  // The three ranges now index kRussianKeys from 0 to 31: A6h gives 6, the key ';', scan 27h; E0h
  // gives 16, the key 'h', scan 23h.
  if (letter >= 0) {
    const auto scan = usScan(kRussianKeys[static_cast<std::size_t>(letter)]);
    // The scan is used unchecked because every character of kRussianKeys is also in kUsLayout; an
    // edit to either table must keep that true.
    return Key{code, *scan};
  }
  if (code == 0xF0 || code == 0xF1) return Key{code, 0x29};
  // B0h..DFh, F2h and above, 7Fh and the remaining control codes end here.
  return std::nullopt;
}

std::optional<Key> keyByName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string n = lower(name);
  enum { None, Shift, Ctrl, Alt } mod = None;
  for (auto [prefix, m] : {std::pair{"shift", Shift}, std::pair{"ctrl", Ctrl}, std::pair{"alt", Alt}}) {
    const std::string p = prefix;
    // At least one character must follow the separator, so "Shift++" is Shift with the base "+".
    if (n.size() > p.size() + 1 && n.compare(0, p.size(), p) == 0 && (n[p.size()] == '+' || n[p.size()] == '-')) {
      mod = m;
      n = n.substr(p.size() + 1);
      // The original is cut in step with its lower-case copy, because the single-character path
      // below needs the case as given: "A" and "a" type different characters.
      name = name.substr(p.size() + 1);
      // One modifier is the limit: "Ctrl+Shift+X" leaves "shift+x", which matches no key and gives
      // an empty result.
      break;
    }
  }
  for (const NamedKey& k : kNamedKeys) {
    if (k.name != n) continue;
    switch (mod) {
      case None: return k.key;
      case Shift: return k.shift ? Key{0, k.shift} : k.key;
      case Ctrl:
        // Enter and Backspace keep their scan code under Ctrl but change character, which the
        // table's scan-only column cannot express, so they are handled before it.
        if (k.name == "enter") return Key{0x0A, 0x1C};
        if (k.name == "backspace") return Key{0x7F, 0x0E};
        return k.ctrl ? Key{0, k.ctrl} : k.key;
      // A 0 in the alt column means no keystroke, not the plain key as for Shift and Ctrl:
      // "Alt+Enter" gives an empty result.
      case Alt: return k.alt ? Key{0, k.alt} : std::optional<Key>{};
    }
  }
  if (name.size() != 1) {
    // A single CP866 character given in UTF-8 ("ж").
    const std::string cp = utf8ToCp866(name);
    // Such a character is accepted only without a modifier.
    if (cp.size() == 1 && mod == None) return keyForCharacter(static_cast<std::uint8_t>(cp[0]));
    return std::nullopt;
  }
  const char c = name[0];
  const auto scan = usScan(c);
  if (!scan) return std::nullopt;
  switch (mod) {
    case None: return Key{static_cast<std::uint8_t>(c), *scan};
    case Shift: {
      const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return Key{static_cast<std::uint8_t>(up), *scan};
    }
    case Ctrl:
      // Letters become control codes 1 to 26 whatever their case: Ctrl+C is character 3, scan 2Eh.
      if (std::isalpha(static_cast<unsigned char>(c)))
        return Key{static_cast<std::uint8_t>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 1), *scan};
      return std::nullopt;
    case Alt:
      if (std::isalpha(static_cast<unsigned char>(c))) return Key{0, *scan};
      // Alt with the digit row delivers scan codes of its own, not those of the layout table:
      // Alt+5 is 78h + 4 = 7Ch.
      if (c >= '1' && c <= '9') return Key{0, static_cast<std::uint8_t>(0x78 + (c - '1'))};
      if (c == '0') return Key{0, 0x81};
      if (c == '-') return Key{0, 0x82};
      if (c == '=') return Key{0, 0x83};
      return std::nullopt;
  }
  return std::nullopt;
}

std::string describeKey(Key k) {
  // Character and scan code must both match, so a modified key has no name here: Ctrl+Enter comes
  // out as "scan 28 char 10".
  for (const NamedKey& n : kNamedKeys)
    if (n.key == k) return std::string(n.name);
  std::string s = "scan " + std::to_string(k.scan) + " char ";
  if (k.ch >= 0x20)
    appendUtf8(s, k.ch);
  else
    s += std::to_string(k.ch);
  return s;
}

}  // namespace pc
