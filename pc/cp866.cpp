/*
 * Converts text between CP866 and UTF-8 at run time, using the table in the header both ways. Both
 * UTF-8 readers share convert(), which reports through a flag whether anything was lost; one
 * ignores the flag, the other returns nothing when it is false.
 */
#include "pc/cp866.h"

namespace pc {

void appendUtf8(std::string& out, std::uint8_t code) {
  // No table entry exceeds FFFFh, so three bytes are enough. Code 80h is U+0410 and becomes D0 90;
  // B0h is U+2591 and becomes E2 96 91.
  const char32_t c = kCp866ToUnicode[code];
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string cp866ToUtf8(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) appendUtf8(out, static_cast<std::uint8_t>(c));
  return out;
}

namespace {
// Decodes UTF-8 into CP866; a character the code page lacks becomes '?' (and `exact` false). A
// sequence cut short at the end is dropped (and `exact` false).
std::string convert(std::string_view in, bool& exact) {
  exact = true;
  std::string out;
  for (std::size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    char32_t c = b;
    int extra = 0;
    if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    }
    // The last byte needed is at i + extra, so it must lie below the size.
    if (extra && i + static_cast<std::size_t>(extra) >= in.size()) {  // truncated sequence
      exact = false;
      break;
    }
    for (int k = 1; k <= extra; ++k)
      c = (c << 6) | (static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]) & 0x3F);
    i += static_cast<std::size_t>(extra) + 1;
    const int code = cp866FromUnicode(c);
    if (code < 0) exact = false;
    out += code < 0 ? '?' : static_cast<char>(static_cast<unsigned char>(code));
  }
  return out;
}
}  // namespace

std::string utf8ToCp866(std::string_view utf8) {
  bool exact = true;
  return convert(utf8, exact);
}

std::optional<std::string> utf8ToCp866Exactly(std::string_view utf8) {
  bool exact = true;
  std::string out = convert(utf8, exact);
  // Tests the flag and not the text, since a '?' may be genuine.
  if (!exact) return std::nullopt;
  return out;
}

}  // namespace pc
