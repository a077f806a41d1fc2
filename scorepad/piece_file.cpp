/*
 * Converts between the note array and the bytes of a piece file. Saving walks slots 1..count.
 * Loading takes two steps: parseRecords decodes without judging, then pieceFromRecords filters,
 * sorts and cuts, so raw records must pass through the second step before the editor's searches
 * see them.
 */
#include "scorepad/piece_file.h"

#include <algorithm>

namespace scorepad {

std::vector<std::uint8_t> pieceFileBytes(const NoteArray& a) {
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(a.count) * kRecordBytes);
  for (int i = 1; i <= a.count; ++i) {
    const NoteRecord& r = a[i];
    const auto start = static_cast<std::uint16_t>(r.start);
    const auto end = static_cast<std::uint16_t>(r.end);
    // Low byte first: a start of 300 (0x012C) becomes 2C 01.
    out.insert(out.end(), {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(start >> 8),
                           static_cast<std::uint8_t>(end), static_cast<std::uint8_t>(end >> 8), r.pitch, r.spare});
  }
  return out;
}

std::vector<NoteRecord> parseRecords(std::span<const std::uint8_t> bytes) {
  std::vector<NoteRecord> records;
  records.reserve(bytes.size() / kRecordBytes);
  // With 13 bytes, records are read at 0 and 6; at 12 the test 18 <= 13 ends the loop.
  for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
    NoteRecord r;
    // Bytes FF FF become -1 here, which pieceFromRecords drops.
    r.start = static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
    r.end = static_cast<std::int16_t>(bytes[at + 2] | (bytes[at + 3] << 8));
    r.pitch = bytes[at + 4];
    r.spare = bytes[at + 5];
    records.push_back(r);
  }
  return records;
}

PieceFromFile pieceFromRecords(std::vector<NoteRecord> records) {
  // The editor's searches and the stream builder rely on sorted notes that end before the end
  // marker's time; a record that breaks that is not taken.
  std::erase_if(records, [](const NoteRecord& r) {
    return r.pitch < 1 || r.pitch > kPitchCount || r.start < 0 || r.end <= r.start || r.end > kLatestNoteEnd;
  });
  std::stable_sort(records.begin(), records.end(),
                   [](const NoteRecord& x, const NoteRecord& y) { return x.start < y.start; });
  PieceFromFile piece;
  // Counted after the filter, so dropped records never set it.
  piece.cut = records.size() > static_cast<std::size_t>(kMaxNotes);
  const int n = std::min<int>(static_cast<int>(records.size()), kMaxNotes);
  // Slots past n keep the constructor's end markers.
  for (int i = 0; i < n; ++i) piece.notes[i + 1] = records[static_cast<std::size_t>(i)];
  piece.notes.count = static_cast<std::int16_t>(n);
  return piece;
}

}  // namespace scorepad
