/*
 * Carries out the video services on the adapter's memory and on the cursor and mode bytes in the
 * BIOS data area. A program's int 10h reaches interrupt(), which unpacks the registers and calls
 * the same public methods that other code may call directly. The methods branch on the current
 * mode: character and attribute pairs in mode 3, interleaved CGA lines in modes 4 to 6, four bit
 * planes otherwise. The cursor lives only in the data area, so each writing method reads it from
 * there, and teletype() alone moves it on after a character.
 */
#include "pc/bios/video_bios.h"

#include <algorithm>

#include "pc/devices/speaker.h"
#include "pc/display/font.h"
#include "pc/display/video.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/yield.h"

namespace pc {

namespace {
// BEL through the BIOS: the beep for about half a second.
constexpr Nanos kBellNs = 500 * kNsPerMs;
}  // namespace

VideoBios::VideoBios(Memory& mem, Machine& machine, Video& video, Speaker& speaker, YieldPoints& cpu)
    : mem_(mem), video_(video), speaker_(speaker), cpu_(cpu) {
  // The handler captures this, so the object must stay in place for as long as the interrupt can
  // be called.
  machine.setVector(kVideoInterrupt, machine.registerHandler("bios-video", [this](Regs& r) { interrupt(r); }));
  setMode(3);
}

void VideoBios::setMode(int mode) {
  // Bit 7 is read before the mask removes it: 83h selects mode 3 with memory kept, and the data
  // area then holds plain 3.
  const bool keepMemory = (mode & 0x80) != 0;  // bit 7: set the mode without clearing
  mode &= 0x7F;
  // Folding 2 into 3 lets the rest of the code recognise text by testing for 3 alone.
  if (mode == 2) mode = 3;
  // The adapter judges the mode first, so a refused one leaves the data area, cursor included, as
  // it was.
  if (!video_.programMode(mode, !keepMemory)) return;
  video_.bda(Video::kBdaMode) = static_cast<std::uint8_t>(mode);
  mem_.setWord(kBdaSegment, Video::kBdaColumns, static_cast<std::uint16_t>(video_.columns()));
  mem_.setWord(kBdaSegment, Video::kBdaPageSize, mode == 3 ? 4096 : 16384);
  mem_.setWord(kBdaSegment, Video::kBdaPageStart, 0);
  mem_.setWord(kBdaSegment, Video::kBdaCrtcPort, 0x3D4);
  video_.bda(Video::kBdaActivePage) = 0;
  setCursor(0, 0);
  setCursorShape(6, 7);
}

// Stores the position without a range check, keeping only the low byte of each value. Methods that
// turn the cursor into a memory offset must therefore do their own bounding.
void VideoBios::setCursor(int column, int row) {
  video_.bda(Video::kBdaCursorColumn) = static_cast<std::uint8_t>(column);
  video_.bda(Video::kBdaCursorRow) = static_cast<std::uint8_t>(row);
}

void VideoBios::setCursorShape(std::uint8_t start, std::uint8_t end) {
  video_.bda(Video::kBdaCursorStart) = start;
  video_.bda(Video::kBdaCursorEnd) = end;
}

// Draws one 8x8 glyph in a graphics mode; a cell outside the screen is skipped. Callers must deal
// with mode 3 themselves, because a mode other than 4, 5 or 6 is taken here as planar. Bit 7 of
// the colour selects XOR, so drawing the same glyph twice restores the cell.
void VideoBios::drawGlyph(int column, int row, std::uint8_t ch, std::uint8_t color) {
  if (column < 0 || row < 0 || column >= video_.columns() || row >= Video::kRows) return;
  const Glyph8& g = kFont8x8[ch];
  const bool xorMode = (color & 0x80) != 0;
  std::uint8_t* m = video_.vram();
  for (int r = 0; r < 8; ++r) {
    const int y = row * 8 + r;
    const std::uint8_t bits = g[static_cast<std::size_t>(r)];
    if (video_.mode() == 6) {
      std::uint8_t& b = m[Video::cgaOffset(y, column)];
      const std::uint8_t v = (color & 1) ? bits : 0;
      b = xorMode ? static_cast<std::uint8_t>(b ^ v) : v;
    } else if (video_.mode() == 4 || video_.mode() == 5) {
      // Each glyph bit becomes a two-bit pixel of the colour: high nibble to the first byte.
      std::uint16_t wide = 0;
      // The leftmost glyph bit lands in bits 15 and 14. With bits C0h and colour 2, wide becomes
      // 8000h | 2000h = A000h, so the first byte is A0h and the second 0.
      for (int i = 0; i < 8; ++i)
        if (bits & (0x80 >> i)) wide = static_cast<std::uint16_t>(wide | ((color & 3) << (14 - 2 * i)));
      for (int half = 0; half < 2; ++half) {
        std::uint8_t& b = m[Video::cgaOffset(y, column * 2 + half)];
        const auto v = static_cast<std::uint8_t>(half == 0 ? wide >> 8 : wide);
        b = xorMode ? static_cast<std::uint8_t>(b ^ v) : v;
      }
    } else {
      const auto off = static_cast<std::uint16_t>(y * Video::kBytesPerLine + column);
      // Each plane holds one bit of the colour: it gets the glyph row if its bit is set and zeros
      // if not. Under XOR those zeros leave the plane unchanged.
      for (int p = 0; p < 4; ++p) {
        const std::uint8_t v = ((color >> p) & 1) ? bits : 0;
        video_.setEgaPlane(p, off, xorMode ? static_cast<std::uint8_t>(video_.egaPlane(p, off) ^ v) : v);
      }
    }
  }
}

// The cursor is only read, so repeated calls overwrite the same cells. A count of zero or less
// writes nothing.
void VideoBios::writeCharAttr(std::uint8_t ch, std::uint8_t attr, int count) {
  int col = video_.cursorColumn(), row = video_.cursorRow();
  if (video_.mode() == 3) {
    // Text: the copies run on through the following cells, never past the screen's end.
    std::uint8_t* m = video_.vram();
    for (int pos = row * 80 + col; count > 0 && pos < 80 * Video::kRows; --count, ++pos) {
      m[pos * 2] = ch;
      m[pos * 2 + 1] = attr;
    }
    return;
  }
  // In graphics modes the copies stop at the right edge instead of running on to the next row.
  for (; count > 0 && col < video_.columns(); --count, ++col) drawGlyph(col, row, ch, attr);
}

void VideoBios::writeChar(std::uint8_t ch, std::uint8_t color, int count) {
  if (video_.mode() != 3) return writeCharAttr(ch, color, count);
  std::uint8_t* m = video_.vram();
  // Only the even bytes are written; the odd ones hold the attributes, which stay, and color goes
  // unused in text mode.
  for (int pos = video_.cursorRow() * 80 + video_.cursorColumn(); count > 0 && pos < 80 * Video::kRows; --count, ++pos)
    m[pos * 2] = ch;
}

std::uint16_t VideoBios::readCharAttr() const {
  if (video_.mode() == 3) {
    const std::uint8_t* m = video_.vram();
    // The remainder keeps the read inside the text page even when the cursor was set beyond it.
    const int pos = (video_.cursorRow() * 80 + video_.cursorColumn()) % (80 * Video::kRows);
    // Character in the low byte, attribute in the high one: 'A' with attribute 07h gives 0741h.
    return static_cast<std::uint16_t>(m[pos * 2] | (m[pos * 2 + 1] << 8));
  }
  const int c = video_.cellCharacter(video_.cursorColumn(), video_.cursorRow());
  // A negative result means no character was recognised and is returned as 0.
  return static_cast<std::uint16_t>(c < 0 ? 0 : c);
}

void VideoBios::teletype(std::uint8_t ch, std::uint8_t color) {
  int col = video_.cursorColumn(), row = video_.cursorRow();
  switch (ch) {
    case 0x07:
      speaker_.sound(Speaker::kBiosBeepHz);
      // The wait is a yield point and holds the caller for the whole beep; the cursor is not
      // touched.
      cpu_.wait(kBellNs);
      speaker_.nosound();
      return;
    case 0x08:
      // Backspace only moves the cursor: it erases nothing and stops at column 0 without going up
      // a row.
      if (col > 0) --col;
      break;
    case 0x0A: ++row; break;
    case 0x0D: col = 0; break;
    default:
      if (video_.mode() == 3) {
        writeChar(ch, 0);
      } else {
        drawGlyph(col, row, ch, color);
      }
      // The wrap happens at once: after a character in column 79 of an 80-column screen the cursor
      // is already at column 0 of the next row.
      if (++col >= video_.columns()) {
        col = 0;
        ++row;
      }
      break;
  }
  if (row >= Video::kRows) {
    // The new bottom line takes the attribute of the cell the cursor is in (text) or colour 0.
    std::uint8_t fill = 0;
    // Read before scrolling, while the bottom row still has its old attributes. After a wrap col
    // is 0, so the row's first cell supplies it; min() bounds a cursor column set past 79.
    if (video_.mode() == 3) fill = video_.vram()[((Video::kRows - 1) * 80 + std::min(col, 79)) * 2 + 1];
    scrollUp(1, 0, 0, Video::kRows - 1, video_.columns() - 1, fill);
    row = Video::kRows - 1;
  }
  setCursor(col, row);
}

// Copies one character row between two columns, both inclusive. Source and destination are
// different rows, and scroll() orders the calls so that no row is overwritten before it is read.
void VideoBios::copyCellRow(int fromRow, int toRow, int left, int right) {
  std::uint8_t* m = video_.vram();
  if (video_.mode() == 3) {
    for (int c = left; c <= right; ++c) {
      m[(toRow * 80 + c) * 2] = m[(fromRow * 80 + c) * 2];
      m[(toRow * 80 + c) * 2 + 1] = m[(fromRow * 80 + c) * 2 + 1];
    }
    return;
  }
  // Modes 4 and 5 use two bits a pixel, so a cell is two bytes wide: column 5 covers bytes 10 and
  // 11.
  const int cellBytes = (video_.mode() == 4 || video_.mode() == 5) ? 2 : 1;
  for (int r = 0; r < 8; ++r) {
    for (int b = left * cellBytes; b < (right + 1) * cellBytes; ++b) {
      if (video_.mode() == Video::kEgaMode) {
        const auto from = static_cast<std::uint16_t>((fromRow * 8 + r) * Video::kBytesPerLine + b);
        const auto to = static_cast<std::uint16_t>((toRow * 8 + r) * Video::kBytesPerLine + b);
        for (int p = 0; p < 4; ++p) video_.setEgaPlane(p, to, video_.egaPlane(p, from));
      } else {
        m[Video::cgaOffset(toRow * 8 + r, b)] = m[Video::cgaOffset(fromRow * 8 + r, b)];
      }
    }
  }
}

// Blanks one row of cells: spaces with the attribute in text mode, a solid colour in graphics
// modes.
void VideoBios::fillCellRow(int row, int left, int right, std::uint8_t attr) {
  std::uint8_t* m = video_.vram();
  if (video_.mode() == 3) {
    for (int c = left; c <= right; ++c) {
      m[(row * 80 + c) * 2] = 0x20;
      m[(row * 80 + c) * 2 + 1] = attr;
    }
    return;
  }
  const int cellBytes = (video_.mode() == 4 || video_.mode() == 5) ? 2 : 1;
  std::uint8_t v = 0;
  if (video_.mode() == 6) v = (attr & 1) ? 0xFF : 0x00;
  // Multiplying by 55h repeats the two-bit colour in all four pixels of the byte: colour 2 gives
  // AAh.
  if (video_.mode() == 4 || video_.mode() == 5) v = static_cast<std::uint8_t>((attr & 3) * 0x55);
  for (int r = 0; r < 8; ++r) {
    for (int b = left * cellBytes; b < (right + 1) * cellBytes; ++b) {
      if (video_.mode() == Video::kEgaMode) {
        const auto off = static_cast<std::uint16_t>((row * 8 + r) * Video::kBytesPerLine + b);
        for (int p = 0; p < 4; ++p) video_.setEgaPlane(p, off, ((attr >> p) & 1) ? 0xFF : 0x00);
      } else {
        m[Video::cgaOffset(row * 8 + r, b)] = v;
      }
    }
  }
}

void VideoBios::scroll(int lines, int top, int left, int bottom, int right, std::uint8_t attr, bool up) {
  // Corners are clamped to the screen; a window turned inside out does nothing.
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, Video::kRows - 1);
  right = std::min(right, video_.columns() - 1);
  if (top > bottom || left > right) return;
  const int height = bottom - top + 1;
  // Zero, or more lines than the window has, means the whole height; the copy loops then do
  // nothing and the fill clears the window.
  if (lines <= 0 || lines > height) lines = height;
  if (up) {
    // Rows are copied from the top down because each source lies below its destination. For rows 5
    // to 9 moved up by 2, rows 7, 8, 9 go to 5, 6, 7, and then 8 and 9 are filled.
    for (int r = top; r + lines <= bottom; ++r) copyCellRow(r + lines, r, left, right);
    for (int r = bottom - lines + 1; r <= bottom; ++r) fillCellRow(r, left, right, attr);
  } else {
    // The mirror case runs from the bottom up, for the same reason: 7, 6, 5 go to 9, 8, 7, and
    // then 5 and 6 are filled.
    for (int r = bottom; r - lines >= top; --r) copyCellRow(r - lines, r, left, right);
    for (int r = top; r < top + lines; ++r) fillCellRow(r, left, right, attr);
  }
}

void VideoBios::scrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t attr) {
  scroll(lines, top, left, bottom, right, attr, true);
}
void VideoBios::scrollDown(int lines, int top, int left, int bottom, int right, std::uint8_t attr) {
  scroll(lines, top, left, bottom, right, attr, false);
}

// int 10h: the services the programs call, with the PC BIOS's register conventions.
void VideoBios::interrupt(Regs& r) {
  // AH selects the service; an unknown number returns with the registers unchanged.
  switch (r.ah()) {
    case 0x00: setMode(r.al()); break;
    case 0x01: setCursorShape(r.ch(), r.cl()); break;
    case 0x02: setCursor(r.dl(), r.dh()); break;
    case 0x03:
      r.dx = static_cast<std::uint16_t>((video_.cursorRow() << 8) | video_.cursorColumn());
      r.cx = static_cast<std::uint16_t>((video_.cursorStart() << 8) | video_.cursorEnd());
      break;
    case 0x05: break;  // one display page only
    // CH, CL hold the top left corner and DH, DL the bottom right, row before column, with the
    // fill attribute in BH.
    case 0x06: scrollUp(r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh()); break;
    case 0x07: scrollDown(r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh()); break;
    case 0x08: r.ax = readCharAttr(); break;
    case 0x09: writeCharAttr(r.al(), r.bl(), r.cx); break;
    case 0x0A: writeChar(r.al(), r.bl(), r.cx); break;
    case 0x0B:
      if (r.bh() == 0) {
        // BH = 0 replaces the low five bits and keeps the palette bit; another BH replaces just
        // that bit, bit 5, from bit 0 of BL.
        video_.setColorSelect(static_cast<std::uint8_t>((video_.colorSelect() & 0x20) | (r.bl() & 0x1F)));
      } else {
        video_.setColorSelect(static_cast<std::uint8_t>((video_.colorSelect() & 0x1F) | ((r.bl() & 1) << 5)));
      }
      break;
    case 0x0C: {
      int c = r.al();
      // Bit 7 asks for XOR with the pixel already there.
      if (c & 0x80) c = video_.pixel(r.cx, r.dx) ^ c;
      video_.setPixel(r.cx, r.dx, c);
      break;
    }
    case 0x0D: r.setAl(static_cast<std::uint8_t>(video_.pixel(r.cx, r.dx))); break;
    case 0x0E: teletype(r.al(), r.bl()); break;
    case 0x0F:
      r.ax = static_cast<std::uint16_t>((video_.columns() << 8) | video_.mode());
      // Clears BH, the active page, and leaves the caller's BL alone.
      r.bx = static_cast<std::uint16_t>(r.bx & 0x00FF);
      break;
    case 0x10:
      if (video_.adapter() == Adapter::Ega && r.al() == 0x00) video_.setEgaPalette(r.bl(), r.bh());
      if (r.al() == 0x03) video_.setBlinkEnabled(r.bl() != 0);
      break;
    default: break;
  }
}

}  // namespace pc
