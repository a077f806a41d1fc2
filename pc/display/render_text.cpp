#include "pc/display/render_text.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

#include "pc/cp866.h"
#include "pc/display/font.h"
#include "pc/display/video.h"

namespace pc {

namespace {

CellPattern patternOf(const Glyph8& g) {
  CellPattern p = 0;
  for (std::uint8_t row : g) p = (p << 8) | row;
  return p;
}

// Order in which codes sharing a glyph are preferred: printable ASCII, the Cyrillic letters,
// box drawing, the control-code pictures (so F6h and F7h read as the arrows 1Ah and 1Bh they
// show), then the rest of the upper half.
std::vector<std::uint8_t> preferenceOrder() {
  std::vector<std::uint8_t> order;
  for (int c = 0x20; c <= 0x7E; ++c) order.push_back(static_cast<std::uint8_t>(c));
  for (int c = 0x80; c <= 0xAF; ++c) order.push_back(static_cast<std::uint8_t>(c));
  for (int c = 0xE0; c <= 0xF1; ++c) order.push_back(static_cast<std::uint8_t>(c));
  for (int c = 0xB0; c <= 0xDF; ++c) order.push_back(static_cast<std::uint8_t>(c));
  for (int c = 0x01; c <= 0x1F; ++c) order.push_back(static_cast<std::uint8_t>(c));
  order.push_back(0x7F);
  for (int c = 0xF2; c <= 0xFF; ++c) order.push_back(static_cast<std::uint8_t>(c));
  order.push_back(0x00);
  return order;
}

const std::unordered_map<CellPattern, std::vector<std::uint8_t>>& patternTable() {
  static const auto table = [] {
    std::unordered_map<CellPattern, std::vector<std::uint8_t>> t;
    for (std::uint8_t code : preferenceOrder()) t[patternOf(kFont8x8[code])].push_back(code);
    return t;
  }();
  return table;
}

}  // namespace

std::span<const std::uint8_t> codesOfPattern(CellPattern pattern) {
  const auto& t = patternTable();
  const auto it = t.find(pattern);
  if (it == t.end()) return {};
  return it->second;
}

int matchCell(const Video& video, int column, int row) {
  // A 320x200 cell is 8 pixels of 320 wide; the others 8 of 640.
  std::array<int, 64> px{};
  std::array<int, 16> count{};
  for (int r = 0; r < 8; ++r)
    for (int i = 0; i < 8; ++i) {
      const int c = video.pixel(column * 8 + i, row * 8 + r) & 15;
      px[static_cast<std::size_t>(r * 8 + i)] = c;
      ++count[static_cast<std::size_t>(c)];
    }
  const auto colors = std::count_if(count.begin(), count.end(), [](int n) { return n > 0; });
  if (colors == 1) return 0x20;
  // Backgrounds to try: colour 0 if present, then the most common colour, then the others.
  std::vector<int> backgrounds;
  if (count[0] > 0) backgrounds.push_back(0);
  std::vector<int> byCount;
  for (int c = 0; c < 16; ++c)
    if (count[static_cast<std::size_t>(c)] > 0 && c != 0) byCount.push_back(c);
  std::stable_sort(byCount.begin(), byCount.end(), [&](int a, int b) {
    return count[static_cast<std::size_t>(a)] > count[static_cast<std::size_t>(b)];
  });
  backgrounds.insert(backgrounds.end(), byCount.begin(), byCount.end());
  for (int bg : backgrounds) {
    CellPattern p = 0;
    for (int c : px) p = (p << 1) | (c != bg ? 1u : 0u);
    const auto codes = codesOfPattern(p);
    if (!codes.empty()) return codes.front();
  }
  return -1;
}

int Video::cellCharacter(int column, int row) const { return matchCell(*this, column, row); }

std::string screenText(const Video& video) {
  std::string out;
  const int cols = video.columns();
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < cols; ++col) {
      int code;
      if (!video.graphics()) {
        // The byte's glyph, read as any other cell would read: F6h shows as an arrow.
        code = codesOfPattern(patternOf(kFont8x8[video.textCell(col, row) & 0xFF])).front();
        if (code == 0x00 || code == 0xFF) code = 0x20;
      } else {
        code = matchCell(video, col, row);
        if (code < 0 || code == 0xFF || code == 0x00) code = 0x20;
      }
      appendUtf8(out, static_cast<std::uint8_t>(code));
    }
    out += '\n';
  }
  return out;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

std::vector<std::string> screenLines(const Video& video) { return splitLines(screenText(video)); }

}  // namespace pc
