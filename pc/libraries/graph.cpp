#include "pc/libraries/graph.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "pc/display/font.h"
#include "pc/pc.h"

namespace pc {

using namespace graph;

namespace {

constexpr std::array<FillPattern, 12> kFillPatterns = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // EmptyFill
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // SolidFill
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // LineFill
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlashFill
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // SlashFill
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BkSlashFill
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LtBkSlashFill
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // HatchFill
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatchFill
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // InterleaveFill
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDotFill
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDotFill
}};

// Line style masks, drawn from bit 15 on.
constexpr std::uint16_t kLinePatterns[4] = {0xFFFF, 0xCCCC, 0xF878, 0xF8F8};

// CGA colour register values of the four 320x200 palettes: C0 light green/red/yellow, C1 light
// cyan/magenta/white, C2 green/red/brown, C3 cyan/magenta/light grey (bit 5 palette, bit 4
// intensity).
constexpr std::uint8_t kCgaPaletteSelect[4] = {0x10, 0x30, 0x00, 0x20};

int applyOp(int dst, int src, int op, int mask) {
  switch (op) {
    case XORPut: return (dst ^ src) & mask;
    case OrPut: return (dst | src) & mask;
    case AndPut: return (dst & src) & mask;
    case NotPut: return ~src & mask;
    default: return src & mask;
  }
}

}  // namespace

Graph::Graph(Pc& pc) : pc_(pc) {}

void Graph::detectGraph(int& driver, int& mode) const {
  // 640x200 is the highest resolution of both adapters as this machine has them.
  if (pc_.video.adapter() == Adapter::Ega) {
    driver = EGA;
    mode = EGALo;
  } else {
    driver = CGA;
    mode = CGAHi;
  }
}

void Graph::initGraph(int& driver, int& mode) {
  if (driver == Detect) detectGraph(driver, mode);
  if (driver == EGA && pc_.video.adapter() != Adapter::Ega) {
    result_ = grNotDetected;
    return;
  }
  if ((driver == CGA && (mode < CGAC0 || mode > CGAHi)) || (driver == EGA && mode != EGALo) ||
      (driver != CGA && driver != EGA)) {
    result_ = grInvalidMode;
    return;
  }
  driver_ = driver;
  setGraphMode(mode);
}

void Graph::restoreCrtMode() { pc_.videoBios.setMode(3); }

void Graph::setGraphMode(int mode) {
  if ((driver_ == CGA && (mode < CGAC0 || mode > CGAHi)) || (driver_ == EGA && mode != EGALo)) {
    result_ = grInvalidMode;
    return;
  }
  mode_ = mode;
  if (driver_ == EGA) {
    pc_.videoBios.setMode(Video::kEgaMode);
  } else if (mode == CGAHi) {
    pc_.videoBios.setMode(6);
  } else {
    pc_.videoBios.setMode(4);
    pc_.video.setColorSelect(kCgaPaletteSelect[mode]);
  }
  active_ = true;
  result_ = grOk;
  resetState();
}

void Graph::resetState() {
  view_ = {0, 0, getMaxX(), getMaxY(), true};
  cpX_ = cpY_ = 0;
  color_ = getMaxColor();
  bkColor_ = 0;
  writeMode_ = CopyPut;
  lineStyle_ = SolidLn;
  linePattern_ = 0xFFFF;
  thickness_ = NormWidth;
  fillStyle_ = SolidFill;
  fillColor_ = getMaxColor();
}

int Graph::graphResult() { return std::exchange(result_, grOk); }

void Graph::closeGraph() {
  pc_.videoBios.setMode(3);
  active_ = false;
}

int Graph::getMaxX() const { return (driver_ == CGA && mode_ != CGAHi) ? 319 : 639; }
int Graph::getMaxY() const { return 199; }
int Graph::getMaxColor() const {
  if (driver_ == EGA) return 15;
  return mode_ == CGAHi ? 1 : 3;
}

bool Graph::visible(int x, int y) const {
  if (x < 0 || y < 0 || x > getMaxX() || y > getMaxY()) return false;
  return !view_.clip || (x >= view_.x1 && x <= view_.x2 && y >= view_.y1 && y <= view_.y2);
}

void Graph::plot(int x, int y, int color, int op) {
  if (!visible(x, y)) return;
  Video& v = pc_.video;
  v.setPixel(x, y, applyOp(v.pixel(x, y), color, op, getMaxColor()));
}

void Graph::clearDevice() {
  if (pc_.video.mode() == Video::kEgaMode) {
    for (int p = 0; p < 4; ++p)
      for (std::uint16_t off = 0; off < Video::kEgaPlaneBytes; ++off) pc_.video.setEgaPlane(p, off, 0);
  } else {
    // Colour 0 is all-zero bits in every CGA mode: clear the whole 16 KiB, gaps included.
    std::uint8_t* vram = pc_.mem.data() + (static_cast<std::uint32_t>(Video::kSegment) << 4);
    std::fill(vram, vram + Video::kMemoryBytes, std::uint8_t{0});
  }
  cpX_ = cpY_ = 0;
}

void Graph::clearViewPort() {
  for (int y = view_.y1; y <= view_.y2; ++y)
    for (int x = view_.x1; x <= view_.x2; ++x) pc_.video.setPixel(x, y, 0);
  cpX_ = cpY_ = 0;
}

void Graph::setViewPort(int x1, int y1, int x2, int y2, bool clip) {
  if (x1 < 0 || y1 < 0 || x2 > getMaxX() || y2 > getMaxY() || x1 > x2 || y1 > y2) {
    result_ = grError;
    return;
  }
  view_ = {x1, y1, x2, y2, clip};
  cpX_ = cpY_ = 0;
}

void Graph::putPixel(int x, int y, int color) { plot(x + view_.x1, y + view_.y1, color, CopyPut); }

int Graph::getPixel(int x, int y) const { return pc_.video.pixel(x + view_.x1, y + view_.y1); }

void Graph::moveTo(int x, int y) {
  cpX_ = x;
  cpY_ = y;
}

std::uint16_t Graph::stylePattern() const {
  return lineStyle_ == UserBitLn ? linePattern_ : kLinePatterns[std::clamp(lineStyle_, 0, 3)];
}

void Graph::drawLine(int x1, int y1, int x2, int y2, std::uint16_t& pattern, bool skipFirst) {
  // Bresenham from (x1, y1) to (x2, y2), both ends included; the style mask steps one bit a
  // pixel, and a thick line is three pixels across its minor axis.
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool mostlyX = dx >= dy;
  int err = (mostlyX ? dx : dy) / 2;
  int x = x1, y = y1;
  const int steps = mostlyX ? dx : dy;
  for (int i = 0; i <= steps; ++i) {
    if (!(skipFirst && i == 0)) {
      if (pattern & 0x8000) {
        if (thickness_ == ThickWidth) {
          for (int k = -1; k <= 1; ++k) plot(mostlyX ? x : x + k, mostlyX ? y + k : y, color_, writeMode_);
        } else {
          plot(x, y, color_, writeMode_);
        }
      }
      pattern = static_cast<std::uint16_t>((pattern << 1) | (pattern >> 15));
    }
    if (mostlyX) {
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    } else {
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
}

void Graph::line(int x1, int y1, int x2, int y2) {
  std::uint16_t pattern = stylePattern();
  drawLine(x1 + view_.x1, y1 + view_.y1, x2 + view_.x1, y2 + view_.y1, pattern, false);
}

void Graph::lineTo(int x, int y) {
  line(cpX_, cpY_, x, y);
  moveTo(x, y);
}

void Graph::rectangle(int x1, int y1, int x2, int y2) {
  // Each pixel of the outline is drawn once, so an XOR rectangle drawn twice leaves nothing,
  // corners included.
  const int ax = std::min(x1, x2) + view_.x1, bx = std::max(x1, x2) + view_.x1;
  const int ay = std::min(y1, y2) + view_.y1, by = std::max(y1, y2) + view_.y1;
  std::uint16_t pattern = stylePattern();
  drawLine(ax, ay, bx, ay, pattern, false);
  if (by == ay) return;
  drawLine(bx, ay, bx, by, pattern, true);
  if (bx == ax) return;
  drawLine(bx, by, ax, by, pattern, true);
  if (by - ay > 1) {
    std::uint16_t last = pattern;
    for (int y = by - 1; y > ay; --y) {
      if (last & 0x8000) {
        if (thickness_ == ThickWidth) {
          for (int k = -1; k <= 1; ++k) plot(ax + k, y, color_, writeMode_);
        } else {
          plot(ax, y, color_, writeMode_);
        }
      }
      last = static_cast<std::uint16_t>((last << 1) | (last >> 15));
    }
  }
}

std::uint8_t Graph::fillRow(int y) const {
  const FillPattern& p =
      fillStyle_ == UserFill ? userFill_ : kFillPatterns[static_cast<std::size_t>(std::clamp(fillStyle_, 0, 11))];
  return p[static_cast<std::size_t>(y & 7)];
}

void Graph::bar(int x1, int y1, int x2, int y2) {
  // The pattern is fixed to the screen (row y & 7, bit x & 7), so neighbouring bars join up;
  // clear pattern bits get colour 0.
  const int ax = std::min(x1, x2) + view_.x1, bx = std::max(x1, x2) + view_.x1;
  const int ay = std::min(y1, y2) + view_.y1, by = std::max(y1, y2) + view_.y1;
  for (int y = ay; y <= by; ++y) {
    const std::uint8_t row = fillRow(y);
    for (int x = ax; x <= bx; ++x) plot(x, y, (row & (0x80 >> (x & 7))) ? fillColor_ : 0, CopyPut);
  }
}

void Graph::setFillStyle(int pattern, int color) {
  if (pattern < EmptyFill || pattern > UserFill) {
    result_ = grError;
    return;
  }
  fillStyle_ = pattern;
  fillColor_ = color & getMaxColor();
}

void Graph::setFillPattern(const FillPattern& pattern, int color) {
  userFill_ = pattern;
  fillStyle_ = UserFill;
  fillColor_ = color & getMaxColor();
}

void Graph::setWriteMode(int mode) { writeMode_ = (mode == XORPut) ? XORPut : CopyPut; }

void Graph::setLineStyle(int style, std::uint16_t pattern, int thickness) {
  if (style < SolidLn || style > UserBitLn) {
    result_ = grError;
    return;
  }
  lineStyle_ = style;
  linePattern_ = pattern;
  thickness_ = thickness == ThickWidth ? ThickWidth : NormWidth;
}

void Graph::setColor(int color) { color_ = color & getMaxColor(); }

void Graph::setBkColor(int color) {
  bkColor_ = color & 15;
  if (driver_ == EGA) {
    pc_.video.setEgaPalette(0, static_cast<std::uint8_t>(bkColor_));
  } else if (mode_ != CGAHi) {
    // Colour 0 of the 320x200 modes is the background colour of the CGA colour register.
    pc_.video.setColorSelect(static_cast<std::uint8_t>((pc_.video.colorSelect() & 0x30) | bkColor_));
  }
  // 640x200 two colours: the CGA shows colour 0 black whatever the register holds; the value is
  // only remembered.
}

// --- images --------------------------------------------------------------------------------

int Graph::rowBytes(int width) const {
  if (driver_ == EGA) return 4 * ((width + 7) / 8);
  if (mode_ == CGAHi) return (width + 7) / 8;
  return (width + 3) / 4;
}

std::uint32_t Graph::imageSize(int x1, int y1, int x2, int y2) const {
  const int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  return 4u + static_cast<std::uint32_t>(h) * static_cast<std::uint32_t>(rowBytes(w));
}

template <class Store>
void Graph::get(int x1, int y1, int x2, int y2, const Store& store) const {
  const int ax = std::min(x1, x2) + view_.x1, ay = std::min(y1, y2) + view_.y1;
  const int w = std::abs(x2 - x1) + 1, h = std::abs(y2 - y1) + 1;
  store(0, static_cast<std::uint8_t>(w - 1));
  store(1, static_cast<std::uint8_t>((w - 1) >> 8));
  store(2, static_cast<std::uint8_t>(h - 1));
  store(3, static_cast<std::uint8_t>((h - 1) >> 8));
  const int rb = rowBytes(w);
  const int planeBytes = (w + 7) / 8;
  for (int r = 0; r < h; ++r) {
    const std::uint32_t base = 4u + static_cast<std::uint32_t>(r) * static_cast<std::uint32_t>(rb);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rb), 0);
    for (int i = 0; i < w; ++i) {
      const int c = pc_.video.pixel(ax + i, ay + r);
      if (driver_ == EGA) {
        for (int p = 0; p < 4; ++p)
          if ((c >> p) & 1)
            row[static_cast<std::size_t>(p * planeBytes + i / 8)] |= static_cast<std::uint8_t>(0x80 >> (i & 7));
      } else if (mode_ == CGAHi) {
        if (c & 1) row[static_cast<std::size_t>(i / 8)] |= static_cast<std::uint8_t>(0x80 >> (i & 7));
      } else {
        row[static_cast<std::size_t>(i / 4)] |= static_cast<std::uint8_t>((c & 3) << (6 - 2 * (i & 3)));
      }
    }
    for (int b = 0; b < rb; ++b) store(base + static_cast<std::uint32_t>(b), row[static_cast<std::size_t>(b)]);
  }
}

template <class Load>
void Graph::put(int x, int y, const Load& load, std::uint32_t available, int op) {
  if (available < 4) return;
  const int w = (load(0) | (load(1) << 8)) + 1, h = (load(2) | (load(3) << 8)) + 1;
  const int rb = rowBytes(w);
  const int planeBytes = (w + 7) / 8;
  const int ax = x + view_.x1, ay = y + view_.y1;
  for (int r = 0; r < h; ++r) {
    const std::uint32_t base = 4u + static_cast<std::uint32_t>(r) * static_cast<std::uint32_t>(rb);
    if (base + static_cast<std::uint32_t>(rb) > available) return;  // a short image draws the rows it holds
    for (int i = 0; i < w; ++i) {
      int c = 0;
      if (driver_ == EGA) {
        for (int p = 0; p < 4; ++p)
          c |= ((load(base + static_cast<std::uint32_t>(p * planeBytes + i / 8)) >> (7 - (i & 7))) & 1) << p;
      } else if (mode_ == CGAHi) {
        c = (load(base + static_cast<std::uint32_t>(i / 8)) >> (7 - (i & 7))) & 1;
      } else {
        c = (load(base + static_cast<std::uint32_t>(i / 4)) >> (6 - 2 * (i & 3))) & 3;
      }
      plot(ax + i, ay + r, c, op);
    }
  }
}

void Graph::getImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image) const {
  get(x1, y1, x2, y2, [&](std::uint32_t i, std::uint8_t v) {
    if (i < image.size()) image[i] = v;  // never beyond the caller's buffer
  });
}

void Graph::putImage(int x, int y, std::span<const std::uint8_t> image, int op) {
  put(
      x, y, [&](std::uint32_t i) -> int { return i < image.size() ? image[i] : 0; },
      static_cast<std::uint32_t>(image.size()), op);
}

void Graph::getImage(int x1, int y1, int x2, int y2, FarPtr image) const {
  SegmentView view(pc_.mem, image.seg);
  get(x1, y1, x2, y2,
      [&](std::uint32_t i, std::uint8_t v) { view.setU8(static_cast<std::uint16_t>(image.off + i), v); });
}

void Graph::putImage(int x, int y, FarPtr image, int op) {
  SegmentView view(pc_.mem, image.seg);
  put(
      x, y, [&](std::uint32_t i) -> int { return view.u8(static_cast<std::uint16_t>(image.off + i)); }, 0x10000u, op);
}

// --- text ----------------------------------------------------------------------------------

void Graph::outTextXY(int x, int y, std::string_view text) {
  const int op = writeMode_ == XORPut ? XORPut : CopyPut;
  int cx = x + view_.x1;
  const int cy = y + view_.y1;
  for (char ch : text) {
    const Glyph8& g = kFont8x8[static_cast<std::uint8_t>(ch)];
    for (int r = 0; r < 8; ++r)
      for (int i = 0; i < 8; ++i)
        if (g[static_cast<std::size_t>(r)] & (0x80 >> i)) plot(cx + i, cy + r, color_, op);
    cx += 8;
  }
}

void Graph::writeAt(int column, int row, std::string_view text, int color) {
  const int columns = pc_.video.columns();
  VideoBios& bios = pc_.videoBios;
  int col = column - 1;
  for (char ch : text) {
    if (col >= columns) break;
    bios.setCursor(col, row - 1);
    bios.writeCharAttr(static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(color), 1);
    ++col;
  }
  bios.setCursor(std::min(col, columns - 1), row - 1);
}

}  // namespace pc
