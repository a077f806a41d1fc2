// The music editor as a program: its start screen, the roll after every command, messages,
// prompts and the playback parameters, piece files and the wave file at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "note_fixtures.h"
#include "pc/cp866.h"
#include "scorepad_fixture.h"

namespace {

using namespace scorepad;
using scorepad_test::N;
using scorepad_test::notesOf;
using scorepad_test::piece;
using scorepad_test::ScorepadMachine;

TEST(ScorepadScreen, StartScreenPixelsAndCells) {
  ScorepadMachine m;
  startUp(m.s);
  EXPECT_EQ(m.machine.pc.video.mode(), 6);
  struct Pixel {
    int x, y;
    bool lit;
    const char* what;
  };
  const Pixel pixels[] = {
      {1, 1, false, "the strip's corner, inverted twice"},
      {2, 1, true, "bottom line"},
      {421, 1, true, "bottom line's end"},
      {1, 2, true, "left side"},
      {1, 20, true, "left side's top"},
      {421, 20, true, "top line's end"},
      {422, 20, false, "right of the strip"},
      {13, 5, true, "first white-key divider"},
      {14, 5, false, "right of a divider"},
      {421, 19, true, "last divider (84 x 4 + 85)"},
      {9, 10, true, "black key, first line"},
      {14, 19, true, "black key, sixth line"},
      {15, 15, false, "right of a black key"},
      {9, 9, false, "below a black key"},
      {1, 22, true, "grid"},
      {8, 198, true, "grid, top row"},
      {8, 21, false, "between grid rows"},
      {421, 198, true, "grid, its last column (c = 60)"},
      {9, 198, true, "top mark"},
      {14, 198, true, "top mark's end"},
      {1, 199, true, "top edge"},
      {436, 4, true, "pitch field"},
      {500, 26, true, "pitch field's corner"},
      {468, 15, false, "inside the pitch field"},
      {534, 21, true, "page band"},
      {639, 34, true, "page band's corner"},
      {534, 35, false, "above the page band"},
      {620, 0, true, "corner band"},
      {619, 5, false, "left of the corner band"},
      {433, 171, true, "title frame"},
      {639, 195, true, "title frame's corner"},
      {433, 45, true, "message frame"},
      {639, 168, true, "message frame's corner"},
      {100, 100, false, "empty roll"},
  };
  for (const Pixel& p : pixels) EXPECT_EQ(m.lit(p.x, p.y), p.lit) << p.what;
  // Texts in the window of columns 55..79.
  EXPECT_EQ(m.textAt(56, 2, 24), "Графический Муз-Редактор");
  EXPECT_EQ(m.textAt(56, 3, 10), "\"ЗВУКОЛАД\"");
  EXPECT_EQ(m.textAt(69, 22, 5), "Стран");
  EXPECT_EQ(m.textAt(55, 24, 22), "          ♫ Nota bene!");
  EXPECT_EQ(m.s.tempoFactor, 89);
}

TEST(ScorepadScreen, CrosshairCrossesUnlitAndPitchNameFollowsLeftAndRight) {
  ScorepadMachine m;
  startUp(m.s);
  m.keys("Right Right Esc");
  m.passes();
  // Column 34 + 6 + 6 = 46: (45 mod 12 = 9) "Ля", octave 4; shown at (2,24).
  EXPECT_EQ(m.textAt(56, 24, 7), "Ля    4");
  EXPECT_EQ(m.s.cursorColumn, 46);

  // While the cursor waits for a key: both lines drawn (inverting the grid and the top edge
  // under them), their crossing unlit; after the key, gone.
  ScorepadMachine w;
  startUp(w.s);
  const auto before = w.roll();
  w.keys("wait:300 F5");
  bool checked = false;
  w.machine.pc.machine.schedule(200 * pc::kNsPerMs, [&] {
    const int x = 7 * (34 - 1) + 5, y = 50 + 20;
    EXPECT_TRUE(w.lit(x, 18));
    EXPECT_TRUE(w.lit(x, 198));
    EXPECT_FALSE(w.lit(x, 199));  // the top edge's pixel, inverted again
    EXPECT_TRUE(w.lit(2, y));
    EXPECT_FALSE(w.lit(1, y));  // a grid pixel, inverted again
    EXPECT_TRUE(w.lit(420, y));
    EXPECT_FALSE(w.lit(x, y));
    checked = true;
  });
  // The spinner turns every 100 ms: "|", "/", "-" by 250 ms.
  w.machine.pc.machine.schedule(250 * pc::kNsPerMs, [&] { EXPECT_EQ(w.textAt(79, 3, 1), "-"); });
  bool restored = false;
  w.passes([&] {
    if (!restored) restored = w.roll() == before;
  });
  EXPECT_TRUE(checked);
  EXPECT_TRUE(restored);
}

TEST(ScorepadScreen, CursorStepsAndScrolling) {
  ScorepadMachine m;
  startUp(m.s);
  // Up three times: 50 -> 70 -> 90 -> 110; Home, Down: 109; Left 9 times from 34 clamps at 25.
  m.keys("Enter Up Up Up Home Down PgDn H H P PgUp Home");
  std::vector<int> scrolls;
  m.passes([&] { scrolls.push_back(m.s.scroll); });
  // Enter before any Page key: direction 0, no scroll; Page Down by the row (109); "H" is Up.
  ASSERT_GE(scrolls.size(), 3u);
  EXPECT_EQ(scrolls[0], 1);
  EXPECT_EQ(scrolls[1], 1 + 109);
  EXPECT_EQ(scrolls[2], 1);  // Page Up by row 110 clamps at 1
  EXPECT_EQ(m.s.rowStep, 20);
  EXPECT_EQ(m.textAt(75, 22, 3), "  1");

  // Row 177: one screen a Page Down; Enter goes ten rows' worth; the scroll stays below the top.
  ScorepadMachine b;
  startUp(b.s);
  b.s.cursorRow = 177;
  b.keys(
      "PgDn Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter Enter");
  std::vector<int> s2;
  b.passes([&] { s2.push_back(b.s.scroll); });
  EXPECT_EQ(s2[0], 178);
  EXPECT_EQ(s2[1], 178 + 1770);
  EXPECT_EQ(b.s.scroll, kLatestScroll);
  EXPECT_EQ(b.textAt(75, 22, 3), std::to_string(kLatestScroll / 177 + 1));
}

// After every command the roll equals a fresh empty roll with the notes drawn once: nothing
// left over from an erase that missed or a redraw that doubled.
TEST(ScorepadScreen, AfterEveryCommandTheRollIsOneDrawingOfTheNotes) {
  ScorepadMachine m;
  m.writePiece("p.not", piece({{0, 30, 1}, {5, 9, 60}, {40, 400, 30}, {100, 110, 12}}));
  startUp(m.s);
  ScorepadMachine reference;
  startUp(reference.s);
  std::vector<std::uint8_t> emptyRoll;
  for (int i = 0; i < 0x4000; ++i)
    emptyRoll.push_back(reference.machine.pc.peek(0xB800, static_cast<std::uint16_t>(i)));
  // Notes made, copied, moved and deleted; a block defined, copied, repeated and deleted; a
  // piece loaded; scrolling; the listing; the parameters.
  m.keys(
      "Ins Up Up End Right End Home Up Up Up End F1 Left Left R Home Up Up O < Down Down = "
      "Ins Up Up Up Up b Right > C 2 PgDn Enter PgUp Enter @ Down End "
      "A 'p.not' Enter Home Up Up Up Up Up Up Up Ins Left Left Left Left Left Left Left O ; F3 "
      "Ins Up Up b Up > PgDn PgDn PgUp PgUp Esc Up F9 3 Ctrl+F5 F6 F1 F2 F3 F4 F6 F9 Q I I Enter");
  int passes = 0;
  int most = 0;
  m.passes([&] {
    ++passes;
    most = std::max<int>(most, m.s.edit.notes.count);
    for (int i = 0; i < 0x4000; ++i)
      reference.machine.pc.poke(0xB800, static_cast<std::uint16_t>(i), emptyRoll[static_cast<std::size_t>(i)]);
    reference.s.edit.notes = m.s.edit.notes;
    reference.s.scroll = m.s.scroll;
    redrawView(reference.s);
    ASSERT_EQ(m.roll(), reference.roll()) << "after pass " << passes << " (key " << m.s.lastKey << ")";
  });
  EXPECT_GT(passes, 40);
  // Five notes at most: the loaded piece's four and the one made on top of it; the deletes
  // that follow leave four.
  EXPECT_EQ(most, 5);
  EXPECT_EQ(m.s.edit.notes.count, 4);
  EXPECT_EQ(scorepad_test::checkInvariants(m.s.edit.notes), "");
}

TEST(ScorepadMessages, AtTheirPlaces) {
  ScorepadMachine m;
  startUp(m.s);
  m.keys("F3 wait:1");
  m.passes();
  EXPECT_EQ(m.textAt(57, 6, 22), "Пусто !               ");
  // A block of two notes: its size, and (3,7) blanked; a copy to a time between their starts
  // is refused; above them it is made.
  ScorepadMachine b;
  startUp(b.s);
  b.s.edit.notes = piece({{40, 60, 34}, {60, 80, 34}});
  b.keys("Ins Up b wait:1");
  b.passes();
  EXPECT_EQ(b.textAt(57, 6, 21), "Блок из   2 нот      ");
  EXPECT_EQ(b.textAt(57, 7, 22), std::string(22, ' '));
  b.keys("Down F4 wait:1");
  b.passes();
  EXPECT_EQ(b.s.edit.notes.count, 2);
  EXPECT_EQ(b.textAt(57, 7, 19), "Плохой блок        ");
  b.keys("PgDn F4 wait:1");
  b.passes();
  EXPECT_EQ(notesOf(b.s.edit.notes), (std::vector<N>{{40, 60, 34}, {60, 80, 34}, {100, 120, 34}, {120, 140, 34}}));
  EXPECT_EQ(b.s.edit.block.first, 3);
  // No room: a note ending past 32,766.
  ScorepadMachine r;
  startUp(r.s);
  r.s.scroll = static_cast<std::int16_t>(kLatestScroll);
  r.s.cursorRow = 177;
  r.keys("Ins End wait:1");
  r.passes();
  EXPECT_EQ(r.s.edit.notes.count, 0);
  EXPECT_EQ(r.textAt(57, 7, 22), "Нет места для нот     ");
}

TEST(ScorepadMessages, TheListingAndTheRepeatQuestion) {
  ScorepadMachine m;
  startUp(m.s);
  m.s.edit.notes = piece({{3, 8, 5}, {10, 400, 60}});
  m.keys("Esc wait:1");
  m.passes();
  // From (1,2) of the window (screen column 55): index, start, end, pitch.
  EXPECT_EQ(m.textAt(55, 2, 7), "1 3 8 5");  // over the title, which shows on behind it
  EXPECT_EQ(m.textAt(55, 3, 11), "2 10 400 60");
  // F9 asks until it gets 0..8: "9", a letter and a two-byte key ask again, "0" cancels.
  ScorepadMachine r;
  startUp(r.s);
  r.s.edit.notes = piece({{40, 60, 34}});
  r.keys("Ins F9 9 q F1 0 wait:1");
  r.passes();
  EXPECT_EQ(r.textAt(57, 10, 13), "Сколько раз? ");
  EXPECT_EQ(r.s.edit.notes.count, 1);
  r.keys("F9 3");
  r.passes();
  EXPECT_EQ(notesOf(r.s.edit.notes), (std::vector<N>{{40, 60, 34}, {60, 80, 34}, {80, 100, 34}, {100, 120, 34}}));
}

TEST(ScorepadParameters, PromptsAndTheTempoFactor) {
  ScorepadMachine m;
  startUp(m.s);
  m.keys("F10 '50' Enter wait:1");
  m.passes();
  EXPECT_EQ(m.textAt(57, 8, 16), "счетчик [73] =50");
  EXPECT_EQ(m.s.counter, 50);
  EXPECT_EQ(m.s.tempoFactor, 89);  // a counter entry alone does not recompute it
  m.keys("t '120' Enter");
  m.passes();
  EXPECT_EQ(m.s.tempoFactor, 130);
  // No number, a counter or tempo of 0: the value stays. Negative answers work.
  m.keys("F10 'x' Enter F10 '0' Enter Ctrl+Right '0' Enter Ctrl+Right '' Enter v '-3' Enter");
  m.passes();
  EXPECT_EQ(m.s.counter, 50);
  EXPECT_EQ(m.s.tempo, 120);
  EXPECT_EQ(m.s.tempoFactor, 130);
  EXPECT_EQ(m.s.pitchOffset, -3);
  m.keys("Ctrl+PgDn '7' Enter wait:1");
  m.passes();
  EXPECT_EQ(m.textAt(57, 8, 19), "высота тона [-3] =7");
  EXPECT_EQ(m.s.pitchOffset, 7);
}

TEST(ScorepadProgram, AltOneEndsWithCodeZeroInTextMode) {
  for (const char* key : {"Alt+1", "x"}) {
    ScorepadMachine m;
    m.keys(std::string("Up ") + key);
    const auto outcome = m.machine.run(scorepadMain);
    EXPECT_FALSE(outcome.ended) << key;
    EXPECT_EQ(outcome.code, 0) << key;
    EXPECT_EQ(m.machine.pc.video.mode(), 3) << key;
  }
}

// A script hands a key over once the last one is read, so a long one loses none (the editor
// looks at the keyboard twice per key) and a shot shows what the key before it did.
TEST(ScorepadProgram, ScriptsKeepEveryKeyAndShotsFollowTheirKey) {
  struct Case {
    std::string keys;
    const char* shown;  // in the shot
  };
  std::string up30, up40;
  for (int i = 0; i < 30; ++i) up30 += "Up ";
  for (int i = 0; i < 40; ++i) up40 += "Up ";
  const Case cases[] = {
      {"Ins Home " + up30 + "End Esc", "1 50 81 34"},  // the note listed: 50 up 30 single steps
      {"Ins Home " + up40 + "End Esc", "1 50 91 34"},
      {"F2", "Пусто !"},  // nothing at the mark to move
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScorepadMachine m;
    std::string shot;
    ASSERT_TRUE(m.machine.keys(c.keys + " shot:s.txt x", nullptr, [&](pc::Pc&, const std::string&) {
      shot = m.machine.screenText();
      return std::string();
    }));
    EXPECT_EQ(m.machine.run(scorepadMain).code, 0);
    EXPECT_NE(shot.find(c.shown), std::string::npos) << shot;
    EXPECT_EQ(m.machine.pc.keyboardBios.dropped(), 0u);
  }
}

TEST(ScorepadFiles, SaveAndLoadThroughThePrompts) {
  ScorepadMachine m;
  startUp(m.s);
  m.s.edit.notes = piece({{3, 8, 5}, {10, 40, 6}});
  m.keys("F8 'song.not' Enter wait:1");
  m.passes();
  EXPECT_EQ(m.textAt(57, 8, 19), "Записать в song.not");
  m.keys("F8 '' Enter");
  m.passes();
  const auto bytes = support::readFileBytes(m.machine.dir() / "song.not");
  EXPECT_EQ(bytes, pieceFileBytes(m.s.edit.notes));
  // Loading keeps the block indices, scroll and mark.
  m.s.edit.block = {true, 1, 2, 2};
  m.s.edit.notes = piece({});
  m.keys("A 'SONG.NOT' Enter wait:1");
  m.passes();
  EXPECT_EQ(m.textAt(57, 8, 19), "Имя файла: SONG.NOT");
  EXPECT_EQ(notesOf(m.s.edit.notes), (std::vector<N>{{3, 8, 5}, {10, 40, 6}}));
  EXPECT_TRUE(m.s.edit.block.defined);
  EXPECT_EQ(m.s.edit.block.last, 2);
  // An empty piece saves as an empty file.
  ScorepadMachine e;
  startUp(e.s);
  e.keys("F8 'empty.not' Enter");
  e.passes();
  ASSERT_TRUE(std::filesystem::exists(e.machine.dir() / "empty.not"));
  EXPECT_EQ(std::filesystem::file_size(e.machine.dir() / "empty.not"), 0u);
  // An empty name loads nothing; a missing file says so and keeps the piece.
  m.keys("F7 '' Enter F7 'none.not' Enter wait:1");
  m.passes();
  EXPECT_EQ(m.s.edit.notes.count, 2);
  EXPECT_EQ(m.textAt(57, 8, 15), " Файл не открыт");
}

TEST(ScorepadFiles, AFailedSaveKeepsTheOldFile) {
  ScorepadMachine m;
  startUp(m.s);
  m.s.edit.notes = piece({{3, 8, 5}});
  m.keys("F8 'keep.not' Enter");
  m.passes();
  const auto old = support::readFileBytes(m.machine.dir() / "keep.not");
  m.s.edit.notes = piece({{3, 8, 5}, {4, 9, 5}, {5, 10, 5}});
  m.machine.pc.dos.limitDiskSpace(4);
  m.keys("F8 'keep.not' Enter wait:1");
  m.passes();
  EXPECT_EQ(m.textAt(57, 8, 14), " Ошибка записи");
  EXPECT_EQ(support::readFileBytes(m.machine.dir() / "keep.not"), old);
}

TEST(ScorepadFiles, ALoadLeavesOutWhatCannotBeNotes) {
  ScorepadMachine m;
  startUp(m.s);
  // A record with pitch 0, one ending before it starts, then a good one; and half a record.
  std::vector<std::uint8_t> bytes = {5, 0, 9, 0, 0, 0, 9, 0, 5, 0, 3, 0, 1, 0, 2, 0, 7, 0, 1, 2, 3};
  std::ofstream(m.machine.dir() / "bad.not", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  m.keys("F7 'bad.not' Enter");
  m.passes();
  EXPECT_EQ(notesOf(m.s.edit.notes), (std::vector<N>{{1, 2, 7}}));
}

TEST(ScorepadWave, TheWaveFileAtStart) {
  struct Case {
    const char* what;
    std::size_t bytes;  // 0: no file
    int code;
    std::uint16_t waveEnd;
  };
  const Case cases[] = {
      {"missing", 0, 2, 0},
      {"short", 127, 100, 0},
      {"one record and a part", 200, -1, 200},
      {"longer than the area", 13000, -1, 12000},
  };
  for (const Case& c : cases) {
    ScorepadMachine m(std::vector<std::string>{});
    if (c.bytes > 0) {
      std::vector<char> data(c.bytes, 0x11);
      std::ofstream(m.machine.dir() / "git", std::ios::binary)
          .write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    m.keys("x");
    const auto outcome = m.machine.run(scorepadMain);
    if (c.code >= 0) {
      EXPECT_EQ(outcome.code, c.code) << c.what;
      const std::string expected = c.code == 2 ? "Файл git не найден" : "Файл git короче 128 байт";
      EXPECT_NE(m.machine.screenText().find(expected), std::string::npos) << c.what;
      continue;
    }
    // Run the start-up alone to see the area.
    ScorepadMachine w(std::vector<std::string>{});
    std::vector<char> data(c.bytes, 0x11);
    std::ofstream(w.machine.dir() / "git", std::ios::binary)
        .write(data.data(), static_cast<std::streamsize>(data.size()));
    loadWave(w.s);
    EXPECT_EQ(w.s.waveEnd - w.s.waveStart, c.waveEnd) << c.what;
    const pc::SegmentView area(w.machine.pc.mem, w.s.areaSegment);
    const std::uint16_t read = static_cast<std::uint16_t>(c.bytes >= 12000 ? 11904 : c.bytes / 128 * 128);
    EXPECT_EQ(area.u8(static_cast<std::uint16_t>(read - 1)), 0x11) << c.what;
    EXPECT_EQ(area.u8(read), 0) << c.what;   // the whole records only
    EXPECT_EQ(area.u8(12000), 0) << c.what;  // the stream area untouched
  }
}

}  // namespace
