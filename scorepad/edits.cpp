#include "scorepad/edits.h"

#include <algorithm>
#include <vector>

namespace scorepad {

namespace {

// Latest end among notes from..to (inclusive); the array's limits keep it within the notes.
int latestEnd(const NoteArray& a, int from, int to) {
  int latest = 0;
  for (int j = from; j <= to; ++j) latest = std::max<int>(latest, a[j].end);
  return latest;
}

}  // namespace

void setMark(EditState& s, CursorPoint c) {
  s.markTime = static_cast<std::int16_t>(c.time);
  s.markPitch = static_cast<std::int16_t>(c.pitch);
}

EditResult makeNote(EditState& s, int scroll, CursorPoint c, const BeforeChange& beforeChange) {
  // Only when the mark lies less than 600 units below the bottom of the view and not above
  // the cursor.
  if (!(scroll - 600 < s.markTime && s.markTime <= c.time)) return EditResult::Unchanged;
  if (s.notes.count >= kMaxNotes || c.time + 1 > kLatestNoteEnd) return EditResult::NoRoom;
  beforeChange();
  s.working.pitch = static_cast<std::uint8_t>(c.pitch);
  s.working.start = s.markTime;
  s.working.end = static_cast<std::int16_t>(c.time + 1);
  insertNote(s.notes, s.working);
  return EditResult::Changed;
}

EditResult copyOrMoveNote(EditState& s, CursorPoint c, bool move, const BeforeChange& beforeChange) {
  const int i = findNoteAt(s.notes, s.markTime, s.markPitch);
  if (i == 0) return EditResult::Empty;
  const int length = s.notes[i].end - s.notes[i].start;
  if ((!move && s.notes.count >= kMaxNotes) || c.time + length > kLatestNoteEnd) return EditResult::NoRoom;
  beforeChange();
  s.working = s.notes[i];
  if (move) removeNote(s.notes, i);
  s.working.pitch = static_cast<std::uint8_t>(c.pitch);
  s.working.start = static_cast<std::int16_t>(c.time);
  s.working.end = static_cast<std::int16_t>(c.time + length);
  insertNote(s.notes, s.working);
  return EditResult::Changed;
}

EditResult deleteNoteAtCursor(EditState& s, CursorPoint c, const BeforeChange& beforeChange) {
  setMark(s, c);
  const int i = findNoteAt(s.notes, s.markTime, s.markPitch);
  if (i == 0) return EditResult::Empty;
  beforeChange();
  removeNote(s.notes, i);
  return EditResult::Changed;
}

EditResult defineBlock(EditState& s, CursorPoint c) {
  const int first = findNoteAt(s.notes, s.markTime, s.markPitch);
  setMark(s, c);
  const int last = findNoteAt(s.notes, s.markTime, s.markPitch);
  if (first == 0 || last == 0 || first > last) {
    s.block.defined = false;
    return EditResult::Empty;
  }
  s.block.first = static_cast<std::int16_t>(first);
  s.block.last = static_cast<std::int16_t>(last);
  s.block.size = static_cast<std::int16_t>(last - first + 1);
  s.block.defined = true;
  return EditResult::Defined;
}

bool blockInsideNotes(const EditState& s) {
  return s.block.first >= 1 && s.block.first <= s.block.last && s.block.last <= s.notes.count &&
         s.block.size == s.block.last - s.block.first + 1;
}

EditResult copyBlock(EditState& s, CursorPoint c, const BeforeChange& beforeChange) {
  if (!blockInsideNotes(s)) return EditResult::BadBlock;
  NoteArray& a = s.notes;
  const int size = s.block.size;
  int first = s.block.first;
  int last = s.block.last;
  // 1. A copy never starts together with a note already there: one unit later.
  int t = c.time;
  const int pos = findInsertPosition(a, t);
  if (a[pos - 1].start == t) ++t;
  // 2. From the block's notes before anything moves.
  const int shift = t - a[first].start;
  const int duration = a[last].end - a[first].start;
  // 3. Into the block's own span is refused.
  if (pos > first && pos <= last) return EditResult::BadBlock;
  if (a.count + size > kMaxNotes || latestEnd(a, pos, a.count) + duration > kLatestNoteEnd ||
      latestEnd(a, first, last) + shift > kLatestNoteEnd)
    return EditResult::NoRoom;
  // The copy is made from the block as it was: when the gap opens in front of the block, the
  // block's own notes move later by the duration, and copying them from their new places
  // would put the copy a duration after the cursor and out of order.
  const std::vector<NoteRecord> original(a.note.begin() + first, a.note.begin() + last + 1);
  if (pos <= first) {
    first += size;
    last += size;
  }
  beforeChange();
  // 4. Everything from the insertion point on moves later by the block's duration.
  openGap(a, size, pos, duration);
  // 5. The copy, shifted to the cursor time.
  for (int j = 0; j < size; ++j) {
    NoteRecord r = original[static_cast<std::size_t>(j)];
    r.start = static_cast<std::int16_t>(r.start + shift);
    r.end = static_cast<std::int16_t>(r.end + shift);
    a[pos + j] = r;
  }
  // 6. The block is now the copy.
  s.block.first = static_cast<std::int16_t>(pos);
  s.block.last = static_cast<std::int16_t>(pos + size - 1);
  return EditResult::Changed;
}

EditResult deleteBlock(EditState& s, const BeforeChange& beforeChange) {
  if (!blockInsideNotes(s)) return EditResult::BadBlock;
  NoteArray& a = s.notes;
  const int size = s.block.size;
  beforeChange();
  for (int j = s.block.last + 1; j <= a.count; ++j) a[j - size] = a[j];
  a.count = static_cast<std::int16_t>(a.count - size);
  for (int j = a.count + 1; j <= a.count + size; ++j) a[j] = kEndMarker;
  s.block.defined = false;
  return EditResult::Changed;
}

EditResult repeatBlock(EditState& s, int n, const BeforeChange& beforeChange) {
  if (!blockInsideNotes(s)) return EditResult::BadBlock;
  if (n == 0) return EditResult::Unchanged;
  NoteArray& a = s.notes;
  const int size = s.block.size;
  const int duration = a[s.block.last].end - a[s.block.first].start;
  // Every note from the block on ends up to n durations later.
  if (a.count + n * size > kMaxNotes || latestEnd(a, s.block.first, a.count) + n * duration > kLatestNoteEnd)
    return EditResult::NoRoom;
  beforeChange();
  for (int i = 0; i < n; ++i) {
    openGap(a, size, s.block.first, a[s.block.last].end - a[s.block.first].start);
    s.block.first = static_cast<std::int16_t>(s.block.first + size);
    s.block.last = static_cast<std::int16_t>(s.block.last + size);
  }
  return EditResult::Changed;
}

}  // namespace scorepad
