#include "scorepad/notes.h"

#include <algorithm>

namespace scorepad {

void NoteArray::clear() {
  note[0] = NoteRecord{};
  for (std::size_t i = 1; i < note.size(); ++i) note[i] = kEndMarker;
  count = 0;
}

int findFirstSounding(const NoteArray& a, int t) {
  int i = 0;
  for (int b = 1024; b >= 1; b /= 2)
    if (a[i + b].end <= t) i += b;
  i = std::max(i - 40, 0);
  // Times are 16-bit, so the end marker's 32767 stops the walk; the sentinel slot 2049 stops
  // it over a full array.
  do {
    ++i;
  } while (a[i].end < t && i < kMaxNotes + 1);
  return i;
}

int findInsertPosition(const NoteArray& a, int t) {
  int i = 0;
  for (int b = 1024; b >= 1; b /= 2)
    if (a[i + b].start <= t) i += b;
  return i + 1;
}

void insertNote(NoteArray& a, const NoteRecord& r) {
  const int pos = findInsertPosition(a, r.start);
  // From the top, so the end marker after the last note moves up too.
  for (int j = std::min<int>(a.count + 1, kMaxNotes); j >= pos; --j)
    if (j + 1 <= kMaxNotes) a[j + 1] = a[j];
  a[pos] = r;
  ++a.count;
}

int findNoteAt(const NoteArray& a, int time, int pitch) {
  const int i = findFirstSounding(a, time) - 1;
  // At most 80 notes, and never past the last slot.
  for (int j = i + 1; j <= i + 80 && j <= kMaxNotes; ++j) {
    const NoteRecord& n = a[j];
    if (n.pitch == pitch && n.start <= time && time <= n.end) return j;
  }
  return 0;
}

void removeNote(NoteArray& a, int i) {
  for (int j = i; j <= a.count && j < kMaxNotes; ++j) a[j] = a[j + 1];
  // A full array has no end marker after its last note to move down.
  if (a.count == kMaxNotes) a[kMaxNotes] = kEndMarker;
  --a.count;
}

void openGap(NoteArray& a, int k, int pos, int d) {
  const int newTop = a.count + k;
  for (int j = newTop; j >= pos + k; --j) {
    NoteRecord r = a[j - k];
    r.start = static_cast<std::int16_t>(r.start + d);
    r.end = static_cast<std::int16_t>(r.end + d);
    a[j] = r;
  }
  a.count = static_cast<std::int16_t>(newTop);
}

}  // namespace scorepad
