// The screen: the keyboard strip, grid and panels drawn once at start, the notes as inverted
// bars, the crosshair, and the text fields in the window of columns 55 to 79.
#include <algorithm>
#include <array>
#include <string>

#include "common/ui/text.h"
#include "pc/cp866.h"
#include "scorepad/scorepad.h"

namespace scorepad {

using pc::operator""_cp866;

namespace {

constexpr int kSet = ui::kPlotSet;
constexpr int kInvert = ui::kPlotInvert;
constexpr int kOctaveWidth = 84;  // 12 columns of 7 pixels
constexpr int kOctaves = 5;
constexpr int kRollRight = 421;
// Offsets from an octave's left edge. The last, 85, is the next octave's x = 1, and in octave five
// gives 84 * 4 + 85 = 421, the right edge of the roll.
constexpr std::array<int, 7> kWhiteKeyDividers = {13, 24, 36, 48, 60, 73, 85};
// Left edges of keys six pixels wide, centred on the note bars: pitch 2 has its bar at x 10 to 13
// and its key at 9 to 14.
constexpr std::array<int, 5> kBlackKeys = {9, 23, 44, 58, 72};

// Each name is padded to five characters, so a short one wipes out a longer one written before it.
const std::array<std::string, 12> kPitchNames = {"До   "_cp866.str(), "До # "_cp866.str(), "Ре   "_cp866.str(),
                                                 "Ре # "_cp866.str(), "Ми   "_cp866.str(), "Фа   "_cp866.str(),
                                                 "Фа # "_cp866.str(), "Соль "_cp866.str(), "Соль#"_cp866.str(),
                                                 "Ля   "_cp866.str(), "Ля # "_cp866.str(), "Си   "_cp866.str()};

// Leaves the pen at (x2, y2), so a following drawLineTo goes on from there; rectangle and the
// keyboard strip rely on it.
void line(Scorepad& s, int x1, int y1, int x2, int y2, int mode) {
  ui::moveAndPlot(s.pc, s.pen, x1, y1, mode);
  ui::drawLineTo(s.pc, s.pen, x2, y2, mode);
}

// Up the left side, then to the other three corners in turn.
void rectangle(Scorepad& s, int x1, int y1, int x2, int y2) {
  line(s, x1, y1, x1, y2, kSet);
  ui::drawLineTo(s.pc, s.pen, x2, y2, kSet);
  ui::drawLineTo(s.pc, s.pen, x2, y1, kSet);
  ui::drawLineTo(s.pc, s.pen, x1, y1, kSet);
}

// Left edge of a four-pixel bar between two dotted grid lines: pitch 1 covers x 3 to 6, with dots
// at 1 and 8.
int noteX(int pitch) { return 7 * (pitch - 1) + 3; }

}  // namespace

CursorPoint cursorPoint(const Scorepad& s) { return {s.scroll + s.cursorRow - 1, s.cursorColumn}; }

void writeAt(Scorepad& s, int column, int row, std::string_view text) {
  s.crt.gotoXY(column, row);
  s.crt.write(text);
}

// Expects a blank screen: the inverted bands light up only over unlit pixels, and a second call
// without clearing would darken them.
void drawScreen(Scorepad& s) {
  // Keyboard strip: its bottom line, then the left side on to the top line, inverted, so the
  // corner (1,1) is inverted twice and ends unlit.
  line(s, 1, 1, kRollRight, 1, kInvert);
  line(s, 1, 1, 1, 20, kInvert);
  ui::drawLineTo(s.pc, s.pen, kRollRight, 20, kInvert);
  // Set, not inverted, and after the bottom line: the pixels the two share at height 1 stay lit.
  for (int o = 0; o < kOctaves; ++o)
    for (int x : kWhiteKeyDividers) line(s, kOctaveWidth * o + x, 1, kOctaveWidth * o + x, 19, kSet);
  for (int o = 0; o < kOctaves; ++o)
    for (int x : kBlackKeys)
      for (int i = 0; i < 6; ++i) line(s, kOctaveWidth * o + x + i, 10, kOctaveWidth * o + x + i, 19, kSet);
  for (int c = 0; c <= 60; ++c)
    for (int r = 1; r <= 89; ++r) ui::moveAndPlot(s.pc, s.pen, 7 * c + 1, 20 + 2 * r, kSet);
  // Repeats the black keys along the top at height 198, one above the highest a note bar reaches.
  for (int o = 0; o < kOctaves; ++o)
    for (int x : kBlackKeys) line(s, kOctaveWidth * o + x, 198, kOctaveWidth * o + x + 5, 198, kSet);
  line(s, 1, 199, kRollRight, 199, kInvert);
  rectangle(s, 436, 4, 500, 26);                                    // pitch field
  for (int y = 21; y <= 34; ++y) line(s, 534, y, 639, y, kInvert);  // page field band
  for (int y = 0; y <= 5; ++y) line(s, 620, y, 639, y, kInvert);    // corner band
  rectangle(s, 433, 171, 639, 195);                                 // title frame
  rectangle(s, 433, 45, 639, 168);                                  // message frame

  writeAt(s, 2, 2, "Графический Муз-Редактор"_cp866);
  writeAt(s, 2, 3, "\"ЗВУКОЛАД\""_cp866);
  writeAt(s, 1, 24, "          \x0E Nota bene!");
  writeAt(s, 15, 22, "Стран"_cp866);
}

void drawNotes(Scorepad& s, int scroll, int first) {
  const NoteArray& a = s.edit.notes;
  // Stops at the first note starting above the view, which relies on the notes being ordered by
  // start.
  for (int i = first; i <= kMaxNotes + 1 && a[i].start < scroll + 176; ++i) {
    const NoteRecord& n = a[i];
    // A note that ended earlier is skipped, not a reason to stop, since a later one may still
    // sound.
    if (n.end - scroll <= 1) continue;
    // Clips the bar to the view: with scroll 100, a note from 90 to 130 runs from height 21 to 51.
    const int bottom = std::max(n.start - scroll, 0) + kRollBottomY;
    const int top = std::min(n.end - scroll, 176) + kRollBottomY;
    for (int x = noteX(n.pitch); x <= noteX(n.pitch) + 3; ++x) line(s, x, bottom, x, top, kInvert);
  }
}

// Call before the scroll, firstVisible or the notes change; otherwise other pixels are inverted
// and remains of the old bars stay lit.
void eraseNotes(Scorepad& s) { drawNotes(s, s.scroll, s.firstVisible); }

// Only draws: bars still on the screen must be erased first, or they would be inverted away.
void redrawView(Scorepad& s) {
  s.firstVisible = findFirstSounding(s.edit.notes, s.scroll);
  drawNotes(s, s.scroll, s.firstVisible);
}

// A second call with the same column and row removes the lines and restores what they crossed.
void drawCrosshair(Scorepad& s, int column, int row) {
  const int x = 7 * (column - 1) + 5;
  const int y = row + 20;
  line(s, x, 18, x, 199, kInvert);
  line(s, 1, y, kRollRight, y, kInvert);
}

void showPitchName(Scorepad& s) {
  // Counted from 0 for the division: column 34 gives 33, so name 9 (Ля) and octave 3.
  const int p = s.cursorColumn - 1;
  writeAt(s, 2, 24, kPitchNames[static_cast<std::size_t>(p % 12)] + " " + std::to_string(p / 12 + 1));
}

// Scroll 1 to 176 is page 1, and 177 begins page 2; the latest scroll, 32,591, gives 185, so three
// places are enough.
void showPageNumber(Scorepad& s) { writeAt(s, 21, 22, ui::rightAligned(s.scroll / kRollRows + 1, 3) + " "); }

void showEmpty(Scorepad& s) { writeAt(s, 3, 6, "Пусто !               "_cp866); }

void showBlockMessage(Scorepad& s) {
  writeAt(s, 3, 6, "Блок из "_cp866.str() + ui::rightAligned(s.edit.block.size, 3) + " нот      "_cp866.str());
  // Clears what showBadBlock or showNoRoom left on the row below.
  writeAt(s, 3, 7, std::string(22, ' '));
}

void showBadBlock(Scorepad& s) { writeAt(s, 3, 7, "Плохой блок        "_cp866); }

void showNoRoom(Scorepad& s) { writeAt(s, 3, 7, "Нет места для нот     "_cp866); }

void showPrompt(Scorepad& s, std::string_view prompt) {
  // From column 3, 23 blanks reach column 25, the last of the window, so no rest of an earlier
  // prompt or answer stays.
  writeAt(s, 3, 8, std::string(23, ' '));
  writeAt(s, 3, 8, prompt);
}

}  // namespace scorepad
