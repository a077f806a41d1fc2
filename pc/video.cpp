/*
 * Provides the display and its int 10h services on top of the emulated PC's memory. A call lands
 * in interrupt, which picks a service by AH; the services then work on text cells, packed CGA
 * pixels or four EGA planes, depending on mode_. The cursor, mode control and colour select values
 * live in the BIOS data area, so a program that writes there changes what the methods read back,
 * while mode_ is a member of its own. The EGA planes are held outside the emulated memory, and
 * changes to them or to the palette advance egaGeneration_.
 */
#include "pc/video.h"

#include <algorithm>

#include "pc/font.h"
#include "pc/pc.h"

namespace pc {

namespace {
// BIOS data area offsets (segment 0040h).
constexpr std::uint16_t kBdaMode = 0x49;
constexpr std::uint16_t kBdaColumns = 0x4A;
constexpr std::uint16_t kBdaPageSize = 0x4C;
constexpr std::uint16_t kBdaPageStart = 0x4E;
constexpr std::uint16_t kBdaCursorColumn = 0x50;
constexpr std::uint16_t kBdaCursorRow = 0x51;
constexpr std::uint16_t kBdaCursorEnd = 0x60;
constexpr std::uint16_t kBdaCursorStart = 0x61;
constexpr std::uint16_t kBdaActivePage = 0x62;
constexpr std::uint16_t kBdaCrtcPort = 0x63;
constexpr std::uint16_t kBdaModeControl = 0x65;
constexpr std::uint16_t kBdaColorSelect = 0x66;

constexpr int kRows = 25;
// BEL through the BIOS: the beep for about half a second.
constexpr Nanos kBellNs = 500 * kNsPerMs;
}  // namespace

const std::array<std::uint32_t, 16> kCgaColors = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

Video::Video(Pc& pc, Adapter adapter) : pc_(pc), adapter_(adapter) {
  for (int i = 0; i < 16; ++i) egaPalette_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  // On other adapters the planes stay empty, which egaPlane and setEgaPlane test for before they
  // index.
  if (adapter_ == Adapter::Ega) egaPlanes_.assign(4u * kEgaPlaneBytes, 0);
  // The handler captures this, so the object has to stay at its address for as long as the
  // interrupt can be called.
  pc_.machine.setVector(kVideoInterrupt, pc_.installHandler("bios-video", [this](Regs& r) { interrupt(r); }));
  setMode(3);
}

// Gives a live reference into emulated memory even from a const method, so the getters and setters
// share one byte with the running program.
std::uint8_t& Video::bda(std::uint16_t off) const { return pc_.mem.at(Pc::kBdaSegment, off); }
std::uint8_t* Video::vram() const { return pc_.mem.data() + (static_cast<std::uint32_t>(kSegment) << 4); }

void Video::setMode(int mode) {
  const bool keepMemory = (mode & 0x80) != 0;  // bit 7: set the mode without clearing
  mode &= 0x7F;
  // Mode 2 is folded into 3, so the tests for text need only compare with 3; the data area then
  // reports 3 as well.
  if (mode == 2) mode = 3;
  const bool known = mode == 3 || mode == 4 || mode == 5 || mode == 6 || (mode == kEgaMode && adapter_ == Adapter::Ega);
  // An unknown mode, or the EGA mode on another adapter, leaves the screen, cursor and data area
  // as they were.
  if (!known) return;
  mode_ = mode;
  std::uint8_t* m = vram();
  if (!keepMemory) {
    if (mode_ == 3) {
      // Text memory holds pairs of character and attribute: here a space in light grey on black.
      for (std::uint32_t i = 0; i < kMemoryBytes; i += 2) {
        m[i] = 0x20;
        m[i + 1] = 0x07;
      }
    } else {
      std::fill(m, m + kMemoryBytes, std::uint8_t{0});
    }
    if (mode_ == kEgaMode) std::fill(egaPlanes_.begin(), egaPlanes_.end(), std::uint8_t{0});
  }
  // The palette goes back to entry i = colour i even when bit 7 kept the picture.
  for (int i = 0; i < 16; ++i) egaPalette_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  ++egaGeneration_;
  bda(kBdaMode) = static_cast<std::uint8_t>(mode_);
  pc_.mem.setWord(Pc::kBdaSegment, kBdaColumns, static_cast<std::uint16_t>(columns()));
  // A text page needs 80 * 25 * 2 = 4000 bytes, rounded up to 4 KiB.
  pc_.mem.setWord(Pc::kBdaSegment, kBdaPageSize, mode_ == 3 ? 4096 : 16384);
  pc_.mem.setWord(Pc::kBdaSegment, kBdaPageStart, 0);
  pc_.mem.setWord(Pc::kBdaSegment, kBdaCrtcPort, 0x3D4);
  bda(kBdaActivePage) = 0;
  bda(kBdaCursorColumn) = 0;
  bda(kBdaCursorRow) = 0;
  bda(kBdaCursorStart) = 6;
  bda(kBdaCursorEnd) = 7;
  // Mode control register values the BIOS loads (blink enabled; mode 5 has the colour burst off).
  static constexpr std::uint8_t kModeControl[7] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E};
  // The table ends at mode 6, so a higher mode must not index it. Bit 5 of these values is the
  // blink flag that blinkEnabled reads.
  bda(kBdaModeControl) = mode_ <= 6 ? kModeControl[mode_] : 0x29;
  // Mode 6 shows set pixels in colour 15; the 320x200 modes start on palette 1, background 0.
  bda(kBdaColorSelect) = mode_ == 6 ? 0x3F : 0x30;
}

void Video::setColorSelect(std::uint8_t v) { bda(kBdaColorSelect) = static_cast<std::uint8_t>(v & 0x3F); }
std::uint8_t Video::colorSelect() const { return bda(kBdaColorSelect); }

void Video::setBlinkEnabled(bool on) {
  bda(kBdaModeControl) = static_cast<std::uint8_t>(on ? (bda(kBdaModeControl) | 0x20) : (bda(kBdaModeControl) & ~0x20));
}
bool Video::blinkEnabled() const { return (bda(kBdaModeControl) & 0x20) != 0; }

void Video::setEgaPalette(int index, std::uint8_t color) {
  // Both arguments wrap to 0..15: index 17 sets entry 1.
  egaPalette_[static_cast<std::size_t>(index & 15)] = static_cast<std::uint8_t>(color & 15);
  ++egaGeneration_;
}

std::uint8_t Video::egaPlane(int plane, std::uint16_t offset) const {
  // The planes lie one after another in a single vector. An offset past the end of a plane reads 0
  // instead of running into the next plane.
  if (egaPlanes_.empty() || offset >= kEgaPlaneBytes) return 0;
  return egaPlanes_[static_cast<std::size_t>(plane & 3) * kEgaPlaneBytes + offset];
}

void Video::setEgaPlane(int plane, std::uint16_t offset, std::uint8_t v) {
  if (egaPlanes_.empty() || offset >= kEgaPlaneBytes) return;
  egaPlanes_[static_cast<std::size_t>(plane & 3) * kEgaPlaneBytes + offset] = v;
  // Each accepted write counts as a change, even one that stores the value already there; a
  // rejected write does not.
  ++egaGeneration_;
}

int Video::pixel(int x, int y) const {
  // Text mode and points off the screen read as colour 0.
  if (!graphics() || x < 0 || y < 0 || y >= 200 || x >= pixelWidth()) return 0;
  const std::uint8_t* m = vram();
  switch (mode_) {
    // Eight pixels to a byte, the leftmost in bit 7: x = 10 is in byte 1, shifted down by 5.
    case 6: return (m[cgaOffset(y, x >> 3)] >> (7 - (x & 7))) & 1;
    case 4:
    // Four pixels to a byte, the leftmost in the top two bits: x = 5 is in byte 1, shifted down by
    // 4.
    case 5: return (m[cgaOffset(y, x >> 2)] >> (6 - 2 * (x & 3))) & 3;
    default: {
      const auto off = static_cast<std::uint16_t>(y * kBytesPerLine + (x >> 3));
      const int bit = 7 - (x & 7);
      int c = 0;
      // Each plane supplies one bit of the colour, plane 0 the lowest: bits set in planes 0 and 2
      // make colour 5.
      for (int p = 0; p < 4; ++p) c |= ((egaPlane(p, off) >> bit) & 1) << p;
      return c;
    }
  }
}

void Video::setPixel(int x, int y, int color) {
  // The colour is cut to the mode's depth below, so callers may pass higher bits, as the
  // exclusive-or case in interrupt does.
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
      // Clears the pixel's two bits before setting them: for x = 5 and colour 2 the mask removes
      // 0x30 and 0x20 goes in.
      b = static_cast<std::uint8_t>((b & ~(3 << shift)) | ((color & 3) << shift));
      break;
    }
    default: {
      const auto off = static_cast<std::uint16_t>(y * kBytesPerLine + (x >> 3));
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
      // All four planes are rewritten, since a plane whose colour bit is 0 must lose its old bit;
      // the other seven pixels of the byte keep theirs.
      for (int p = 0; p < 4; ++p) {
        const std::uint8_t b = egaPlane(p, off);
        setEgaPlane(p, off, static_cast<std::uint8_t>(((color >> p) & 1) ? (b | bit) : (b & ~bit)));
      }
      break;
    }
  }
}

// --- BIOS text services --------------------------------------------------------------------

void Video::setCursor(int column, int row) {
  // A position off the screen is stored as it is, cut to a byte; the methods that use the cursor
  // limit it themselves.
  bda(kBdaCursorColumn) = static_cast<std::uint8_t>(column);
  bda(kBdaCursorRow) = static_cast<std::uint8_t>(row);
}
int Video::cursorColumn() const { return bda(kBdaCursorColumn); }
int Video::cursorRow() const { return bda(kBdaCursorRow); }

void Video::setCursorShape(std::uint8_t start, std::uint8_t end) {
  bda(kBdaCursorStart) = start;
  bda(kBdaCursorEnd) = end;
}
std::uint8_t Video::cursorStart() const { return bda(kBdaCursorStart); }
std::uint8_t Video::cursorEnd() const { return bda(kBdaCursorEnd); }

void Video::drawGlyph(int column, int row, std::uint8_t ch, std::uint8_t color) {
  if (column < 0 || row < 0 || column >= columns() || row >= kRows) return;
  const Glyph8& g = kFont8x8[ch];
  // Bit 7 of the colour asks for exclusive-or, so drawing the same glyph twice restores what was
  // there. Without it the whole cell is overwritten, and clear glyph bits become colour 0.
  const bool xorMode = (color & 0x80) != 0;
  std::uint8_t* m = vram();
  for (int r = 0; r < 8; ++r) {
    const int y = row * 8 + r;
    const std::uint8_t bits = g[static_cast<std::size_t>(r)];
    if (mode_ == 6) {
      std::uint8_t& b = m[cgaOffset(y, column)];
      const std::uint8_t v = (color & 1) ? bits : 0;
      b = xorMode ? static_cast<std::uint8_t>(b ^ v) : v;
    } else if (mode_ == 4 || mode_ == 5) {
      // Each glyph bit becomes a two-bit pixel of the colour: high nibble to the first byte.
      std::uint16_t wide = 0;
      // Glyph bit 7 lands in bits 15 and 14, the leftmost pixel: bits 0xC0 in colour 2 give
      // 0xA000, hence the bytes 0xA0 and 0x00.
      for (int i = 0; i < 8; ++i)
        if (bits & (0x80 >> i)) wide = static_cast<std::uint16_t>(wide | ((color & 3) << (14 - 2 * i)));
      for (int half = 0; half < 2; ++half) {
        std::uint8_t& b = m[cgaOffset(y, column * 2 + half)];
        const auto v = static_cast<std::uint8_t>(half == 0 ? wide >> 8 : wide);
        b = xorMode ? static_cast<std::uint8_t>(b ^ v) : v;
      }
    } else {
      const auto off = static_cast<std::uint16_t>(y * kBytesPerLine + column);
      for (int p = 0; p < 4; ++p) {
        // A plane outside the colour gets 0: that clears it in a plain write and leaves it
        // unchanged in exclusive-or.
        const std::uint8_t v = ((color >> p) & 1) ? bits : 0;
        setEgaPlane(p, off, xorMode ? static_cast<std::uint8_t>(egaPlane(p, off) ^ v) : v);
      }
    }
  }
}

void Video::writeCharAttr(std::uint8_t ch, std::uint8_t attr, int count) {
  // The cursor is only read here; it does not move, whatever the count.
  int col = cursorColumn(), row = cursorRow();
  if (mode_ == 3) {
    // Text: the copies run on through the following cells, never past the screen's end.
    std::uint8_t* m = vram();
    for (int pos = row * 80 + col; count > 0 && pos < 80 * kRows; --count, ++pos) {
      m[pos * 2] = ch;
      m[pos * 2 + 1] = attr;
    }
    return;
  }
  // In graphics the copies stop at the right edge instead of running on to the next row.
  for (; count > 0 && col < columns(); --count, ++col) drawGlyph(col, row, ch, attr);
}

void Video::writeChar(std::uint8_t ch, std::uint8_t color, int count) {
  // Text cells keep their attribute byte here. Graphics modes have none to keep, so both services
  // draw the same way.
  if (mode_ != 3) return writeCharAttr(ch, color, count);
  std::uint8_t* m = vram();
  for (int pos = cursorRow() * 80 + cursorColumn(); count > 0 && pos < 80 * kRows; --count, ++pos) m[pos * 2] = ch;
}

std::uint16_t Video::readCharAttr() const {
  if (mode_ == 3) {
    const std::uint8_t* m = vram();
    // The cursor may stand off the screen; the remainder brings it back to one of the 2000 cells,
    // so column 0 of row 25 reads cell 0.
    const int pos = (cursorRow() * 80 + cursorColumn()) % (80 * kRows);
    return static_cast<std::uint16_t>(m[pos * 2] | (m[pos * 2 + 1] << 8));
  }
  const int c = cellCharacter(cursorColumn(), cursorRow());
  // A negative result from cellCharacter is reported as character 0.
  return static_cast<std::uint16_t>(c < 0 ? 0 : c);
}

std::uint16_t Video::textCell(int column, int row) const {
  // Unlike readCharAttr, a position off the screen gives 0 and does not wrap.
  if (column < 0 || row < 0 || column >= 80 || row >= kRows) return 0;
  const std::uint8_t* m = vram();
  const int pos = row * 80 + column;
  return static_cast<std::uint16_t>(m[pos * 2] | (m[pos * 2 + 1] << 8));
}

void Video::teletype(std::uint8_t ch, std::uint8_t color) {
  int col = cursorColumn(), row = cursorRow();
  switch (ch) {
    case 0x07:
      pc_.speaker.sound(Speaker::kBiosBeepHz);
      pc_.wait(kBellNs);
      pc_.speaker.nosound();
      // Returns before the cursor update below, so BEL leaves the cursor alone.
      return;
    case 0x08:
      // Backspace only moves the cursor: it erases nothing and stops at column 0.
      if (col > 0) --col;
      break;
    case 0x0A: ++row; break;
    case 0x0D: col = 0; break;
    default:
      if (mode_ == 3) {
        // The colour argument counts in graphics only; in text the cell keeps its attribute.
        writeChar(ch, 0);
      } else {
        drawGlyph(col, row, ch, color);
      }
      if (++col >= columns()) {
        col = 0;
        ++row;
      }
      break;
  }
  // Reached by a line feed on the bottom line or by wrapping at its right end.
  if (row >= kRows) {
    // The new bottom line takes the attribute of the cell the cursor is in (text) or colour 0.
    std::uint8_t fill = 0;
    // Read before the scroll overwrites the line. After a wrap col is already 0, so column 0
    // supplies the attribute; the limit of 79 covers a cursor set beyond the right edge.
    if (mode_ == 3) fill = vram()[((kRows - 1) * 80 + std::min(col, 79)) * 2 + 1];
    scrollUp(1, 0, 0, kRows - 1, columns() - 1, fill);
    row = kRows - 1;
  }
  setCursor(col, row);
}

void Video::copyCellRow(int fromRow, int toRow, int left, int right) {
  std::uint8_t* m = vram();
  if (mode_ == 3) {
    for (int c = left; c <= right; ++c) {
      m[(toRow * 80 + c) * 2] = m[(fromRow * 80 + c) * 2];
      m[(toRow * 80 + c) * 2 + 1] = m[(fromRow * 80 + c) * 2 + 1];
    }
    return;
  }
  // A cell is eight pixels wide: two bytes at two bits per pixel, one byte in mode 6 and in each
  // EGA plane.
  const int cellBytes = (mode_ == 4 || mode_ == 5) ? 2 : 1;
  for (int r = 0; r < 8; ++r) {
    // The right column is included: columns 2 to 3 in mode 4 are bytes 4 to 7.
    for (int b = left * cellBytes; b < (right + 1) * cellBytes; ++b) {
      if (mode_ == kEgaMode) {
        const auto from = static_cast<std::uint16_t>((fromRow * 8 + r) * kBytesPerLine + b);
        const auto to = static_cast<std::uint16_t>((toRow * 8 + r) * kBytesPerLine + b);
        for (int p = 0; p < 4; ++p) setEgaPlane(p, to, egaPlane(p, from));
      } else {
        m[cgaOffset(toRow * 8 + r, b)] = m[cgaOffset(fromRow * 8 + r, b)];
      }
    }
  }
}

void Video::fillCellRow(int row, int left, int right, std::uint8_t attr) {
  std::uint8_t* m = vram();
  if (mode_ == 3) {
    for (int c = left; c <= right; ++c) {
      m[(row * 80 + c) * 2] = 0x20;
      m[(row * 80 + c) * 2 + 1] = attr;
    }
    return;
  }
  const int cellBytes = (mode_ == 4 || mode_ == 5) ? 2 : 1;
  std::uint8_t v = 0;
  if (mode_ == 6) v = (attr & 1) ? 0xFF : 0x00;
  // Multiplying by 0x55 repeats the two-bit colour in all four pixels of the byte: colour 2 gives
  // 0xAA.
  if (mode_ == 4 || mode_ == 5) v = static_cast<std::uint8_t>((attr & 3) * 0x55);
  for (int r = 0; r < 8; ++r) {
    for (int b = left * cellBytes; b < (right + 1) * cellBytes; ++b) {
      if (mode_ == kEgaMode) {
        const auto off = static_cast<std::uint16_t>((row * 8 + r) * kBytesPerLine + b);
        // Bit p of the colour decides whether plane p is filled or cleared across the cell.
        for (int p = 0; p < 4; ++p) setEgaPlane(p, off, ((attr >> p) & 1) ? 0xFF : 0x00);
      } else {
        m[cgaOffset(row * 8 + r, b)] = v;
      }
    }
  }
}

void Video::scroll(int lines, int top, int left, int bottom, int right, std::uint8_t attr, bool up) {
  // Corners are clamped to the screen; a window turned inside out does nothing.
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kRows - 1);
  right = std::min(right, columns() - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  // Zero lines, or more than the window holds, clears the window: with lines equal to height the
  // copy loops have nothing to do.
  if (lines <= 0 || lines > height) lines = height;
  if (up) {
    // Runs from the top down so that each row is read before it is overwritten. For rows 0 to 24
    // and 2 lines, rows 2 to 24 move to 0 to 22, then 23 and 24 are filled.
    for (int r = top; r + lines <= bottom; ++r) copyCellRow(r + lines, r, left, right);
    for (int r = bottom - lines + 1; r <= bottom; ++r) fillCellRow(r, left, right, attr);
  } else {
    // Runs from the bottom up for the same reason: the rows move down, and the other order would
    // copy rows already replaced.
    for (int r = bottom; r - lines >= top; --r) copyCellRow(r - lines, r, left, right);
    for (int r = top; r < top + lines; ++r) fillCellRow(r, left, right, attr);
  }
}

void Video::scrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t attr) {
  scroll(lines, top, left, bottom, right, attr, true);
}
void Video::scrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t attr) {
  scroll(lines, top, left, bottom, right, attr, false);
}

// int 10h: the services the programs call, with the PC BIOS's register conventions.
void Video::interrupt(Regs& r) {
  // A function number without a case leaves the registers and the screen as they were.
  switch (r.ah()) {
    case 0x00: setMode(r.al()); break;
    case 0x01: setCursorShape(r.ch(), r.cl()); break;
    case 0x02: setCursor(r.dl(), r.dh()); break;
    case 0x03:
      r.dx = static_cast<std::uint16_t>((cursorRow() << 8) | cursorColumn());
      r.cx = static_cast<std::uint16_t>((cursorStart() << 8) | cursorEnd());
      break;
    case 0x05: break;  // one display page only
    // CH and CL are the top row and left column, DH and DL the bottom row and right column, both
    // included; AL = 0 clears the window.
    case 0x06: scrollUp(r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh()); break;
    case 0x07: scrollDown(r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh()); break;
    case 0x08: r.ax = readCharAttr(); break;
    case 0x09: writeCharAttr(r.al(), r.bl(), r.cx); break;
    case 0x0A: writeChar(r.al(), r.bl(), r.cx); break;
    case 0x0B:
      if (r.bh() == 0) {
        // Replaces the low five bits and keeps the palette choice in bit 5: 0x30 with BL = 1
        // becomes 0x21.
        setColorSelect(static_cast<std::uint8_t>((colorSelect() & 0x20) | (r.bl() & 0x1F)));
      } else {
        // Changes the palette bit alone: 0x30 with BL = 0 becomes 0x10.
        setColorSelect(static_cast<std::uint8_t>((colorSelect() & 0x1F) | ((r.bl() & 1) << 5)));
      }
      break;
    case 0x0C: {
      int c = r.al();
      // Bit 7 of AL asks for exclusive-or with the pixel there. It stays set in c, but setPixel
      // drops it: pixel 3 with AL = 0x81 gives 0x82, stored as 2 in mode 4.
      if (c & 0x80) c = pixel(r.cx, r.dx) ^ c;
      setPixel(r.cx, r.dx, c);
      break;
    }
    case 0x0D: r.setAl(static_cast<std::uint8_t>(pixel(r.cx, r.dx))); break;
    case 0x0E: teletype(r.al(), r.bl()); break;
    case 0x0F:
      // AH returns the columns and AL the mode, without the keep-memory bit that may have been
      // passed to setMode.
      r.ax = static_cast<std::uint16_t>((columns() << 8) | mode_);
      // BH is the active page, which is 0 here; BL is preserved.
      r.bx = static_cast<std::uint16_t>(r.bx & 0x00FF);
      break;
    case 0x10:
      // BL is the palette entry and BH its colour. Other adapters ignore this call, whereas the
      // blink switch below works on each of them.
      if (adapter_ == Adapter::Ega && r.al() == 0x00) setEgaPalette(r.bl(), r.bh());
      if (r.al() == 0x03) setBlinkEnabled(r.bl() != 0);
      break;
    default: break;
  }
}

}  // namespace pc
