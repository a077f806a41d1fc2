// Drawing of the figure grid: note symbols, bar line, the edit marker, the figure number and
// the two indicators.
#include <array>
#include <string>

#include "drumkit/drumkit.h"

namespace drumkit {

namespace {

// Built on the first call and kept; the array order must follow the enumerators of Symbol, which
// index it.
const Image& symbolImage(Symbol s) {
  static const std::array<Image, 4> images{
      makeImage(5, 5, symbolPixels(Symbol::Disc)), makeImage(5, 5, symbolPixels(Symbol::Cross)),
      makeImage(5, 5, symbolPixels(Symbol::Slash)), makeImage(5, 5, symbolPixels(Symbol::Tick))};
  return images[static_cast<std::size_t>(s)];
}

// The indicator: a 5x5 disc of colour 2.
const Image& indicatorImage() {
  static const Image image = [] {
    SymbolPixels pixels = symbolPixels(Symbol::Disc);
    // Colour 2 is also what setIndicator looks for at the centre to tell that the disc is lit.
    for (auto& p : pixels) p = p ? 2 : 0;
    return makeImage(5, 5, pixels);
  }();
  return image;
}

}  // namespace

// The header holds width - 1 and height - 1, low byte first, and rows are padded to whole bytes:
// 5x5 takes 4 + 5 * 2 = 14 bytes.
Image makeImage(int w, int h, std::span<const std::uint8_t> pixels) {
  const int rowBytes = (w + 3) / 4;
  Image image(4 + static_cast<std::size_t>(rowBytes * h), 0);
  image[0] = static_cast<std::uint8_t>(w - 1);
  image[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  image[2] = static_cast<std::uint8_t>(h - 1);
  image[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t p = pixels[static_cast<std::size_t>(y * w + x)] & 3;
      // The leftmost pixel takes the top two bits: x = 4 starts byte 1 with shift 6.
      image[static_cast<std::size_t>(4 + y * rowBytes + x / 4)] |= static_cast<std::uint8_t>(p << (6 - 2 * (x % 4)));
    }
  return image;
}

int stepX(int k) { return 10 + 6 * (k - 1); }

// XOR would draw the disc if it were already off, so the centre pixel is tested first.
void setIndicator(Drumkit& d, Point centre, bool on) {
  if (on)
    d.graph.putImage(centre.x - 2, centre.y - 2, indicatorImage(), pc::graph::CopyPut);
  else if (d.graph.getPixel(centre.x, centre.y) == 2)
    d.graph.putImage(centre.x - 2, centre.y - 2, indicatorImage(), pc::graph::XORPut);
}

// Swaps colours 0 and 2 on every second row, so a second call at the same marker undoes the first;
// toggle before changing d.marker and again after.
void toggleMarker(Drumkit& d) {
  const int x = stepX(d.marker);
  for (int y = 3; y <= 39; y += 2) {
    const int p = d.graph.getPixel(x, y);
    if (p == 0)
      d.graph.putPixel(x, y, 2);
    else if (p == 2)
      d.graph.putPixel(x, y, 0);
  }
}

void clearStepColumn(Drumkit& d) { d.graph.putImage(stepX(d.marker) - 2, 0, d.emptyColumnImage, pc::graph::AndPut); }

// A rest has no voice and draws nothing; OR keeps the pixels already there.
void drawNoteSymbol(Drumkit& d, char stepChar, int x) {
  if (const DrumVoice* v = voiceOfLetter(stepChar))
    d.graph.putImage(x - 2, v->symbolRow, symbolImage(v->symbol), pc::graph::OrPut);
}

// Fills only background pixels, so a note on the last step stays visible.
void drawBarLine(Drumkit& d, int x) {
  for (int y = 9; y <= 33; ++y)
    if (d.graph.getPixel(x, y) == 0) d.graph.putPixel(x, y, 1);
}

// The AND with images captured before the marker was drawn also wipes the marker, so callers
// toggle it again afterwards.
void drawFigure(Drumkit& d) {
  d.graph.setViewPort(0, 0, 319, 199, true);
  d.graph.putImage(0, 0, d.cleanGridImage, pc::graph::AndPut);
  d.graph.putImage(8, 50, d.cleanBlockStripImage, pc::graph::AndPut);
  const Figure& figure = d.figures[static_cast<std::size_t>(d.currentFigure)];
  for (int k = 1; k <= kStepCount; ++k) {
    drawNoteSymbol(d, figure.step(k), stepX(k));
    if (k == figure.barEnd) drawBarLine(d, stepX(k));
  }
  if (d.block.defined && d.block.figure == d.currentFigure) {
    d.graph.setColor(3);
    d.graph.line(stepX(d.block.start), 51, stepX(d.block.end), 51);
  }
}

// The viewport stays on this small box, making later coordinates relative to it until it is set
// again.
void drawFigureNumber(Drumkit& d) {
  d.graph.setViewPort(237, 29, 252, 38, true);
  d.graph.clearViewPort();
  d.graph.setColor(1);
  d.graph.outTextXY(4, 1, std::to_string(d.currentFigure));
}

}  // namespace drumkit
