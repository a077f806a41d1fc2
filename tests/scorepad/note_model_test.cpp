// The note array's searches and moves, and the editing commands over it, on small pieces.
#include <gtest/gtest.h>

#include "note_fixtures.h"
#include "scorepad/edits.h"

namespace {

using namespace scorepad;
using scorepad_test::checkInvariants;
using scorepad_test::N;
using scorepad_test::notesOf;
using scorepad_test::piece;

// For tests that look only at the notes and the result: the commands still need a hook to call
// before a change, and this one does nothing.
const BeforeChange kNoErase = [] {};

// Counts the erasures, which must come once and before the change.
struct EraseCounter {
  int count = 0;
  BeforeChange hook() {
    // The hook holds a pointer to this counter, so the counter must outlive the command it is
    // passed to.
    return [this] { ++count; };
  }
};

TEST(NoteArray, EqualStartsKeepTheirOrderOfInsertionAndMarkersFollow) {
  const NoteArray a = piece({{10, 20, 5}, {0, 4, 1}, {10, 12, 7}, {10, 30, 2}});
  EXPECT_EQ(notesOf(a), (std::vector<N>{{0, 4, 1}, {10, 20, 5}, {10, 12, 7}, {10, 30, 2}}));
  EXPECT_EQ(checkInvariants(a), "");
  // The position is the one after the last note starting at or before the time: past the three
  // notes at 10 it is 5, and for 9 it is 2, just behind the note at 0. This is what keeps equal
  // starts in order of insertion.
  EXPECT_EQ(findInsertPosition(a, 10), 5);
  EXPECT_EQ(findInsertPosition(a, 9), 2);
}

TEST(NoteArray, SearchesFindSoundingNotesWithinTheirLimits) {
  const NoteArray a = piece({{0, 4, 1}, {2, 50, 3}, {10, 20, 5}});
  // The first sounding note is the first whose end is not before the time, whatever its pitch. At
  // 3 that is note 1 (end 4); at 5 note 1 is over and note 2 (end 50) is the answer.
  EXPECT_EQ(findFirstSounding(a, 3), 1);
  EXPECT_EQ(findFirstSounding(a, 5), 2);
  EXPECT_EQ(findNoteAt(a, 20, 5), 3);  // the end belongs to the note
  // Notes are numbered from 1, so 0 can stand for "no note here".
  EXPECT_EQ(findNoteAt(a, 21, 5), 0);
  EXPECT_EQ(findNoteAt(a, 30, 3), 2);
  EXPECT_EQ(findNoteAt(a, 30, 4), 0);
  EXPECT_EQ(findFirstSounding(a, 1000), 4);  // the end marker

  // A long note more than 40 places before the halving's result is not found.
  NoteArray b;
  insertNote(b, {0, 10000, 9, 0});
  for (int i = 1; i <= 100; ++i) insertNote(b, {static_cast<std::int16_t>(i), static_cast<std::int16_t>(i + 1), 1, 0});
  // At time 50 the short notes around the result lie near place 51, too far from the long note at
  // place 1. At time 5 they lie near place 6, and the long note is within reach.
  EXPECT_EQ(findNoteAt(b, 50, 9), 0);
  EXPECT_EQ(findNoteAt(b, 5, 9), 1);

  // findNoteAt tests at most 80 notes from the first sounding one.
  for (int place : {80, 81}) {
    NoteArray c;
    // All starts are equal, so each note stays at the place of its insertion and `place` is also
    // the index of the single note with pitch 2.
    for (int i = 1; i <= 100; ++i) insertNote(c, {0, 50, static_cast<std::uint8_t>(i == place ? 2 : 1), 0});
    EXPECT_EQ(findNoteAt(c, 10, 2), place == 80 ? 80 : 0) << place;
  }
}

TEST(NoteArray, AFullArrayKeepsEverySearchInside) {
  NoteArray a;
  for (int i = 0; i < kMaxNotes; ++i)
    insertNote(a, {static_cast<std::int16_t>(i), static_cast<std::int16_t>(i + 1), 1, 0});
  ASSERT_EQ(a.count, kMaxNotes);
  // With no free slot left, the search must still stop at the end marker in the extra slot
  // kMaxNotes + 1.
  EXPECT_EQ(findFirstSounding(a, 32767), kMaxNotes + 1);
  EXPECT_EQ(findNoteAt(a, 32767, 1), 0);
  // Note 2,048 runs from 2,047 to 2,048, and as an end belongs to its note, it is the one found at
  // time 2,048.
  EXPECT_EQ(findNoteAt(a, 2048, 1), 2048);
  removeNote(a, 1);
  EXPECT_EQ(a.count, kMaxNotes - 1);
  EXPECT_EQ(checkInvariants(a), "");
}

TEST(Editing, MakeNoteFromTheMarkWithinItsRange) {
  EditState s;
  setMark(s, {100, 4});
  // Above the cursor, or 600 or more units below the view's bottom: nothing.
  EXPECT_EQ(makeNote(s, 1, {99, 4}, kNoErase), EditResult::Unchanged);
  EXPECT_EQ(makeNote(s, 700, {750, 4}, kNoErase), EditResult::Unchanged);
  // The second argument is the view's bottom, measured against the mark at 100: 700 is 600 units
  // away and refused, 699 is 599 away and accepted.
  EXPECT_EQ(makeNote(s, 699, {750, 4}, kNoErase), EditResult::Changed);
  // Mark and cursor at one time: one unit long; the mark stays for the next.
  EXPECT_EQ(makeNote(s, 1, {100, 9}, kNoErase), EditResult::Changed);
  // A note ends one unit after the cursor (750 gives 751) and takes the cursor's pitch: the second
  // has pitch 9 though the mark was set at pitch 4. Both start at 100, so the earlier one stays
  // first.
  EXPECT_EQ(notesOf(s.notes), (std::vector<N>{{100, 751, 4}, {100, 101, 9}}));
  EXPECT_EQ(s.markTime, 100);
}

TEST(Editing, CopyAndMoveTakeTheNoteAtTheMarkWithItsLength) {
  EditState s;
  s.notes = piece({{10, 15, 3}, {40, 42, 8}});
  s.notes[1].spare = 0x5A;
  // The mark need only lie within the note, here 2 units after its start. The copy still begins
  // exactly at the cursor time, keeps the length of 5 and takes the cursor's pitch: {30, 35, 6}.
  setMark(s, {12, 3});
  EXPECT_EQ(copyOrMoveNote(s, {30, 6}, false, kNoErase), EditResult::Changed);
  EXPECT_EQ(notesOf(s.notes), (std::vector<N>{{10, 15, 3}, {30, 35, 6}, {40, 42, 8}}));
  EXPECT_EQ(s.notes[2].spare, 0x5A);  // the spare byte travels with the record
  EXPECT_EQ(copyOrMoveNote(s, {50, 1}, true, kNoErase), EditResult::Changed);
  EXPECT_EQ(notesOf(s.notes), (std::vector<N>{{30, 35, 6}, {40, 42, 8}, {50, 55, 1}}));
  // The mark still points at time 12, pitch 3, where no note is left after the move.
  EXPECT_EQ(copyOrMoveNote(s, {60, 1}, true, kNoErase), EditResult::Empty);  // moved away
  EXPECT_EQ(checkInvariants(s.notes), "");
}

TEST(Editing, DeleteAtCursorMovesTheMark) {
  EditState s;
  s.notes = piece({{10, 15, 3}});
  // The mark moves to the cursor even when there is nothing to delete.
  EXPECT_EQ(deleteNoteAtCursor(s, {9, 3}, kNoErase), EditResult::Empty);
  EXPECT_EQ(s.markTime, 9);
  // Time 15 is the note's end, which still counts as part of it.
  EXPECT_EQ(deleteNoteAtCursor(s, {15, 3}, kNoErase), EditResult::Changed);
  EXPECT_EQ(s.notes.count, 0);
  EXPECT_EQ(checkInvariants(s.notes), "");
}

// Notes 1..4 at pitch 1, 10 units apart and 5 long: the block is notes 2..3.
EditState blockFixture() {
  EditState s;
  s.notes = piece({{0, 5, 1}, {10, 15, 2}, {20, 25, 3}, {30, 35, 4}});
  // Mark and cursor must each hit a note in both time and pitch: the mark picks note 2 as the
  // first of the block, the cursor note 3 as the last.
  setMark(s, {10, 2});
  // An ASSERT would not compile here, as it returns without a value and this function returns a
  // state.
  EXPECT_EQ(defineBlock(s, {20, 3}), EditResult::Defined);
  return s;
}

TEST(Blocks, DefineNeedsBothNotesInOrder) {
  EditState s = blockFixture();
  EXPECT_EQ(s.block.first, 2);
  EXPECT_EQ(s.block.last, 3);
  EXPECT_EQ(s.block.size, 2);
  EXPECT_EQ(s.markTime, 20);  // the mark moved to the cursor
  // The mark is now on note 4 and the cursor on note 1, so the order is reversed. The failed
  // definition also drops the block that was valid before.
  setMark(s, {30, 4});
  EXPECT_EQ(defineBlock(s, {0, 1}), EditResult::Empty);  // first after last
  EXPECT_FALSE(s.block.defined);
}

TEST(Blocks, CopyToTheCursorTime) {
  struct Case {
    const char* what;
    int cursor;
    EditResult result;
    std::vector<N> notes;
    // The block's indices after the command: they follow the new copy, or stay at 2 and 3 when the
    // command is refused.
    int first, last;
  };
  // Block 10..25 (duration 15); everything at or after the insertion point moves 15 later.
  const Case cases[] = {
      {"after the piece",
       50,
       EditResult::Changed,
       {{0, 5, 1}, {10, 15, 2}, {20, 25, 3}, {30, 35, 4}, {50, 55, 2}, {60, 65, 3}},
       5,
       6},
      {"at a note's start: one unit later",
       30,
       EditResult::Changed,
       {{0, 5, 1}, {10, 15, 2}, {20, 25, 3}, {30, 35, 4}, {31, 36, 2}, {41, 46, 3}},
       5,
       6},
      {"between notes",
       27,
       EditResult::Changed,
       {{0, 5, 1}, {10, 15, 2}, {20, 25, 3}, {27, 32, 2}, {37, 42, 3}, {45, 50, 4}},
       4,
       5},
      {"before the block: the copy in front, the block later",
       2,
       EditResult::Changed,
       {{0, 5, 1}, {2, 7, 2}, {12, 17, 3}, {25, 30, 2}, {35, 40, 3}, {45, 50, 4}},
       2,
       3},
      {"inside the block", 15, EditResult::BadBlock, {{0, 5, 1}, {10, 15, 2}, {20, 25, 3}, {30, 35, 4}}, 2, 3},
  };
  // In the case "between notes" the copy starts at 27, so its notes keep their distance of 10 and
  // fall at 27 and 37, while the old note 4 moves from 30 to 45. At 30 exactly, the insertion
  // point is behind note 4, which therefore does not move.
  for (const Case& c : cases) {
    EditState s = blockFixture();
    EraseCounter erased;
    // The cursor's pitch 9 occurs in no expected note: a block copy keeps the pitches of its notes
    // and uses only the cursor's time.
    EXPECT_EQ(copyBlock(s, {c.cursor, 9}, erased.hook()), c.result) << c.what;
    EXPECT_EQ(notesOf(s.notes), c.notes) << c.what;
    EXPECT_EQ(s.block.first, c.first) << c.what;
    EXPECT_EQ(s.block.last, c.last) << c.what;
    // A refused copy must not call the hook, or the display would be erased with no change to
    // follow.
    EXPECT_EQ(erased.count, c.result == EditResult::Changed ? 1 : 0) << c.what;
    EXPECT_EQ(checkInvariants(s.notes), "") << c.what;
  }
}

TEST(Blocks, DeleteKeepsLaterTimesAndRepeatFollowsTheBlock) {
  EditState s = blockFixture();
  EXPECT_EQ(deleteBlock(s, kNoErase), EditResult::Changed);
  // The note at 30 stays where it is: deleting a block leaves its time as a rest.
  EXPECT_EQ(notesOf(s.notes), (std::vector<N>{{0, 5, 1}, {30, 35, 4}}));
  EXPECT_FALSE(s.block.defined);
  EXPECT_EQ(checkInvariants(s.notes), "");

  s = blockFixture();
  EraseCounter erased;
  EXPECT_EQ(repeatBlock(s, 0, erased.hook()), EditResult::Unchanged);
  EXPECT_EQ(erased.count, 0);
  // The copies follow the block's end at 25 without a gap, starting at 25 and 40. Note 4 moves by
  // 2 x 15 units, from 30 to 60, and the hook is called once for both copies.
  EXPECT_EQ(repeatBlock(s, 2, erased.hook()), EditResult::Changed);
  EXPECT_EQ(erased.count, 1);
  EXPECT_EQ(notesOf(s.notes),
            (std::vector<N>{
                {0, 5, 1}, {10, 15, 2}, {20, 25, 3}, {25, 30, 2}, {35, 40, 3}, {40, 45, 2}, {50, 55, 3}, {60, 65, 4}}));
  EXPECT_EQ(s.block.first, 6);  // the last copy
  EXPECT_EQ(s.block.last, 7);
  EXPECT_EQ(checkInvariants(s.notes), "");
}

TEST(Blocks, IndicesOutsideTheNotesAreABadBlock) {
  EditState s = blockFixture();
  s.notes = piece({{0, 5, 1}, {10, 15, 2}});  // a smaller piece loaded: the block keeps 2..3
  const NoteArray before = s.notes;
  // The block's last index is 3 but only 2 notes exist, so each command must refuse before it
  // touches a slot. The refusals leave the block defined, which the delete after the next load
  // relies on.
  EXPECT_EQ(copyBlock(s, {50, 1}, kNoErase), EditResult::BadBlock);
  EXPECT_EQ(deleteBlock(s, kNoErase), EditResult::BadBlock);
  EXPECT_EQ(repeatBlock(s, 1, kNoErase), EditResult::BadBlock);
  EXPECT_EQ(notesOf(s.notes), notesOf(before));
  // A load that keeps the block in range: the block commands use the old indices on it.
  s.notes = piece({{0, 5, 1}, {10, 15, 2}, {20, 30, 3}});
  EXPECT_EQ(deleteBlock(s, kNoErase), EditResult::Changed);
  EXPECT_EQ(notesOf(s.notes), (std::vector<N>{{0, 5, 1}}));
}

TEST(Blocks, EditsThatWouldLoseNotesOrPassTheLastTimeChangeNothing) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; kNoErase has static
    // storage and needs no capture.
    EditResult (*edit)(EditState&);
  };
  const Case cases[] = {
      {"End at 32,766",
       [](EditState& s) {
         setMark(s, {32000, 1});
         // The view's bottom is 591 units from the mark, within the 600 limit, so the refusal
         // comes from the end time, which would be 32,766 + 1.
         return makeNote(s, 32591, {32766, 1}, kNoErase);
       }},
      {"F1 past the last time",
       [](EditState& s) {
         setMark(s, {0, 1});
         // Note 1 is 5 units long, so its copy would end at 32,768, past what a signed 16-bit time
         // holds.
         return copyOrMoveNote(s, {32763, 1}, false, kNoErase);
       }},
      {"F2 past the last time",
       [](EditState& s) {
         setMark(s, {0, 1});
         return copyOrMoveNote(s, {32763, 1}, true, kNoErase);
       }},
      {"F4 moving notes past it",
       [](EditState& s) {
         // The insertion at 5 would move the last note's end by the block's 15 units, from 32,760
         // to 32,775.
         return copyBlock(s, {5, 1}, kNoErase);
       }},
      {"F9 eight times", [](EditState& s) { return repeatBlock(s, 8, kNoErase); }},
  };
  for (const Case& c : cases) {
    EditState s = blockFixture();
    // Only the end changes, so the order by start still holds.
    s.notes[4].end = 32760;  // the last note ends late
    const auto before = notesOf(s.notes);
    EXPECT_EQ(c.edit(s), EditResult::NoRoom) << c.what;
    EXPECT_EQ(notesOf(s.notes), before) << c.what;
  }
  // 2,048 notes: no note more, no copy.
  EditState full;
  for (int i = 0; i < kMaxNotes; ++i)
    insertNote(full.notes, {static_cast<std::int16_t>(i), static_cast<std::int16_t>(i + 1), 1, 0});
  setMark(full, {0, 1});
  EXPECT_EQ(makeNote(full, 1, {5, 2}, kNoErase), EditResult::NoRoom);
  EXPECT_EQ(copyOrMoveNote(full, {5, 2}, false, kNoErase), EditResult::NoRoom);
  // The count stays the same, as the old note gives up its slot. Note {0, 1, 1} becomes {5, 6, 2}.
  EXPECT_EQ(copyOrMoveNote(full, {5, 2}, true, kNoErase), EditResult::Changed);  // a move needs no room
  EXPECT_EQ(defineBlock(full, {1, 1}), EditResult::Empty);                       // the mark's note moved away
  setMark(full, {1, 1});
  // Mark and cursor on one note make a block of a single note. Its repeat needs just one slot more
  // and its times are far from the limit, so only the full array can refuse it.
  ASSERT_EQ(defineBlock(full, {1, 1}), EditResult::Defined);
  EXPECT_EQ(repeatBlock(full, 1, kNoErase), EditResult::NoRoom);
  EXPECT_EQ(full.notes.count, kMaxNotes);
}

}  // namespace
