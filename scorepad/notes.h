// The note model: 6-byte note records in one sorted array of 2,048 slots with end markers
// after the last note, and the searches and moves the editor and the player's stream builder
// make over it.
//
// Index conventions: slots 1..2048 hold notes 1..count and then end markers; slot 0 exists and
// is never a note (all zero); slot 2049 is an end marker that no operation writes, so a search
// over a full array still stops.
#pragma once

#include <array>
#include <cstdint>

namespace scorepad {

struct NoteRecord {
  std::int16_t start = 0;  // first time unit of the note
  std::int16_t end = 0;    // time unit where the note ends (end > start)
  std::uint8_t pitch = 0;  // 1..60, 1 = the lowest C
  std::uint8_t spare = 0;  // not interpreted; travels with the record
  friend constexpr bool operator==(const NoteRecord&, const NoteRecord&) = default;
};

inline constexpr int kMaxNotes = 2048;
inline constexpr int kPitchCount = 60;
inline constexpr std::int16_t kEndMarkerTime = 32767;
// The latest end a note may have: one below the end marker's, so that a note never reads as
// an end marker and the stream builder's "every voice free" (32767) stays distinct.
inline constexpr std::int16_t kLatestNoteEnd = 32766;
inline constexpr NoteRecord kEndMarker{kEndMarkerTime, kEndMarkerTime, 0, 0};

struct NoteArray {
  std::array<NoteRecord, kMaxNotes + 2> note{};  // [0] unused, [1..2048], [2049] sentinel
  std::int16_t count = 0;

  NoteArray() { clear(); }
  // Every slot 1..2049 an end marker, no notes.
  void clear();
  NoteRecord& operator[](int i) { return note[static_cast<std::size_t>(i)]; }
  const NoteRecord& operator[](int i) const { return note[static_cast<std::size_t>(i)]; }
};

// Index of the first note that ends at or after t, found by halving and then walking from at
// most 40 places before the halving's result (a note that ends late but lies further back is
// not found). Returns count+1 (an end marker) when none does.
int findFirstSounding(const NoteArray& a, int t);
// The slot after every note starting at or before t.
int findInsertPosition(const NoteArray& a, int t);
// Inserts after the notes starting at or before the record's start. The caller makes sure
// there is room (count < 2048).
void insertNote(NoteArray& a, const NoteRecord& r);
// The first of at most 80 notes from findFirstSounding(time) on with this pitch that sounds at
// time (start <= time <= end); 0 when none.
int findNoteAt(const NoteArray& a, int time, int pitch);
// Removes note i (1..count): the later notes and the first end marker move down one slot.
void removeNote(NoteArray& a, int i);
// Moves every note from pos on k slots up and d time units later; slots pos..pos+k-1 keep
// their old contents for the caller to fill. The caller makes sure count + k <= 2048.
void openGap(NoteArray& a, int k, int pos, int d);

}  // namespace scorepad
