// The description editor's picture: entries laid left to right from the first visible one,
// one length unit to 8 pixels, each with a dotted separator, its name written downwards on rows
// 22..24 and, for pauses, modifier codes and voiced phonemes, a pitch segment whose height is
// its period (period 40 on the viewport's top line); the cursor marker; the info line.
//
// What is drawn is remembered, so a redraw erases exactly the previous picture: segments and
// separators drawn again in colour 0, names overwritten with the name of phoneme 255.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "phonbase/phonbase.h"

namespace phonbase {

struct DescriptionView {
  int c = 0;                 // the entry edited
  int f = 0;                 // the first visible entry
  std::array<int, 257> X{};  // start of entry i in length units
  std::array<int, 257> Y{};  // periodAt(i) - 40
  int visible = 0;

  struct Drawn {
    int entry;
    int x;
    int nextX;     // where the next entry starts
    bool segment;  // a pitch segment at y
    int y;
  };
  std::vector<Drawn> drawn;    // the picture on the screen now
  std::optional<int> markerX;  // where the marker is drawn, if it is
};

// The screen of the editor: cleared, the viewport, the info line's labels, the first picture.
void openView(Phonbase& p, DescriptionView& v);
// The picture redrawn after the entries or f changed; the marker and the info line follow.
void fullRedraw(Phonbase& p, DescriptionView& v);
// After an increment changed: the segments from the cursor entry on.
void segmentRedraw(Phonbase& p, DescriptionView& v);
// Marker at the cursor entry and the info line (after a move within the picture).
void showCursor(Phonbase& p, DescriptionView& v);
// While the cursor entry lies 79 or more units right of f, f moves on; then a full redraw when f
// changed, else only the marker and the info line.
void scrollToCursor(Phonbase& p, DescriptionView& v);
// After the basis table: the viewport set again, cleared, the description drawn again.
void restoreView(Phonbase& p, DescriptionView& v);

}  // namespace phonbase
