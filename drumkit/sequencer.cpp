// The sound of a hit with its animation, the player of the figures, and the tempo.
#include <array>
#include <string>

#include "drumkit/drumkit.h"
#include "drumkit/tempo.h"

namespace drumkit {

namespace {

constexpr std::uint16_t kScreenSegment = 0xB800;
constexpr std::uint8_t kIrq6Bit = 0x40;

// The flash drawn over a drum: 20 rows of 8 bytes (32 pixels), XORed onto the screen.
constexpr std::array<std::array<std::uint8_t, 8>, 20> kFlashPattern{{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00}, {0x00, 0x00, 0xFC, 0x00, 0x0F, 0xC0, 0x00, 0x00},
    {0x00, 0x00, 0x03, 0xFF, 0xFC, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0x00, 0x00, 0x00},
    {0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0x00}, {0x00, 0x0F, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
    {0x03, 0xFC, 0x0F, 0xC3, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x3C, 0x00, 0x30, 0x00, 0x00, 0x00},
    {0x00, 0x03, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0xC0, 0x00, 0x00, 0xF0, 0x00, 0x00}, {0x00, 0x00, 0x0F, 0xC0, 0xFF, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00, 0xFF, 0xF0, 0x00, 0x00, 0x00}, {0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xC0, 0x00, 0x00},
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0x00}, {0x00, 0x3F, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00},
    {0x0F, 0x00, 0x3F, 0x00, 0xC0, 0x00, 0x00, 0x00}, {0x00, 0x00, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
}};

// Rows 0-9 go to the even screen lines 2y, 2y+2, ..., rows 10-19 to the odd lines 2y+1, ...;
// a line pair p starts at byte 80p of its bank (even lines at 0000h, odd at 2000h).
void applyFlash(Drumkit& d, const DrumVoice& v) {
  for (int row = 0; row < 20; ++row) {
    const int pair = v.pictureY + row % 10;
    const int bank = row < 10 ? 0 : 0x2000;
    const auto base = static_cast<std::uint16_t>(bank + 80 * pair + v.pictureX / 4);
    for (int b = 0; b < 8; ++b) {
      const auto off = static_cast<std::uint16_t>(base + b);
      const auto bits = kFlashPattern[static_cast<std::size_t>(row)][static_cast<std::size_t>(b)];
      d.pc.poke(kScreenSegment, off, static_cast<std::uint8_t>(d.pc.peek(kScreenSegment, off) ^ bits));
    }
  }
}

void pedalAnimation(Drumkit& d) {
  d.graph.putImage(137, 126, d.pedalImage, pc::graph::CopyPut);
  for (int x = 136; x <= 143; ++x) d.graph.putPixel(x, 147, 3);
  d.crt.delay(25);
  d.graph.putImage(136, 128, d.pedalImage, pc::graph::CopyPut);
  for (int x = 144; x <= 147; ++x) d.graph.putPixel(x, 127, 3);
}

void hiHatAnimation(Drumkit& d) {
  d.graph.putImage(36, 75, d.hiHatImage, pc::graph::CopyPut);
  d.crt.delay(25);
  d.graph.putImage(36, 73, d.hiHatImage, pc::graph::CopyPut);
  d.graph.putImage(36, 93, d.hiHatStripImage, pc::graph::CopyPut);
}

void maskIrq6(Drumkit& d) { d.pc.out(0x21, static_cast<std::uint8_t>(d.pc.in(0x21) | kIrq6Bit)); }
void unmaskIrq6(Drumkit& d) { d.pc.out(0x21, static_cast<std::uint8_t>(d.pc.in(0x21) & ~kIrq6Bit)); }

void drawTempoText(Drumkit& d, int clipRight, const std::array<char, 3>& digits) {
  d.graph.setViewPort(282, 29, clipRight, 38, true);
  d.graph.clearViewPort();
  d.graph.setColor(3);
  d.graph.outTextXY(3, 1, std::string(digits.begin(), digits.end()));
}

// One blink of the digit at the edit position: away for 200 ms, back for 200 ms.
void blinkDigit(Drumkit& d, int position) {
  static constexpr std::array<std::array<int, 4>, 3> kBoxes{
      {{284, 30, 291, 36}, {292, 30, 299, 36}, {301, 30, 309, 36}}};
  const auto& box = kBoxes[static_cast<std::size_t>(position - 1)];
  d.graph.setViewPort(0, 0, 319, 199, true);
  Image saved(d.graph.imageSize(box[0], box[1], box[2], box[3]));
  d.graph.getImage(box[0], box[1], box[2], box[3], saved);
  d.graph.setViewPort(box[0], box[1], box[2], box[3], true);
  d.graph.clearViewPort();
  d.graph.setViewPort(0, 0, 319, 199, true);
  d.crt.delay(200);
  d.graph.putImage(box[0], box[1], saved, pc::graph::CopyPut);
  d.crt.delay(200);
}

}  // namespace

void triggerHit(Drumkit& d, char letter) {
  const DrumVoice* v = voiceOfLetter(letter);
  if (!v) return;
  board::StartOutput(d.pc, d.output, static_cast<std::uint16_t>(2 * v->sampleFirst),
                     static_cast<std::uint16_t>(2 * v->sampleLast));
  if (!d.showHit) return;
  switch (v->animation) {
    case Animation::Flash:
      applyFlash(d, *v);  // twice: the drum flickers once and is left as it was
      applyFlash(d, *v);
      break;
    case Animation::Pedal: pedalAnimation(d); break;
    case Animation::HiHat: hiHatAnimation(d); break;
  }
}

void drawTempo(Drumkit& d) { drawTempoText(d, 308, tempoDigits(d.tempo)); }

void playFigures(Drumkit& d) {
  maskIrq6(d);
  d.playing = true;
  d.queuedFigure = d.currentFigure;
  d.savedShowHit = d.showHit;
  d.showHit = false;
  setIndicator(d, kShowHitIndicator, false);
  do {
    const Figure& figure = d.figures[static_cast<std::size_t>(d.currentFigure)];
    for (d.step = 1; d.step <= figure.barEnd; ++d.step) {
      triggerHit(d, figure.step(d.step));
      d.crt.delay(d.stepDelay);
      unmaskIrq6(d);
      if (!d.crt.keyPressed()) continue;
      const int code = readCommandKey(d);  // Esc: the help, playback paused until it closes
      maskIrq6(d);
      if (code == key::Up || code == key::Down) {
        if (code == key::Up && d.tempo <= 1000) d.tempo = static_cast<std::uint16_t>(d.tempo + 5);
        if (code == key::Down && d.tempo > 5) d.tempo = static_cast<std::uint16_t>(d.tempo - 5);
        d.stepDelay = computeStepDelay(d.tempo);
        drawTempo(d);
      } else if (code == key::F10) {
        d.playing = false;
      } else if (code >= '0' && code <= '9') {
        d.queuedFigure = static_cast<std::int16_t>(code - '0');
      }
    }
    d.currentFigure = d.queuedFigure;
  } while (d.playing);
  drawFigure(d);
  toggleMarker(d);
  drawFigureNumber(d);
  d.showHit = d.savedShowHit;
  setIndicator(d, kShowHitIndicator, d.showHit);
  unmaskIrq6(d);
}

void enterTempo(Drumkit& d) {
  std::array<char, 3> digits = tempoDigits(d.tempo);
  int position = 1;
  drawTempoText(d, 310, digits);
  for (;;) {
    while (!d.crt.keyPressed()) blinkDigit(d, position);
    const int code = readCommandKey(d);
    if (code >= '0' && code <= '9') {
      digits[static_cast<std::size_t>(position - 1)] = static_cast<char>(code);
      drawTempoText(d, 310, digits);
      if (position < 3) ++position;
    } else if (code == key::Right) {
      if (position < 3) ++position;
    } else if (code == key::Left) {
      if (position > 1) --position;
    } else if (code == key::Enter) {
      // Tempo 000 has no step delay: Enter on it is refused like a wrong key and the entry
      // goes on until a tempo of at least 1 stands in the field.
      if (digits != std::array<char, 3>{'0', '0', '0'}) break;
      errorBuzz(d);
    } else {
      errorBuzz(d);
    }
  }
  d.tempo = static_cast<std::uint16_t>((digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0'));
  d.stepDelay = computeStepDelay(d.tempo);
}

}  // namespace drumkit
