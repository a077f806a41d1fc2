// Piece files: the 6-byte records both ways, and what a load keeps of a file.
#include <gtest/gtest.h>

#include <vector>

#include "note_fixtures.h"
#include "scorepad/piece_file.h"

namespace {

using namespace scorepad;
using scorepad_test::N;
using scorepad_test::notesOf;
using scorepad_test::piece;

TEST(PieceFile, RecordsRoundTripLittleEndianWithTheSpareByte) {
  NoteArray a = piece({{0, 12, 29}, {300, 1000, 60}, {-0, 1, 1}});
  a[2].spare = 0xA5;
  const std::vector<std::uint8_t> bytes = pieceFileBytes(a);
  ASSERT_EQ(bytes.size(), 18u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<std::uint8_t>{0x00, 0x00, 0x0C, 0x00, 0x1D, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0xA5}));
  const PieceFromFile back = pieceFromRecords(parseRecords(bytes));
  EXPECT_FALSE(back.cut);
  EXPECT_EQ(notesOf(back.notes), notesOf(a));
  EXPECT_EQ(back.notes[2].spare, 0xA5);
  EXPECT_TRUE(pieceFileBytes(NoteArray{}).empty());  // an empty piece is an empty file
}

TEST(PieceFile, RecordsThatCannotBeNotesAreLeftOutAndTheRestSorted) {
  const std::vector<NoteRecord> records = {
      {50, 60, 1, 1}, {10, 20, 0, 0},    {10, 20, 61, 0}, {-1, 5, 3, 0},      {30, 30, 3, 0},
      {30, 29, 3, 0}, {30, 32767, 3, 0}, {10, 11, 2, 2},  {40, 32766, 60, 0}, {10, 15, 4, 3},
  };
  const PieceFromFile p = pieceFromRecords(records);
  EXPECT_EQ(notesOf(p.notes), (std::vector<N>{{10, 11, 2}, {10, 15, 4}, {40, 32766, 60}, {50, 60, 1}}));
  EXPECT_EQ(p.notes[1].spare, 2);  // equal starts in the file's order
  EXPECT_EQ(p.notes[2].spare, 3);
  EXPECT_EQ(scorepad_test::checkInvariants(p.notes), "");
  // A trailing part of a record is not read.
  EXPECT_EQ(parseRecords(std::vector<std::uint8_t>(17, 1)).size(), 2u);
}

TEST(PieceFile, MoreThan2048NotesAreCut) {
  std::vector<NoteRecord> records;
  for (int i = 0; i < 2100; ++i) records.push_back({static_cast<std::int16_t>(2100 - i), 3000, 5, 0});
  const PieceFromFile p = pieceFromRecords(records);
  EXPECT_TRUE(p.cut);
  EXPECT_EQ(p.notes.count, kMaxNotes);
  EXPECT_EQ(p.notes[1].start, 1);  // sorted before the cut: the earliest are kept
  EXPECT_EQ(p.notes[kMaxNotes].start, 2048);
  EXPECT_EQ(scorepad_test::checkInvariants(p.notes), "");
}

}  // namespace
