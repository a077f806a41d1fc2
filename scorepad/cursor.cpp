// The crosshair cursor and scrolling.
#include <algorithm>

#include "scorepad/scorepad.h"

namespace scorepad {

namespace {

bool isCursorKey(std::uint16_t code) {
  return code == key::Up || code == key::Down || code == key::Left || code == key::Right || code == key::Home;
}

// Changes only the cursor position or the steps; any other code leaves both alone, so the key that
// ends moveCursor's loop passes through harmlessly.
void applyCursorKey(Scorepad& s, std::uint16_t code) {
  switch (code) {
    case key::Up:
      s.cursorRow =
          static_cast<std::int16_t>(kRollRows - s.rowStep <= s.cursorRow ? kRollRows : s.cursorRow + s.rowStep);
      break;
    case key::Down:
      // With a step of 20, row 22 goes to 2, while rows 1 to 21 all stop at 1.
      s.cursorRow = static_cast<std::int16_t>(s.cursorRow <= s.rowStep + 1 ? 1 : s.cursorRow - s.rowStep);
      break;
    case key::Right:
      s.cursorColumn = static_cast<std::int16_t>(std::min(s.cursorColumn + s.columnStep, kPitchCount));
      break;
    case key::Left: s.cursorColumn = static_cast<std::int16_t>(std::max(s.cursorColumn - s.columnStep, 1)); break;
    case key::Home:
      if (s.rowStep == 1) {
        s.rowStep = 20;
        s.columnStep = 6;
      } else {
        s.rowStep = 1;
        s.columnStep = 1;
      }
      break;
    default: break;
  }
}

}  // namespace

// Relies on a second crosshair drawn at the same place removing the first: each pass pairs the old
// position with the new, and the last call clears the screen of it.
void moveCursor(Scorepad& s) {
  drawCrosshair(s, s.cursorColumn, s.cursorRow);
  std::uint16_t code = 0;
  do {
    code = readEditorKey(s);
    const int column = s.cursorColumn;
    const int row = s.cursorRow;
    applyCursorKey(s, code);
    if (code == key::Left || code == key::Right) showPitchName(s);
    drawCrosshair(s, column, row);
    drawCrosshair(s, s.cursorColumn, s.cursorRow);
  } while (isCursorKey(code));
  drawCrosshair(s, s.cursorColumn, s.cursorRow);
  // The key that ended the loop is what scrollView and commandPass act on.
  s.lastKey = code;
}

void scrollView(Scorepad& s) {
  const std::uint16_t code = s.lastKey;
  if (code == key::PageDown || code == key::PageUp || code == key::Enter) {
    if (code == key::PageDown) s.scrollDirection = 1;
    if (code == key::PageUp) s.scrollDirection = -1;
    // Must come before scroll changes, while the notes still stand where they were drawn.
    eraseNotes(s);
    // Enter repeats the last direction tenfold: from scroll 601 at row 50, going back, it gives
    // 101.
    const int k = code == key::Enter ? 10 : 1;
    // Kept within 1..32,767 - 176: the top of the view and the cursor's time stay in a word.
    s.scroll = static_cast<std::int16_t>(std::clamp(s.scroll + k * s.scrollDirection * s.cursorRow, 1, kLatestScroll));
    redrawView(s);
  }
  showPageNumber(s);
}

}  // namespace scorepad
