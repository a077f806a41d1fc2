/*
 * Draws the description as a strip of entries, each with a dotted separator, a pitch segment, a
 * name below it and a marker at the cursor. A running sum over the whole phrase gives the
 * positions and heights, and v.drawn records what was put on the screen. Erasing redraws those
 * records in colour 0, so it works even after the phrase has changed. The marker is XORed on, so
 * redraws take it off first and put it back last. Changes of length, phoneme or window need
 * fullRedraw; pitch changes alone can use segmentRedraw.
 */
#include "phonbase/description_view.h"

#include <string>

#include "common/speech/attribute.h"
#include "common/ui/text.h"
#include "pc/cp866.h"
#include "pc/libraries/graph.h"

namespace phonbase {

using pc::operator""_cp866;

namespace {

// The picture's viewport: screen lines 8..167 (text rows 2..21).
constexpr int kViewTop = 8, kViewBottom = 167;
constexpr int kWidthPx = 640;
// One length unit is as wide as a text character, which lets the names line up with the
// separators.
constexpr int kUnitPx = 8;
constexpr int kLeftMarginPx = 3;
constexpr int kSeparatorBottom = 158;
constexpr int kMarkerTop = 155, kMarkerHeight = 5, kMarkerLeft = 3, kMarkerWidth = 6;
constexpr int kNameRow = 22;  // characters 1..3 on rows 22, 23, 24
constexpr int kInfoRow = 25;
constexpr int kLowestPeriod = 40;  // drawn on the viewport's top line
constexpr int kMaxScrollUnits = 79;

const speech::DescriptionEntry& entry(const Phonbase& p, int i) {
  return p.Phrase.Description[static_cast<std::size_t>(i & 0xFF)];
}

int drawColour(const Phonbase& p) { return p.graph.getMaxColor(); }

// Pauses, modifier codes and voiced basis phonemes have a pitch segment; voiceless ones none.
bool hasSegment(const Phonbase& p, int phoneme) {
  return phoneme > speech::kLastBasisPhoneme || !voiceless(p, phoneme);
}

// For example, an entry at unit 10 with the window starting at unit 4 lies at 8 * 6 + 3 = 51.
// Entries before the window get negative values. Index 256 is valid and gives the end of entry
// 255.
int xOf(const DescriptionView& v, int i) {
  return kUnitPx * (v.X[static_cast<std::size_t>(i)] - v.X[static_cast<std::size_t>(v.f)]) + kLeftMarginPx;
}

// Starts at entry 0 even when the window is scrolled, because each period depends on all
// increments before it. With a monotone of 100 and increments +5 and -2, the heights are 65 and
// 63.
void recompute(const Phonbase& p, DescriptionView& v) {
  v.X[0] = 0;
  int period = p.Phrase.MonotonePeriod;
  for (int i = 0; i < speech::kDescriptionEntries; ++i) {
    const auto& e = entry(p, i);
    v.X[static_cast<std::size_t>(i + 1)] = v.X[static_cast<std::size_t>(i)] + speech::lengthUnits(e.attribute);
    period += speech::signedIncrement(e.attribute);
    v.Y[static_cast<std::size_t>(i)] = period - kLowestPeriod;
  }
  v.Y[256] = v.Y[255];
}

// Sets style and colour on each call, so no caller depends on what was drawn before. The write
// mode is not touched, which toggleMarker uses to XOR its lines.
void line(Phonbase& p, int style, int colour, int x1, int y1, int x2, int y2) {
  p.graph.setLineStyle(style, 0xFFFF, pc::graph::NormWidth);
  p.graph.setColor(colour);
  p.graph.line(x1, y1, x2, y2);
}

// Written downward, one character a row: x = 51 gives column 51 / 8 + 1 = 7.
void writeName(Phonbase& p, int x, int phoneme) {
  const std::string name = speech::shownName(p.PhonemeNames, phoneme);
  for (int k = 0; k < 3; ++k)
    writeAt(p, x / kUnitPx + 1, kNameRow + k, std::string(1, name[static_cast<std::size_t>(k)]));
}

// Stops one pixel short of the separators on both sides, so erasing a segment leaves them whole:
// from 3 to 11 it covers 4..10.
void drawSegment(Phonbase& p, const DescriptionView::Drawn& d, int colour) {
  if (d.segment) line(p, pc::graph::SolidLn, colour, d.x + 1, d.y, d.nextX - 1, d.y);
}

// A second call at the same x restores the pixels. CopyPut must be set again afterwards, since the
// other lines are meant to replace what is there.
void toggleMarker(Phonbase& p, int x) {
  p.graph.setWriteMode(pc::graph::XORPut);
  for (int y = kMarkerTop; y < kMarkerTop + kMarkerHeight; ++y)
    line(p, pc::graph::SolidLn, drawColour(p), x - kMarkerLeft, y, x - kMarkerLeft + kMarkerWidth - 1, y);
  p.graph.setWriteMode(pc::graph::CopyPut);
}

// Uses the x remembered from drawing, as the cursor, window or lengths may have changed since; an
// empty markerX means no marker is shown.
void hideMarker(Phonbase& p, DescriptionView& v) {
  if (v.markerX) toggleMarker(p, *v.markerX);
  v.markerX.reset();
}

void showMarker(Phonbase& p, DescriptionView& v) {
  hideMarker(p, v);
  v.markerX = xOf(v, v.c);
  toggleMarker(p, *v.markerX);
}

std::string field(long value) { return ui::rightAligned(value, 3); }

void showInfo(Phonbase& p, const DescriptionView& v) {
  const std::uint8_t attribute = entry(p, v.c).attribute;
  writeAt(p, 7, kInfoRow, field(speech::lengthUnits(attribute)));
  // The magnitude with its sign bit: a negative code 0 shows as -0.
  std::string increment = (attribute & speech::kIncrementSignBit) ? "-" : "";
  increment.append(std::to_string(speech::incrementMagnitude(attribute)));
  // Padded as text because field() takes a number, which could not carry the sign of -0.
  writeAt(p, 33, kInfoRow, std::string(increment.size() < 3 ? 3 - increment.size() : 0, ' ') + increment);
  writeAt(p, 47, kInfoRow, field(v.c));
  writeAt(p, 70, kInfoRow, field(periodAt(p, v.c)));
}

void erasePicture(Phonbase& p, DescriptionView& v) {
  for (const auto& d : v.drawn) drawSegment(p, d, 0);
  for (const auto& d : v.drawn) writeName(p, d.x, speech::kPausePhoneme);
  for (const auto& d : v.drawn) line(p, pc::graph::DottedLn, 0, d.x, 0, d.x, kSeparatorBottom);
  v.drawn.clear();
}

void drawPicture(Phonbase& p, DescriptionView& v) {
  v.visible = 0;
  // The last entry may start inside the window and run past its edge, where the viewport clips it.
  // With one-unit entries 80 fit: the 80th is at x = 635, the next would be at 643.
  for (int i = v.f; i < speech::kDescriptionEntries && xOf(v, i) < kWidthPx; ++i) {
    const int phoneme = entry(p, i).phoneme;
    const DescriptionView::Drawn d{i, xOf(v, i), xOf(v, i + 1), hasSegment(p, phoneme),
                                   v.Y[static_cast<std::size_t>(i)]};
    line(p, pc::graph::DottedLn, drawColour(p), d.x, 0, d.x, kSeparatorBottom);
    writeName(p, d.x, phoneme);
    drawSegment(p, d, drawColour(p));
    v.drawn.push_back(d);
    ++v.visible;
  }
}

}  // namespace

// Resetting v after clearing the screen matters: records of an earlier picture would be erased
// again over the new one. The labels are written once here, and showInfo fills the gaps between
// them.
void openView(Phonbase& p, DescriptionView& v) {
  clearScreen(p);
  v = DescriptionView{};
  p.graph.setViewPort(0, kViewTop, kWidthPx - 1, kViewBottom, true);
  writeAt(p, 1, kInfoRow, "Длина:    Приращение периода ОТ:      Позиция:"_cp866);
  fullRedraw(p, v);
}

void fullRedraw(Phonbase& p, DescriptionView& v) {
  hideMarker(p, v);
  erasePicture(p, v);
  recompute(p, v);
  drawPicture(p, v);
  showMarker(p, v);
  showInfo(p, v);
}

// Entries before the cursor keep their pitch, so they are left alone. The new height is stored in
// the record as well, or the next erase would miss the segment. X positions and names are not
// redrawn.
void segmentRedraw(Phonbase& p, DescriptionView& v) {
  hideMarker(p, v);
  for (const auto& d : v.drawn)
    if (d.entry >= v.c) drawSegment(p, d, 0);
  recompute(p, v);
  for (auto& d : v.drawn) {
    if (d.entry < v.c) continue;
    d.y = v.Y[static_cast<std::size_t>(d.entry)];
    drawSegment(p, d, drawColour(p));
  }
  showMarker(p, v);
  showInfo(p, v);
}

void showCursor(Phonbase& p, DescriptionView& v) {
  showMarker(p, v);
  showInfo(p, v);
}

// Scrolls right until the cursor is at most 78 units into the window, at x = 627 or less; the loop
// ends at the latest when v.f reaches v.c. It relies on v.X, so lengths must not have changed
// since the last recompute.
void scrollToCursor(Phonbase& p, DescriptionView& v) {
  const int before = v.f;
  while (v.X[static_cast<std::size_t>(v.c)] - v.X[static_cast<std::size_t>(v.f)] >= kMaxScrollUnits) ++v.f;
  if (v.f != before)
    fullRedraw(p, v);
  else
    showCursor(p, v);
}

// Unlike openView, this keeps the cursor, the window and v.drawn, and does not rewrite the labels.
void restoreView(Phonbase& p, DescriptionView& v) {
  p.graph.setViewPort(0, kViewTop, kWidthPx - 1, kViewBottom, true);
  p.graph.clearViewPort();
  // The clearing took the marker, segments and separators with it; the names below the
  // viewport are still there and are erased by the redraw.
  v.markerX.reset();
  fullRedraw(p, v);
}

}  // namespace phonbase
