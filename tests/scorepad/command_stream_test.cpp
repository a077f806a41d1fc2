// The stream builder byte for byte, and the tempo factor.
#include <gtest/gtest.h>

#include <vector>

#include "note_fixtures.h"
#include "scorepad/command_stream.h"

namespace {

using scorepad::buildCommandStream;
using scorepad::tempoFactor;
using scorepad_test::piece;
using Bytes = std::vector<std::uint8_t>;

// The expected bytes read as commands. A wait is 00 and a number of units, a start is the voice,
// 01 and the pitch plus the second argument (pitch 1 + 35 = 24h), a stop is the voice and 00, and
// FFh ends the stream.
TEST(CommandStream, Table) {
  struct Case {
    const char* what;
    scorepad::NoteArray notes;
    Bytes stream;
  };
  // In the sixth-note case voice 5 starts again at time 2 with pitch 6 (29h) and stops at 4. The
  // next wait is 6 units, straight to 10, since the replaced note's end at 8 yields no command.
  const Case cases[] = {
      {"empty piece", piece({}), {0xFF}},
      {"two notes from 1 to 11: voice 2 stops before voice 1",
       piece({{1, 11, 1}, {1, 11, 2}}),
       {0x00, 0x01, 0x01, 0x01, 0x24, 0x02, 0x01, 0x25, 0x00, 0x0A, 0x02, 0x00, 0x01, 0x00, 0xFF}},
      {"a stop at a start comes first and frees the voice",
       piece({{0, 5, 1}, {5, 6, 2}}),
       {0x01, 0x01, 0x24, 0x00, 0x05, 0x01, 0x00, 0x01, 0x01, 0x25, 0x00, 0x01, 0x01, 0x00, 0xFF}},
      {"a sixth note takes voice 5; the stop of its old note is never written",
       piece({{0, 10, 1}, {0, 10, 2}, {0, 10, 3}, {0, 10, 4}, {0, 8, 5}, {2, 4, 6}}),
       {0x01, 0x01, 0x24, 0x02, 0x01, 0x25, 0x03, 0x01, 0x26, 0x04, 0x01, 0x27, 0x05, 0x01, 0x28, 0x00, 0x02, 0x05,
        0x01, 0x29, 0x00, 0x02, 0x05, 0x00, 0x00, 0x06, 0x04, 0x00, 0x03, 0x00, 0x02, 0x00, 0x01, 0x00, 0xFF}},
      {"a 600-unit rest: waits of 255, 255 and 90",
       piece({{0, 1, 1}, {601, 602, 1}}),
       {0x01, 0x01, 0x24, 0x00, 0x01, 0x01, 0x00, 0x00, 0xFF, 0x00, 0xFF,
        0x00, 0x5A, 0x01, 0x01, 0x24, 0x00, 0x01, 0x01, 0x00, 0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(buildCommandStream(c.notes, 35), c.stream) << c.what;
}

TEST(CommandStream, ALongStreamFitsItsArea) {
  // 2,048 notes each alone (a wait, a start, a wait, a stop: 9 bytes); before the last one a
  // rest of 15,630 units (62 waits), and it lasts 766 units (4 waits).
  scorepad::NoteArray a;
  // The slots are filled directly, without insertNote, so the order by start and the count are
  // kept by hand. The loop's last note ends at 8 x 2,046 + 2 = 16,370, which leaves the rest of
  // 15,630 units before 32,000.
  for (int i = 0; i < scorepad::kMaxNotes - 1; ++i)
    a[i + 1] = {static_cast<std::int16_t>(8 * i + 1), static_cast<std::int16_t>(8 * i + 2), 1, 0};
  a[scorepad::kMaxNotes] = {32000, 32766, 1, 0};
  a.count = scorepad::kMaxNotes;
  const Bytes stream = buildCommandStream(a, 35);
  // Nine bytes a note already include one wait before it and one during it, so the long rest adds
  // 61 waits and the long note 3, at two bytes each: 18,432 + 128 + 1 = 18,561.
  EXPECT_EQ(stream.size(), 2048u * 9 + (61 + 3) * 2 + 1);
  EXPECT_LE(stream.size(), scorepad::kStreamAreaBytes);
  EXPECT_EQ(stream.back(), 0xFF);
}

// 781,250 is divided by the first argument and then by the second: 73 and 120 give about 10,702
// and then 89.2, so 89. The result is unsigned, so -89 is compared as 65,447.
TEST(TempoFactor, NearestIntegerOfItsTwoDivisions) {
  EXPECT_EQ(tempoFactor(73, 120), 89);
  EXPECT_EQ(tempoFactor(50, 120), 130);
  EXPECT_EQ(tempoFactor(73, 60), 178);
  EXPECT_EQ(tempoFactor(73, 41), 261);  // above 255: the player takes the low byte
  EXPECT_EQ(tempoFactor(-73, 120), static_cast<std::uint16_t>(-89));
  EXPECT_EQ(tempoFactor(1, 1), 781250 % 65536);  // past 16 bits: its low 16 bits
  EXPECT_EQ(tempoFactor(625, 5), 250);           // 781,250 / 625 / 5 exactly
  EXPECT_EQ(tempoFactor(2, 625), 625);
}

}  // namespace
