// Build-time generator of the 8x8 code page 866 font: reads a PSF console font (gzip
// compressed, 8 pixels wide, 8 lines high, with a Unicode table), finds each code page 866
// character's glyph through that table and writes a C++ source holding the 256 glyphs.
//
//   make_font OUT.cpp FONT.psf.gz [MORE.psf.gz ...]
//
// A character is looked up in the fonts in the order given. Characters none of them has get a
// drawn fallback. Four codes show the display set of the programs, not the code page: F6h a
// right arrow, F7h a left arrow, F4h an opening and F2h a closing bracket.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "pc/cp866.h"

namespace {

using Glyph = std::array<std::uint8_t, 8>;

struct PsfFont {
  std::vector<Glyph> glyphs;
  std::map<char32_t, int> byUnicode;
};

std::vector<std::uint8_t> readGzip(const std::string& path) {
  std::vector<std::uint8_t> out;
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return out;
  std::array<std::uint8_t, 4096> buf{};
  int n;
  while ((n = gzread(f, buf.data(), static_cast<unsigned>(buf.size()))) > 0)
    out.insert(out.end(), buf.begin(), buf.begin() + n);
  gzclose(f);
  return out;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) |
                                    (static_cast<std::uint32_t>(b[at + 3]) << 24));
}

// PSF version 1 (magic 36h 04h) or 2 (72h B5h 4Ah 86h); only 8x8 fonts are accepted.
bool parsePsf(const std::vector<std::uint8_t>& b, PsfFont& font, std::string& error) {
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    const int count = (b[2] & 1) ? 512 : 256;
    const bool hasTable = (b[2] & 2) != 0;
    const std::size_t height = b[3];
    if (height != 8) return error = "not an 8-line font", false;
    const std::size_t tableAt = 4 + count * height;
    if (b.size() < tableAt) return error = "truncated glyphs", false;
    for (int g = 0; g < count; ++g) {
      Glyph gl{};
      for (int r = 0; r < 8; ++r) gl[static_cast<std::size_t>(r)] = b[4 + g * 8 + static_cast<std::size_t>(r)];
      font.glyphs.push_back(gl);
    }
    if (!hasTable) return error = "no Unicode table", false;
    std::size_t p = tableAt;
    for (int g = 0; g < count && p + 1 < b.size(); ++g) {
      bool inSequence = false;
      while (p + 1 < b.size()) {
        const std::uint16_t u = static_cast<std::uint16_t>(b[p] | (b[p + 1] << 8));
        p += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE) inSequence = true;  // combining sequences: not single characters
        if (!inSequence) font.byUnicode.emplace(u, g);
      }
    }
    return true;
  }
  if (b.size() >= 32 && le32(b, 0) == 0x864AB572u) {
    const std::uint32_t headerSize = le32(b, 8), flags = le32(b, 12), count = le32(b, 16), charSize = le32(b, 20);
    const std::uint32_t height = le32(b, 24), width = le32(b, 28);
    if (height != 8 || width != 8 || charSize != 8) return error = "not an 8x8 font", false;
    const std::size_t tableAt = headerSize + static_cast<std::size_t>(count) * charSize;
    if (b.size() < tableAt) return error = "truncated glyphs", false;
    for (std::uint32_t g = 0; g < count; ++g) {
      Glyph gl{};
      for (std::size_t r = 0; r < 8; ++r) gl[r] = b[headerSize + g * 8 + r];
      font.glyphs.push_back(gl);
    }
    if (!(flags & 1)) return error = "no Unicode table", false;
    std::size_t p = tableAt;
    for (std::uint32_t g = 0; g < count && p < b.size(); ++g) {
      bool inSequence = false;
      while (p < b.size()) {
        const std::uint8_t c = b[p];
        if (c == 0xFF) {
          ++p;
          break;
        }
        if (c == 0xFE) {
          inSequence = true;
          ++p;
          continue;
        }
        // One UTF-8 character.
        char32_t u = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) u = c & (0x3F >> extra);
        ++p;
        for (; extra > 0 && p < b.size(); --extra, ++p) u = (u << 6) | (b[p] & 0x3F);
        if (!inSequence) font.byUnicode.emplace(u, static_cast<int>(g));
      }
    }
    return true;
  }
  return error = "not a PSF font", false;
}

// A hollow box with a dot: shown for a character no font has.
constexpr Glyph kFallback{0x00, 0x7E, 0x42, 0x5A, 0x5A, 0x42, 0x7E, 0x00};

// Drawn glyphs for the characters the console fonts leave out: the pointers of 10h and 11h.
Glyph drawnGlyph(char32_t u) {
  switch (u) {
    case U'\u25BA': return {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80, 0x00};
    case U'\u25C4': return {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02, 0x00};
    default: return kFallback;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_font OUT.cpp FONT.psf.gz [MORE.psf.gz ...]\n");
    return 2;
  }
  std::vector<PsfFont> fonts;
  for (int i = 2; i < argc; ++i) {
    PsfFont f;
    std::string error;
    const auto bytes = readGzip(argv[i]);
    if (bytes.empty() || !parsePsf(bytes, f, error)) {
      std::fprintf(stderr, "make_font: %s: %s\n", argv[i], bytes.empty() ? "cannot read" : error.c_str());
      continue;
    }
    fonts.push_back(std::move(f));
  }
  if (fonts.empty()) {
    std::fprintf(stderr, "make_font: no usable font\n");
    return 1;
  }
  auto find = [&](char32_t u, Glyph& out) {
    for (const auto& f : fonts) {
      const auto it = f.byUnicode.find(u);
      if (it != f.byUnicode.end()) return out = f.glyphs[static_cast<std::size_t>(it->second)], true;
    }
    return false;
  };

  std::array<Glyph, 256> glyphs{};
  std::vector<int> missing;
  for (int code = 0; code < 256; ++code) {
    char32_t u = pc::kCp866ToUnicode[static_cast<std::size_t>(code)];
    // The programs' display set.
    if (code == 0xF6) u = U'\u2192';
    if (code == 0xF7) u = U'\u2190';
    if (code == 0xF4) u = U'[';
    if (code == 0xF2) u = U']';
    Glyph& g = glyphs[static_cast<std::size_t>(code)];
    if (code == 0 || code == 0xFF) {
      g = Glyph{};  // NUL and the no-break space are blank
    } else if (!find(u, g)) {
      g = drawnGlyph(u);
      if (g == kFallback) missing.push_back(code);
    }
  }
  for (int code : missing) std::fprintf(stderr, "make_font: code %02Xh has no glyph; a box is drawn\n", code);

  std::ofstream out(argv[1]);
  out << "// Generated by make_font from the console-setup 8x8 VGA fonts. Do not edit.\n"
         "#include \"pc/display/font.h\"\n\nnamespace pc {\n\n"
         "const std::array<Glyph8, 256> kFont8x8 = {{\n";
  for (int code = 0; code < 256; ++code) {
    char line[96];
    const Glyph& g = glyphs[static_cast<std::size_t>(code)];
    std::snprintf(line, sizeof line,
                  "    {{0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X, 0x%02X}},  // %02Xh\n", g[0], g[1],
                  g[2], g[3], g[4], g[5], g[6], g[7], code);
    out << line;
  }
  out << "}};\n\n}  // namespace pc\n";
  return out ? 0 : 1;
}
