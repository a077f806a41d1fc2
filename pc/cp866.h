// Code page 866: the character set of every text on the screen and in files.
// Source files keep texts readable as UTF-8 literals; the _cp866 literal converts them at
// compile time, so a text that holds a character outside the code page does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// Unicode of each CP866 code. Codes 01h..1Fh and 7Fh carry the glyphs the display shows for them.
inline constexpr std::array<char32_t, 256> kCp866ToUnicode = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC,
    // 20h..7Eh: ASCII; 7Fh: the house glyph
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32,
    0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45,
    0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B,
    0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E,
    0x2302,
    // 80h..AFh: А..Я, а..п
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B,
    0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439,
    0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // B0h..DFh: shades and box drawing
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C,
    0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // E0h..EFh: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D,
    0x044E, 0x044F,
    // F0h..FFh
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4,
    0x25A0, 0x00A0};

// CP866 code of a Unicode character, or -1 when the code page has none.
constexpr int cp866FromUnicode(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int i = 1; i < 256; ++i)
    if (kCp866ToUnicode[static_cast<std::size_t>(i)] == c) return i;
  return -1;
}

// Appends the UTF-8 form of CP866 code `code` to `out`.
void appendUtf8(std::string& out, std::uint8_t code);
// UTF-8 text of a CP866 byte string.
std::string cp866ToUtf8(std::string_view cp866);
// CP866 bytes of a UTF-8 string at run time; characters outside the code page become '?'.
std::string utf8ToCp866(std::string_view utf8);
// The same, or nothing when a character has no CP866 code (or the UTF-8 is cut short).
std::optional<std::string> utf8ToCp866Exactly(std::string_view utf8);

namespace detail {
template <std::size_t N>
struct Utf8Literal {
  char text[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

// Decodes the literal; returns the number of CP866 bytes or calls a non-constexpr function
// (making the literal ill-formed) on a character outside the code page.
inline void characterOutsideCp866() {}

template <std::size_t N>
constexpr std::size_t convertUtf8(const char (&in)[N], char* out) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < N;) {
    const auto b = static_cast<unsigned char>(in[i]);
    char32_t c = 0;
    int extra = 0;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else {
      c = b & 0x07;
      extra = 3;
    }
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<unsigned char>(in[i + k]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    const int code = cp866FromUnicode(c);
    if (code < 0) characterOutsideCp866();
    if (out) out[n] = static_cast<char>(static_cast<unsigned char>(code));
    ++n;
  }
  return n;
}
}  // namespace detail

// A text in CP866, made at compile time from a UTF-8 literal.
template <std::size_t N>
struct Cp866Text {
  char bytes[N + 1]{};
  std::size_t length = 0;
  constexpr std::string_view view() const { return {bytes, length}; }
  constexpr operator std::string_view() const { return view(); }
  std::string str() const { return std::string(bytes, length); }
  constexpr std::size_t size() const { return length; }
  constexpr char operator[](std::size_t i) const { return bytes[i]; }
};

template <detail::Utf8Literal L>
consteval auto operator""_cp866() {
  constexpr std::size_t n = detail::convertUtf8(L.text, nullptr);
  Cp866Text<n> t;
  detail::convertUtf8(L.text, t.bytes);
  t.length = n;
  return t;
}

}  // namespace pc
