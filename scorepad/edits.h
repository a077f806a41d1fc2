// The editing commands as operations over the note array, the mark, the working record and
// the block, apart from the screen: each reports what happened, and calls `beforeChange` just
// before it first changes a note, so the caller can erase the notes it drew (erase, change,
// redraw). A command that is refused changes nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "scorepad/notes.h"

namespace scorepad {

struct Block {
  bool defined = false;
  std::int16_t first = 0;  // note indices: every note from first to last, whatever its pitch
  std::int16_t last = 0;
  std::int16_t size = 0;  // last - first + 1
};

struct EditState {
  NoteArray notes;
  std::int16_t markTime = 0;
  std::int16_t markPitch = 0;
  NoteRecord working{};  // the note being made, copied or moved; its spare byte carries over
  Block block;
};

// Where the cursor points: time (scroll + row - 1) and pitch (column).
struct CursorPoint {
  int time = 0;
  int pitch = 0;
};

enum class EditResult {
  Changed,    // notes changed (erased before, to be redrawn)
  Unchanged,  // nothing to do (End outside its range, a repeat of 0)
  Defined,    // the block is defined
  Empty,      // no note found: "Пусто !"
  BadBlock,   // the block or the cursor time does not fit: "Плохой блок"
  NoRoom,     // more than 2,048 notes or an end past 32,766: "Нет места для нот"
};

using BeforeChange = std::function<void()>;

void setMark(EditState& s, CursorPoint c);
// A note from the mark to the cursor, when scroll - 600 < mark time <= cursor time.
EditResult makeNote(EditState& s, int scroll, CursorPoint c, const BeforeChange& beforeChange);
// F1 (move = false) and F2: the note at the mark to the cursor, with its length.
EditResult copyOrMoveNote(EditState& s, CursorPoint c, bool move, const BeforeChange& beforeChange);
// F3: the mark goes to the cursor and the note there is removed.
EditResult deleteNoteAtCursor(EditState& s, CursorPoint c, const BeforeChange& beforeChange);
// The block from the note at the mark to the note at the cursor (the mark moves to the
// cursor). Empty (block off) when either is missing or they are in the wrong order.
EditResult defineBlock(EditState& s, CursorPoint c);
// The block's indices lie within the notes (a load or a deletion may have left them outside).
bool blockInsideNotes(const EditState& s);
// F4: a copy of the defined block at the cursor time; the block becomes the copy.
EditResult copyBlock(EditState& s, CursorPoint c, const BeforeChange& beforeChange);
// F6: the defined block removed; later notes keep their times; block off.
EditResult deleteBlock(EditState& s, const BeforeChange& beforeChange);
// F9: n copies (1..8) of the defined block, one after the other; the block ends as the last.
EditResult repeatBlock(EditState& s, int n, const BeforeChange& beforeChange);

}  // namespace scorepad
