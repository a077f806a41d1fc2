// The pattern editor's commands: the marker, the figure, the bar end, single notes, the block.
#include "drumkit/drumkit.h"

namespace drumkit {

namespace {

// After a note is written or deleted at the marker: one step right, or the error sound at the
// last step (the marker stays); then the marker is shown again.
void advanceMarker(Drumkit& d) {
  if (d.marker == kStepCount)
    errorBuzz(d);
  else
    ++d.marker;
  // The callers clear the old step's column instead of toggling the marker off, so this one call
  // only has to show it.
  toggleMarker(d);
}

void copyOrMove(Drumkit& d, bool move) {
  if (!d.block.defined) return;
  // The marker is hidden before the redraw because drawFigure lays the clean grid on with AND,
  // which cannot bring back pixels the marker turned from 2 to 0.
  toggleMarker(d);
  copyBlockTo(d.figures, d.block, d.currentFigure, d.marker, move);
  drawFigure(d);
  toggleMarker(d);
}

}  // namespace

// toggleMarker works on the column of d.marker, so it runs once before the step changes and once
// after; without the first call the old step would keep its marker.
void moveMarker(Drumkit& d, int code) {
  toggleMarker(d);  // hide
  switch (code) {
    case key::Right:
      if (d.marker == kStepCount)
        errorBuzz(d);
      else
        ++d.marker;
      break;
    case key::Left:
      if (d.marker == 1)
        errorBuzz(d);
      else
        --d.marker;
      break;
    case key::Home: d.marker = 1; break;
    case key::End: d.marker = kStepCount; break;
    default: break;
  }
  toggleMarker(d);  // show
}

void selectFigure(Drumkit& d, int code) {
  if (code == key::PageDown || code == key::PageUp) {
    const bool down = code == key::PageDown;
    if (down ? d.currentFigure < static_cast<int>(d.highestFigure) : d.currentFigure > 0) {
      toggleMarker(d);
      d.currentFigure = static_cast<std::int16_t>(d.currentFigure + (down ? 1 : -1));
      // The number comes first: drawFigureNumber leaves a small viewport, and drawFigure sets the
      // full screen again, which toggleMarker's coordinates need.
      drawFigureNumber(d);
      drawFigure(d);
      toggleMarker(d);
    } else {
      errorBuzz(d);
    }
    return;
  }
  d.currentFigure = static_cast<std::int16_t>(code - '0');
  drawFigure(d);
  toggleMarker(d);
  // Last, as it narrows the viewport; dispatchKey widens it again before the next command.
  drawFigureNumber(d);
}

void setBarEnd(Drumkit& d) {
  toggleMarker(d);
  d.figures[static_cast<std::size_t>(d.currentFigure)].barEnd = static_cast<std::uint8_t>(d.marker);
  drawFigure(d);
  toggleMarker(d);
}

void deleteNote(Drumkit& d) {
  d.figures[static_cast<std::size_t>(d.currentFigure)].step(d.marker) = kRest;
  clearStepColumn(d);
  advanceMarker(d);
}

void recordHit(Drumkit& d, int code) {
  const auto letter = findVoiceForKey(d.keyStrings, code);
  if (!letter) return;
  const int x = stepX(d.marker);
  // Symbols are laid on with OR, so an old note is cleared first or both would show.
  clearStepColumn(d);
  d.figures[static_cast<std::size_t>(d.currentFigure)].step(d.marker) = *letter;
  drawNoteSymbol(d, *letter, x);
  advanceMarker(d);
}

void markBlockStart(Drumkit& d) { markBlockStartAt(d.block, d.currentFigure, d.marker); }

void markBlockEnd(Drumkit& d) {
  const bool defined = markBlockEndAt(d.block, d.currentFigure, d.marker);
  // The strip is wiped whether or not the block is defined, so a refused end also removes the old
  // line.
  d.graph.putImage(8, 50, d.cleanBlockStripImage, pc::graph::CopyPut);
  if (defined) {
    d.graph.setColor(3);
    d.graph.line(stepX(d.block.start), 51, stepX(d.block.end), 51);
  }
}

void copyBlock(Drumkit& d) { copyOrMove(d, false); }
void moveBlock(Drumkit& d) { copyOrMove(d, true); }

void deleteBlock(Drumkit& d) {
  if (!d.block.defined) return;
  toggleMarker(d);
  deleteBlockSteps(d.figures, d.block);
  drawFigure(d);
  toggleMarker(d);
}

}  // namespace drumkit
