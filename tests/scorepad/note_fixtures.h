// Small pieces for the note-model tests: notes given as (start, end, pitch), inserted in order.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "scorepad/edits.h"

namespace scorepad_test {

struct N {
  int start, end, pitch;
  friend bool operator==(const N&, const N&) = default;
};

inline scorepad::NoteRecord record(N n) {
  return {static_cast<std::int16_t>(n.start), static_cast<std::int16_t>(n.end), static_cast<std::uint8_t>(n.pitch), 0};
}

inline scorepad::NoteArray piece(std::initializer_list<N> notes) {
  scorepad::NoteArray a;
  for (const N& n : notes) scorepad::insertNote(a, record(n));
  return a;
}

inline std::vector<N> notesOf(const scorepad::NoteArray& a) {
  std::vector<N> out;
  for (int i = 1; i <= a.count; ++i) out.push_back({a[i].start, a[i].end, a[i].pitch});
  return out;
}

// Every slot after the notes holds the end marker, and the notes are sorted by start.
inline std::string checkInvariants(const scorepad::NoteArray& a) {
  for (int i = 2; i <= a.count; ++i)
    if (a[i].start < a[i - 1].start) return "unsorted at " + std::to_string(i);
  for (int i = a.count + 1; i <= scorepad::kMaxNotes + 1; ++i)
    if (!(a[i] == scorepad::kEndMarker)) return "no end marker at " + std::to_string(i);
  return {};
}

}  // namespace scorepad_test
