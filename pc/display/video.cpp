/*
 * Holds the display's state and gives bounds-checked access to it by pixel, plane byte or text
 * cell. B800h memory and the BIOS data area bytes live in the emulated machine's memory, while the
 * mode, the EGA planes and the palette are members here. Registers are read from the data area on
 * every call, so a program that pokes those bytes changes the picture without calling anything
 * here. The mode set by programMode decides how pixel and setPixel turn a coordinate into bytes
 * and bits.
 */
#include "pc/display/video.h"

#include <algorithm>

#include "pc/machine.h"
#include "pc/memory.h"

namespace pc {


const std::array<std::uint32_t, 16> kCgaColors = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Video::Video(Memory& mem, const Machine& machine, Adapter adapter) : mem_(mem), machine_(machine), adapter_(adapter) {
  for (int i = 0; i < 16; ++i) egaPalette_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  // On a CGA the vector stays empty, which is what makes egaPlane read 0 and setEgaPlane do
  // nothing.
  if (adapter_ == Adapter::Ega) egaPlanes_.assign(4u * kEgaPlaneBytes, 0);
}

std::uint8_t& Video::bda(std::uint16_t off) const { return mem_.at(kBdaSegment, off); }
std::uint8_t* Video::vram() const { return mem_.data() + (static_cast<std::uint32_t>(kSegment) << 4); }

bool Video::programMode(int mode, bool clearMemory) {
  const bool known = mode == 3 || mode == 4 || mode == 5 || mode == 6 || (mode == kEgaMode && adapter_ == Adapter::Ega);
  if (!known) return false;
  mode_ = mode;
  std::uint8_t* m = vram();
  if (clearMemory) {
    if (mode_ == 3) {
      for (std::uint32_t i = 0; i < kMemoryBytes; i += 2) {
        m[i] = 0x20;
        m[i + 1] = 0x07;
      }
    } else {
      std::fill(m, m + kMemoryBytes, std::uint8_t{0});
    }
    if (mode_ == kEgaMode) std::fill(egaPlanes_.begin(), egaPlanes_.end(), std::uint8_t{0});
  }
  for (int i = 0; i < 16; ++i) egaPalette_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  // contentVersion hashes B800h memory but neither planes nor palette, so a change to either must
  // bump this counter or go unnoticed.
  ++egaGeneration_;
  // Mode control register values the BIOS loads (blink enabled; mode 5 has the colour burst off).
  static constexpr std::uint8_t kModeControl[7] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E};
  // The table ends at mode 6; 0Eh would index past it and takes mode 3's value instead.
  bda(kBdaModeControl) = mode_ <= 6 ? kModeControl[mode_] : 0x29;
  // Mode 6 shows set pixels in colour 15; the 320x200 modes start on palette 1, background 0.
  bda(kBdaColorSelect) = mode_ == 6 ? 0x3F : 0x30;
  return true;
}

void Video::setColorSelect(std::uint8_t v) { bda(kBdaColorSelect) = static_cast<std::uint8_t>(v & 0x3F); }
std::uint8_t Video::colorSelect() const { return bda(kBdaColorSelect); }

void Video::setBlinkEnabled(bool on) {
  bda(kBdaModeControl) = static_cast<std::uint8_t>(on ? (bda(kBdaModeControl) | 0x20) : (bda(kBdaModeControl) & ~0x20));
}
bool Video::blinkEnabled() const { return (bda(kBdaModeControl) & 0x20) != 0; }

void Video::setEgaPalette(int index, std::uint8_t color) {
  egaPalette_[static_cast<std::size_t>(index & 15)] = static_cast<std::uint8_t>(color & 15);
  ++egaGeneration_;
}

std::uint8_t Video::egaPlane(int plane, std::uint16_t offset) const {
  if (egaPlanes_.empty() || offset >= kEgaPlaneBytes) return 0;
  // Planes lie end to end: plane 2, offset 100 is byte 2 * 16000 + 100 = 32100. Without the offset
  // check a read would run into the next plane.
  return egaPlanes_[static_cast<std::size_t>(plane & 3) * kEgaPlaneBytes + offset];
}

void Video::setEgaPlane(int plane, std::uint16_t offset, std::uint8_t v) {
  if (egaPlanes_.empty() || offset >= kEgaPlaneBytes) return;
  egaPlanes_[static_cast<std::size_t>(plane & 3) * kEgaPlaneBytes + offset] = v;
  ++egaGeneration_;
}

int Video::pixel(int x, int y) const {
  if (!graphics() || x < 0 || y < 0 || y >= 200 || x >= pixelWidth()) return 0;
  const std::uint8_t* m = vram();
  switch (mode_) {
    case 6: return (m[cgaOffset(y, x >> 3)] >> (7 - (x & 7))) & 1;
    case 4:
    // Four pixels a byte: x = 5, y = 3 is in byte 1 of an odd line, at 2000h + 80 + 1, and is
    // shifted down by 6 - 2 * 1 = 4.
    case 5: return (m[cgaOffset(y, x >> 2)] >> (6 - 2 * (x & 3))) & 3;
    default: {
      const auto off = static_cast<std::uint16_t>(y * kBytesPerLine + (x >> 3));
      const int bit = 7 - (x & 7);
      int c = 0;
      // Plane p supplies bit p of the colour: set in planes 0 and 2 only, the pixel is 1 + 4 = 5.
      for (int p = 0; p < 4; ++p) c |= ((egaPlane(p, off) >> bit) & 1) << p;
      return c;
    }
  }
}

void Video::setPixel(int x, int y, int color) {
  if (!graphics() || x < 0 || y < 0 || y >= 200 || x >= pixelWidth()) return;
  std::uint8_t* m = vram();
  switch (mode_) {
    case 6: {
      std::uint8_t& b = m[cgaOffset(y, x >> 3)];
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
      b = static_cast<std::uint8_t>((color & 1) ? (b | bit) : (b & ~bit));
      break;
    }
    case 4:
    case 5: {
      std::uint8_t& b = m[cgaOffset(y, x >> 2)];
      const int shift = 6 - 2 * (x & 3);
      // The two bits are cleared first; ORing 1 over an old 2 would leave 3.
      b = static_cast<std::uint8_t>((b & ~(3 << shift)) | ((color & 3) << shift));
      break;
    }
    default: {
      const auto off = static_cast<std::uint16_t>(y * kBytesPerLine + (x >> 3));
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
      // Planes whose colour bit is 0 are written too, otherwise bits of the old colour would
      // remain.
      for (int p = 0; p < 4; ++p) {
        const std::uint8_t b = egaPlane(p, off);
        setEgaPlane(p, off, static_cast<std::uint8_t>(((color >> p) & 1) ? (b | bit) : (b & ~bit)));
      }
      break;
    }
  }
}

int Video::cursorColumn() const { return bda(kBdaCursorColumn); }
int Video::cursorRow() const { return bda(kBdaCursorRow); }
std::uint8_t Video::cursorStart() const { return bda(kBdaCursorStart); }
std::uint8_t Video::cursorEnd() const { return bda(kBdaCursorEnd); }

std::uint16_t Video::textCell(int column, int row) const {
  if (column < 0 || row < 0 || column >= 80 || row >= kRows) return 0;
  const std::uint8_t* m = vram();
  // The last cell, (79, 24), is number 1999 and takes bytes 3998 and 3999.
  const int pos = row * 80 + column;
  return static_cast<std::uint16_t>(m[pos * 2] | (m[pos * 2 + 1] << 8));
}

}  // namespace pc
