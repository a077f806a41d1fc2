// Video memory to RGB: what the monitor shows of each mode.
#include <array>
#include <cstring>

#include "pc/display/font.h"
#include "pc/machine.h"
#include "pc/display/video.h"

namespace pc {

namespace {
// The CGA refreshes 60 times a second; blinking characters change every 16 frames, the
// cursor every 8.
constexpr Nanos kFrameNs = kNsPerSecond / 60;
bool blinkOn(Nanos now, int frames) { return ((now / kFrameNs) / frames) % 2 == 0; }

// The eight bits of a byte spread to eight bytes, leftmost pixel (bit 7) in byte 0, so that
// four planes combine into eight colour indices with three shifts and ORs.
struct BitSpread {
  std::array<std::uint64_t, 256> of{};
  BitSpread() {
    for (int b = 0; b < 256; ++b)
      for (int i = 0; i < 8; ++i)
        if (b & (0x80 >> i)) of[static_cast<std::size_t>(b)] |= std::uint64_t{1} << (8 * i);
  }
};
const BitSpread kSpread;

void put8(std::uint32_t* out, std::uint64_t indices, const std::uint32_t* colors) {
  for (int i = 0; i < 8; ++i) out[i] = colors[(indices >> (8 * i)) & 0xFF];
}
}  // namespace

void Video::render(Frame& frame) const {
  if (mode_ == 3) return renderText(frame);
  if (mode_ == kEgaMode) return renderEga(frame);
  renderCga(frame);
}

void Video::renderText(Frame& frame) const {
  const std::uint8_t* m = vram();
  const bool charsOn = blinkOn(machine_.now(), 16);
  const bool blink = blinkEnabled();
  for (int row = 0; row < 25; ++row) {
    for (int col = 0; col < 80; ++col) {
      const int cell = row * 80 + col;
      const std::uint8_t ch = m[cell * 2];
      const std::uint8_t attr = m[cell * 2 + 1];
      // Bit 7 is blink: the character shows in the on half of the cycle only; with blinking
      // off it is the background's intensity bit.
      const std::uint32_t bg = kCgaColors[blink ? (attr >> 4) & 7 : attr >> 4];
      const std::uint32_t fg = (blink && (attr & 0x80) && !charsOn) ? bg : kCgaColors[attr & 15];
      const Glyph8& g = kFont8x8[ch];
      std::uint32_t* out = frame.pixels.data() + row * 8 * Frame::kWidth + col * 8;
      for (int r = 0; r < 8; ++r, out += Frame::kWidth) {
        const std::uint8_t bits = g[static_cast<std::size_t>(r)];
        for (int i = 0; i < 8; ++i) out[i] = (bits & (0x80 >> i)) ? fg : bg;
      }
    }
  }
  // The hardware cursor, in the character's colour, on the scan lines of its shape; start
  // bit 5 set hides it.
  const std::uint8_t start = cursorStart(), end = cursorEnd();
  const int col = cursorColumn(), row = cursorRow();
  if ((start & 0x20) || col >= 80 || row >= 25 || !blinkOn(machine_.now(), 8)) return;
  const std::uint32_t fg = kCgaColors[m[(row * 80 + col) * 2 + 1] & 15];
  for (int line = 0; line < 8; ++line) {
    const int s = start & 7, e = end & 7;
    // start > end: the 6845 shows the lines from start down and from the top to end.
    const bool on = s <= e ? (line >= s && line <= e) : (line >= s || line <= e);
    if (!on) continue;
    std::uint32_t* out = frame.pixels.data() + (row * 8 + line) * Frame::kWidth + col * 8;
    for (int i = 0; i < 8; ++i) out[i] = fg;
  }
}

void Video::renderCga(Frame& frame) const {
  const std::uint8_t* m = vram();
  const std::uint8_t select = colorSelect();
  std::uint32_t* out = frame.pixels.data();
  if (mode_ == 6) {
    const std::uint32_t colors[2] = {kCgaColors[0], kCgaColors[select & 15]};
    for (int y = 0; y < 200; ++y) {
      const std::uint8_t* line = m + cgaOffset(y, 0);
      for (int b = 0; b < kBytesPerLine; ++b, out += 8) put8(out, kSpread.of[line[b]], colors);
    }
    return;
  }
  // 320x200: colour 0 is the background of the register, 1..3 the palette: palette 0 green,
  // red, brown; palette 1 cyan, magenta, light grey; with the colour burst off (mode 5) cyan,
  // red, light grey; bit 4 brightens the three.
  const int intensity = (select & 0x10) ? 8 : 0;
  std::uint32_t colors[4];
  colors[0] = kCgaColors[select & 15];
  if (mode_ == 5) {
    colors[1] = kCgaColors[3 + intensity];
    colors[2] = kCgaColors[4 + intensity];
    colors[3] = kCgaColors[7 + intensity];
  } else {
    const int base = (select & 0x20) ? 3 : 2;
    for (int i = 1; i < 4; ++i) colors[i] = kCgaColors[base + 2 * (i - 1) + intensity];
  }
  for (int y = 0; y < 200; ++y) {
    const std::uint8_t* line = m + cgaOffset(y, 0);
    for (int b = 0; b < kBytesPerLine; ++b) {
      const std::uint8_t v = line[b];
      for (int i = 0; i < 4; ++i) {
        const std::uint32_t c = colors[(v >> (6 - 2 * i)) & 3];
        *out++ = c;
        *out++ = c;
      }
    }
  }
}

void Video::renderEga(Frame& frame) const {
  std::uint32_t colors[16];
  for (int i = 0; i < 16; ++i) colors[i] = kCgaColors[egaPalette_[static_cast<std::size_t>(i)] & 15];
  const std::uint8_t* planes[4];
  for (int p = 0; p < 4; ++p) planes[p] = egaPlanes_.data() + static_cast<std::size_t>(p) * kEgaPlaneBytes;
  std::uint32_t* out = frame.pixels.data();
  for (std::size_t off = 0; off < kEgaPlaneBytes; ++off, out += 8) {
    const std::uint64_t indices = kSpread.of[planes[0][off]] | (kSpread.of[planes[1][off]] << 1) |
                                  (kSpread.of[planes[2][off]] << 2) | (kSpread.of[planes[3][off]] << 3);
    put8(out, indices, colors);
  }
}

std::uint64_t Video::contentVersion() const {
  // A hash of everything the picture depends on; hashing 16 KiB takes about a microsecond,
  // cheaper than tracking every write a program makes straight into video memory.
  constexpr std::uint64_t kPrime = 0x100000001B3ull;
  std::uint64_t h = 0xCBF29CE484222325ull;
  const std::uint8_t* m = vram();
  for (std::uint32_t i = 0; i < kMemoryBytes; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, m + i, 8);
    h = (h ^ w) * kPrime;
  }
  h = (h ^ static_cast<std::uint64_t>(mode_)) * kPrime;
  h = (h ^ colorSelect()) * kPrime;
  h = (h ^ egaGeneration_) * kPrime;
  if (mode_ == 3) {
    const std::uint64_t cursor = static_cast<std::uint64_t>(cursorColumn()) | (cursorRow() << 8) |
                                 (cursorStart() << 16) | (static_cast<std::uint64_t>(cursorEnd()) << 24);
    h = (h ^ cursor) * kPrime;
    h = (h ^ static_cast<std::uint64_t>(blinkEnabled())) * kPrime;
  }
  return h;
}

namespace {
bool anyBlinkingCell(const std::uint8_t* m) {
  for (int cell = 0; cell < 80 * 25; ++cell)
    if (m[cell * 2 + 1] & 0x80) return true;
  return false;
}
}  // namespace

int Video::blinkState() const {
  if (mode_ != 3) return 0;
  int state = 0;
  const bool cursorShown = (cursorStart() & 0x20) == 0 && cursorColumn() < 80 && cursorRow() < 25;
  if (cursorShown && blinkOn(machine_.now(), 8)) state |= 1;
  if (blinkEnabled() && !blinkOn(machine_.now(), 16) && anyBlinkingCell(vram())) state |= 2;
  return state;
}

Nanos Video::nextBlinkNs() const {
  if (mode_ != 3) return -1;
  const bool cursorShown = (cursorStart() & 0x20) == 0 && cursorColumn() < 80 && cursorRow() < 25;
  if (!cursorShown && !(blinkEnabled() && anyBlinkingCell(vram()))) return -1;
  // Both blinks change on a multiple of 8 frames.
  return (machine_.now() / kFrameNs / 8 + 1) * 8 * kFrameNs;
}

}  // namespace pc
