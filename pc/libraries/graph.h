// The 2-D graphics library the programs draw with: adapter detection, the CGA 640x200
// two-colour and 320x200 four-colour modes and the EGA 640x200 16-colour mode, pixels,
// Bresenham lines, rectangles, filled bars with fill patterns, a clipping viewport, copy and
// XOR write modes, line styles, get/put image with its size header, colours, and text.
//
// Coordinates are those of the classic DOS graphics libraries: x to the right, y downwards,
// (0, 0) at the top left of the current viewport; every drawing call is relative to the
// viewport and, when the viewport clips, never touches a pixel outside it.
//
// A program makes one Graph per run; it holds the library state (mode, colours, current
// position, viewport, styles).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "pc/types.h"

namespace pc {

class Pc;

namespace graph {

// Graphics drivers (the `driver` argument of detect/init).
inline constexpr int Detect = 0;
inline constexpr int CGA = 1;
inline constexpr int EGA = 3;

// Modes of the CGA driver: 320x200 four colours with palettes C0..C3, and 640x200 two colours.
inline constexpr int CGAC0 = 0;
inline constexpr int CGAC1 = 1;
inline constexpr int CGAC2 = 2;
inline constexpr int CGAC3 = 3;
inline constexpr int CGAHi = 4;
// Mode of the EGA driver: 640x200 16 colours.
inline constexpr int EGALo = 0;

// graphResult() codes.
inline constexpr int grOk = 0;
inline constexpr int grNoInitGraph = -1;
inline constexpr int grNotDetected = -2;
inline constexpr int grInvalidMode = -10;
inline constexpr int grError = -11;

// Write modes (setWriteMode: lines, rectangles, pixels drawn by lines) and put-image operations.
inline constexpr int CopyPut = 0;
inline constexpr int XORPut = 1;
inline constexpr int OrPut = 2;
inline constexpr int AndPut = 3;
inline constexpr int NotPut = 4;

// Line styles and thicknesses.
inline constexpr int SolidLn = 0;
inline constexpr int DottedLn = 1;
inline constexpr int CenterLn = 2;
inline constexpr int DashedLn = 3;
inline constexpr int UserBitLn = 4;
inline constexpr int NormWidth = 1;
inline constexpr int ThickWidth = 3;

// Fill styles (setFillStyle); UserFill is the pattern given to setFillPattern.
inline constexpr int EmptyFill = 0;
inline constexpr int SolidFill = 1;
inline constexpr int LineFill = 2;
inline constexpr int LtSlashFill = 3;
inline constexpr int SlashFill = 4;
inline constexpr int BkSlashFill = 5;
inline constexpr int LtBkSlashFill = 6;
inline constexpr int HatchFill = 7;
inline constexpr int XHatchFill = 8;
inline constexpr int InterleaveFill = 9;
inline constexpr int WideDotFill = 10;
inline constexpr int CloseDotFill = 11;
inline constexpr int UserFill = 12;

// An 8x8 fill pattern: one byte per row, leftmost pixel in bit 7.
using FillPattern = std::array<std::uint8_t, 8>;

struct ViewPort {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool clip = true;
};

}  // namespace graph

class Graph {
 public:
  explicit Graph(Pc& pc);

  // Finds the adapter: driver CGA with mode CGAHi, or EGA with EGALo when the machine has one.
  void detectGraph(int& driver, int& mode) const;
  // Switches to graphics. driver Detect picks the best mode of the adapter found (then driver
  // and mode say what was chosen). A driver or mode the adapter cannot show leaves the screen as
  // it was and sets graphResult() to an error. On success everything is reset: full-screen
  // clipping viewport, colour = max colour, background 0, solid lines, solid fill in max colour,
  // copy mode, position (0, 0), the screen cleared.
  void initGraph(int& driver, int& mode);
  // The result of the last init (grOk or an error code); reading it resets it to grOk.
  int graphResult();
  // Back to the 80x25 colour text mode (BIOS mode 3).
  void closeGraph();
  // Back to the text mode the programs start in (80x25 colour, the only text mode here); the
  // library stays set up, so setGraphMode can return to graphics.
  void restoreCrtMode();
  // Switches mode within the current driver (e.g. CGAHi to CGAC0) and resets as initGraph does.
  void setGraphMode(int mode);
  int getGraphMode() const { return mode_; }
  int getDriver() const { return driver_; }
  bool active() const { return active_; }

  int getMaxX() const;      // 639 or 319
  int getMaxY() const;      // 199
  int getMaxColor() const;  // 1, 3 or 15

  // Clears the whole screen to colour 0 and moves the position to (0, 0); the viewport stays.
  void clearDevice();
  // Clears the viewport to the background colour and moves the position to (0, 0).
  void clearViewPort();

  // Screen corners of the viewport; corners off the screen or out of order are refused
  // (graphResult grError) and the viewport stays. The position moves to (0, 0).
  void setViewPort(int x1, int y1, int x2, int y2, bool clip);
  graph::ViewPort getViewSettings() const { return view_; }

  // Pixels: the colour is taken modulo the mode's colour count. putPixel always copies.
  void putPixel(int x, int y, int color);
  int getPixel(int x, int y) const;

  // Current position and lines (in the current colour, write mode and line style).
  void moveTo(int x, int y);
  void line(int x1, int y1, int x2, int y2);
  void lineTo(int x, int y);
  void rectangle(int x1, int y1, int x2, int y2);

  // Filled bar in the fill style and fill colour (no outline; always copies).
  void bar(int x1, int y1, int x2, int y2);
  void setFillStyle(int pattern, int color);
  void setFillPattern(const graph::FillPattern& pattern, int color);

  void setWriteMode(int mode);  // CopyPut or XORPut
  // style: SolidLn..UserBitLn; `pattern` is the 16-bit mask used by UserBitLn; thickness
  // NormWidth or ThickWidth.
  void setLineStyle(int style, std::uint16_t pattern, int thickness);

  // Colours: the drawing colour (masked to the mode's colours, as the hardware takes the low
  // bits), the background (palette entry 0: the CGA colour register's background in 320x200,
  // EGA palette entry 0; in CGAHi the background is always black and the value is only
  // remembered), and palette entries (CGA: entry 0 only; EGA: any entry to one of the 16).
  void setColor(int color);
  int getColor() const { return color_; }
  void setBkColor(int color);
  int getBkColor() const { return bkColor_; }

  // Images: a 4-byte header (width-1, height-1, little-endian words) then each row's pixels
  // packed as the mode keeps them in video memory (leftmost pixel in the high bits; EGA rows
  // hold the four planes one after another). imageSize is the exact byte count.
  std::uint32_t imageSize(int x1, int y1, int x2, int y2) const;
  void getImage(int x1, int y1, int x2, int y2, std::span<std::uint8_t> image) const;
  // Puts an image with its top left at (x, y) using op CopyPut, XORPut, OrPut, AndPut or NotPut;
  // pixels outside the clipping viewport are left alone.
  void putImage(int x, int y, std::span<const std::uint8_t> image, int op);
  // The same for an image kept in DOS memory at `image` (offsets wrap within its segment).
  void getImage(int x1, int y1, int x2, int y2, FarPtr image) const;
  void putImage(int x, int y, FarPtr image, int op);

  // Text in the 8x8 BIOS font (CP866 bytes) with its top left at pixel (x, y) of the viewport,
  // set pixels in the current colour (XOR in XORPut mode), the rest left alone; clipped.
  void outTextXY(int x, int y, std::string_view text);
  // Text at cell (column, row) of the 80x25 (or 40x25) grid, from (1, 1), through the video
  // BIOS: cells are replaced, set pixels in `color`, XOR onto the screen when bit 7 of `color`
  // is set. Leaves the BIOS cursor after the text.
  void writeAt(int column, int row, std::string_view text, int color);

 private:
  // Screen coordinates: a pixel through the write operation, only where the viewport allows.
  void plot(int x, int y, int color, int op);
  bool visible(int x, int y) const;
  // One line in screen coordinates in the line style, colour and write mode; `pattern` keeps
  // the style's bit position across the sides of a rectangle.
  void drawLine(int x1, int y1, int x2, int y2, std::uint16_t& pattern, bool skipFirst);
  std::uint16_t stylePattern() const;
  int rowBytes(int width) const;
  std::uint8_t fillRow(int y) const;
  void resetState();
  // Image transfer through byte accessors, for spans and DOS memory alike.
  template <class Store>
  void get(int x1, int y1, int x2, int y2, const Store& store) const;
  template <class Load>
  void put(int x, int y, const Load& load, std::uint32_t available, int op);

  Pc& pc_;
  bool active_ = false;
  int driver_ = graph::CGA;
  int mode_ = graph::CGAHi;
  int result_ = graph::grOk;
  graph::ViewPort view_{0, 0, 639, 199, true};
  int cpX_ = 0, cpY_ = 0;
  int color_ = 1;
  int bkColor_ = 0;
  int writeMode_ = graph::CopyPut;
  int lineStyle_ = graph::SolidLn;
  std::uint16_t linePattern_ = 0xFFFF;
  int thickness_ = graph::NormWidth;
  int fillStyle_ = graph::SolidFill;
  int fillColor_ = 1;
  graph::FillPattern userFill_{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
};

}  // namespace pc
