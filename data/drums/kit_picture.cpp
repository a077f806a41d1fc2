#include "data/drums/kit_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drumkit/voices.h"
#include "pc/cp866.h"
#include "pc/display/font.h"

namespace drums {

using namespace pc;  // the _cp866 literal

namespace {

constexpr int kBlack = 0, kGreen = 1, kRed = 2, kYellow = 3;
constexpr int kFloorY = 176;

bool insideEllipse(int x, int y, int cx, int cy, double rx, double ry) {
  const double dx = (x - cx) / (rx + 0.5), dy = (y - cy) / (ry + 0.5);
  return dx * dx + dy * dy <= 1.0;
}

// A drum seen from the front and a little above: shell, hoops and lugs, then the head.
void drum(Canvas& c, int cx, int top, int rx, int height) {
  const int ry = std::max(2, rx / 5);
  c.fillRect(cx - rx, top, cx + rx, top + height, kRed);
  c.fillEllipse(cx, top + height, rx, ry, kRed);
  c.line(cx - rx, top + height, cx + rx, top + height, kGreen);                                          // bottom hoop
  for (int x = cx - rx + 3; x <= cx + rx - 3; x += 5) c.line(x, top + 2, x, top + height - 2, kYellow);  // lugs
  c.fillEllipse(cx, top, rx, ry, kYellow);
  c.ellipse(cx, top, rx, ry, kGreen);
}

// A stand: a rod from (x, y) to the floor and a tripod.
void stand(Canvas& c, int x, int y) {
  c.line(x, y, x, kFloorY - 6, kGreen);
  c.line(x, kFloorY - 6, x - 9, kFloorY, kGreen);
  c.line(x, kFloorY - 6, x + 9, kFloorY, kGreen);
}

void cymbal(Canvas& c, int cx, int cy, int rx) {
  c.fillEllipse(cx, cy, rx, 2, kYellow);
  c.ellipse(cx, cy, rx, 2, kRed);
  c.fillEllipse(cx, cy - 2, 3, 1, kYellow);
}

void bongo(Canvas& c, int cx, int top, int rx, int height) {
  for (int y = top; y <= top + height; ++y) {
    const int half = rx - (y - top) * 3 / height;  // the shell narrows to the bottom
    c.line(cx - half, y, cx + half, y, kRed);
  }
  c.line(cx - rx + 2, top + height / 2, cx + rx - 2, top + height / 2, kYellow);  // the band
  c.fillEllipse(cx, top, rx, 2, kYellow);
  c.ellipse(cx, top, rx, 2, kGreen);
}

void hand(Canvas& c, int cx, int cy, int lean) {
  c.fillEllipse(cx, cy, 4, 6, kYellow);
  for (int f = -3; f <= 3; f += 2) c.line(cx + f, cy - 6, cx + f + lean, cy - 10, kYellow);  // fingers
  c.line(cx - lean * 2, cy + 6, cx - lean * 3, cy + 9, kYellow);                             // wrist
}

void figureGrid(Canvas& c) {
  c.rect(0, 0, 206, 40, kGreen);
  // Dots between the steps on the line of each note row, and a dotted line before every beat:
  // nothing lies on a step's own columns, so an empty step column looks like any other.
  std::array<bool, 41> row{};
  for (const auto& v : drumkit::kDrumVoices) row[static_cast<std::size_t>(v.symbolRow + 2)] = true;
  for (int k = 1; k < drumkit::kStepCount; ++k) {
    const int x = drumkit::kStepCount > 0 ? 10 + 6 * (k - 1) + 3 : 0;
    for (int y = 1; y < 40; ++y)
      if (row[static_cast<std::size_t>(y)]) c.pixel(x, y, kGreen);
    if (k % 4 == 0)
      for (int y = 2; y < 40; y += 2) c.pixel(x, y, kGreen);
  }
  // Step numbers under the grid.
  for (int k : {1, 5, 9, 13, 17, 21, 25, 29}) {
    const std::string label = std::to_string(k);
    const int x = 10 + 6 * (k - 1) - static_cast<int>(label.size()) * 4 + 1;
    c.text(x, 42, label, kGreen);
  }
}

void indicator(Canvas& c, int cx, int cy, std::string_view caption, int captionX) {
  c.ellipse(cx, cy, 5, 4, kGreen);
  const auto& disc = drumkit::symbolPixels(drumkit::Symbol::Disc);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      if (disc[static_cast<std::size_t>(y * 5 + x)]) c.pixel(cx - 2 + x, cy - 2 + y, kRed);
  c.text(captionX, cy - 15, caption, kGreen);
}

// The bass drum's head fills the pedal's place with colour 3, which is what the pedal
// animation paints back around the beater.
void bassDrum(Canvas& c) {
  const int cx = 150, cy = 146, rx = 29, ry = 25;
  c.fillEllipse(cx, cy, rx + 3, ry + 3, kRed);
  c.fillEllipse(cx, cy, rx, ry, kYellow);
  c.ellipse(cx, cy, rx + 3, ry + 3, kGreen);
  for (int a = 0; a < 360; a += 30) {  // tension rods round the hoop
    const double r = a * 3.14159265 / 180.0;
    c.pixel(cx + static_cast<int>(std::lround((rx + 2) * std::cos(r))),
            cy + static_cast<int>(std::lround((ry + 2) * std::sin(r))), kYellow);
  }
  c.line(cx - 10, kFloorY - 1, cx - 20, kFloorY, kGreen);  // spurs
  c.line(cx + 10, kFloorY - 1, cx + 20, kFloorY, kGreen);
  // The beater: its ball at rows 129..135 round x = 144.5, its shaft down to the footboard.
  static constexpr int kBall[7][2] = {{143, 146}, {142, 147}, {141, 148}, {141, 148},
                                      {141, 148}, {142, 147}, {143, 146}};
  for (int r = 0; r < 7; ++r) c.line(kBall[r][0], 129 + r, kBall[r][1], 129 + r, kRed);
  c.fillRect(144, 136, 145, 168, kBlack);
  c.fillRect(136, 169, 153, 172, kGreen);  // the footboard
  c.line(136, 173, 153, 173, kRed);
}

void hiHat(Canvas& c) {
  // Inside the captured piece (36,73)-(80,92) rows 73 and 74 stay empty, so moving it down by
  // two leaves nothing behind; the strip below holds only the rod.
  const int cx = 62;
  c.fillRect(cx, 75, cx + 1, kFloorY - 6, kGreen);
  stand(c, cx, kFloorY - 6);
  cymbal(c, cx, 79, 17);
  cymbal(c, cx, 88, 17);
  c.fillRect(cx - 6, kFloorY - 3, cx + 7, kFloorY - 1, kRed);  // the pedal
}

}  // namespace

void Canvas::pixel(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  pixels_[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(colour & 3);
}

int Canvas::at(int x, int y) const { return pixels_[static_cast<std::size_t>(y * kWidth + x)]; }

void Canvas::line(int x1, int y1, int x2, int y2, int colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    pixel(x1, y1, colour);
    if (x1 == x2 && y1 == y2) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

void Canvas::rect(int x1, int y1, int x2, int y2, int colour) {
  line(x1, y1, x2, y1, colour);
  line(x1, y2, x2, y2, colour);
  line(x1, y1, x1, y2, colour);
  line(x2, y1, x2, y2, colour);
}

void Canvas::fillRect(int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) pixel(x, y, colour);
}

void Canvas::fillEllipse(int cx, int cy, int rx, int ry, int colour) {
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x)
      if (insideEllipse(x, y, cx, cy, rx, ry)) pixel(x, y, colour);
}

void Canvas::ellipse(int cx, int cy, int rx, int ry, int colour) {
  for (int y = cy - ry; y <= cy + ry; ++y)
    for (int x = cx - rx; x <= cx + rx; ++x)
      if (insideEllipse(x, y, cx, cy, rx, ry) && !insideEllipse(x, y, cx, cy, rx - 1, ry - 1)) pixel(x, y, colour);
}

void Canvas::text(int x, int y, std::string_view cp866, int colour) {
  for (unsigned char ch : cp866) {
    const auto& glyph = kFont8x8[ch];
    for (int r = 0; r < 8; ++r)
      for (int b = 0; b < 8; ++b)
        if (glyph[static_cast<std::size_t>(r)] & (0x80 >> b)) pixel(x + b, y + r, colour);
    x += 8;
  }
}

std::vector<std::uint8_t> Canvas::cgaMemory() const {
  std::vector<std::uint8_t> memory(0x4000, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const std::size_t off = static_cast<std::size_t>(0x2000 * (y % 2) + 80 * (y / 2) + x / 4);
      memory[off] |= static_cast<std::uint8_t>(at(x, y) << (6 - 2 * (x % 4)));
    }
  return memory;
}

void drawKit(Canvas& c) {
  figureGrid(c);

  c.text(236, 3, "УДАРНЫЕ"_cp866, kRed);
  c.text(221, 18, "ФИГУРА"_cp866, kGreen);
  c.rect(235, 27, 254, 40, kGreen);
  c.text(280, 18, "ТЕМП"_cp866, kYellow);
  c.rect(280, 27, 312, 40, kYellow);
  indicator(c, 19, 78, "ЗАПИСЬ"_cp866, 0);
  indicator(c, 291, 79, "УДАР"_cp866, 275);

  c.line(0, kFloorY + 1, 319, kFloorY + 1, kGreen);
  c.text(8, 186, "КЛЮЧ - подсказка     ДОП+Q - выход"_cp866, kGreen);

  // Stands first, the instruments over them, back to front.
  stand(c, 238, 70);                  // ride
  stand(c, 103, 108);                 // medium snare
  stand(c, 121, 124);                 // small snare
  c.line(118, 80, 128, 100, kGreen);  // bongo holder to the snare stand
  hiHat(c);
  cymbal(c, 230, 67, 16);  // A: ride
  c.fillEllipse(230, 64, 4, 2, kYellow);
  c.ellipse(230, 64, 4, 2, kRed);
  hand(c, 158, 67, 1);  // B: hand claps
  hand(c, 170, 67, -1);
  c.line(163, 58, 163, 55, kRed);
  c.line(166, 58, 168, 55, kRed);
  c.line(160, 59, 157, 56, kRed);
  bongo(c, 134, 62, 8, 11);  // E, F, G: bongos, small at the back
  bongo(c, 117, 66, 10, 12);
  bongo(c, 105, 73, 12, 13);
  bassDrum(c);                         // M
  c.line(160, 121, 196, 107, kGreen);  // tom holders on the bass drum
  c.line(160, 121, 222, 117, kGreen);
  drum(c, 201, 94, 13, 10);                // J: small tom
  drum(c, 225, 105, 14, 10);               // K: medium tom
  c.line(226, 140, 222, kFloorY, kGreen);  // floor-tom legs
  c.line(250, 140, 254, kFloorY, kGreen);
  drum(c, 238, 122, 15, 17);  // L: large tom
  drum(c, 105, 96, 14, 9);    // I: medium snare
  drum(c, 125, 112, 13, 8);   // H: small snare
}

std::vector<std::uint8_t> makePictureFile() {
  Canvas c;
  drawKit(c);
  const auto memory = c.cgaMemory();
  std::vector<std::uint8_t> file(drumkit::kPictureBytes, 0);
  // The header is not shown; it names what follows: a 320x200 four-colour screen.
  constexpr std::uint8_t kHeader[7] = {'K', 'I', 'T', 4, 0x40, 0x01, 0xC8};
  std::copy(std::begin(kHeader), std::end(kHeader), file.begin());
  std::copy(memory.begin(), memory.begin() + (drumkit::kPictureBytes - 7), file.begin() + 7);
  return file;
}

}  // namespace drums
