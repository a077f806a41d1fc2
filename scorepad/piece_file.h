// Piece files: the notes as 6-byte records (start, end: 16-bit little-endian; pitch; spare),
// no header, in the order of the note array. Bytes after the last whole record are ignored.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "scorepad/notes.h"

namespace scorepad {

inline constexpr std::size_t kRecordBytes = 6;

std::vector<std::uint8_t> pieceFileBytes(const NoteArray& a);
// Records to notes 1..n of a fresh array, each as written in the file.
std::vector<NoteRecord> parseRecords(std::span<const std::uint8_t> bytes);

// A file's records as a piece the editor can hold: records that cannot be notes (pitch outside
// 1..60, start below 0, end not above the start or past 32,766) are left out, the rest sorted
// by start keeping the file's order among equal starts, and cut at 2,048 notes.
struct PieceFromFile {
  NoteArray notes;
  bool cut = false;  // more than 2,048 notes
};
PieceFromFile pieceFromRecords(std::vector<NoteRecord> records);

}  // namespace scorepad
