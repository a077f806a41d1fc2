// The description editor's keys, its picture read back from the screen, its files, and the
// typed names turned into entries.
#include <functional>

#include "common/speech/attribute.h"
#include "phonbase_fixture.h"
#include "test_basis.h"

namespace {

using namespace phonbase_test;
using namespace phonbase;
using speech::DescriptionEntry;

// An entry with no sound: phoneme 255, the pause, with length code 7 and no increment. An
// attribute keeps the length code in bits 7-5, the increment's sign in bit 4 and the increment
// code in bits 3-0.
constexpr DescriptionEntry kEmpty{255, 0xE0};

class DescriptionEditorTest : public PhonbaseTest {
 protected:
  // The basis files must be on disk before the program starts, as it takes its names and lengths
  // from them.
  void SetUp() override {
    TestBasis(20).writeTo(dir());
    started();
  }
  DescriptionEntry& e(int i) { return p->Phrase.Description[static_cast<std::size_t>(i)]; }
  // Runs the editor with the keys, then leaves it; the screen before the Esc is "end.txt".
  void edit(const std::string& script) {
    // The script must have closed its own prompts by its end. The shot has to come before Esc,
    // while the editor's picture is still up, and without the Esc the editor would go on waiting
    // for keys.
    keys(script + " " + shot("end.txt") + " Esc");
    descriptionEditor(*p);
  }
  std::vector<std::string> endScreen() const { return shotLines("end.txt"); }
  // The cursor index shown in the info line.
  int cursorShown() const { return std::stoi(cells(endScreen().at(24), 47, 3)); }
};

// One row of the key table: setUp changes a fresh description, the editor runs the keys, and check
// looks at the result. The cursor index is compared separately, because it is read from the screen
// and not from the block.
struct KeyCase {
  const char* name;
  std::function<void(speech::DescriptionBlock&)> setUp;
  const char* keys;
  std::function<void(const speech::DescriptionBlock&)> check;
  int cursor;
};

TEST_F(DescriptionEditorTest, Keys) {
  using B = speech::DescriptionBlock;
  // Three sounds in front of empty entries, for the keys that depend on where the description
  // ends.
  auto three = [](B& b) {
    for (int i = 0; i < 3; ++i) b.Description[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i + 2), 0x20};
  };
  // Each entry carries its own index as the phoneme, so a shift by Ins or Del shows exactly which
  // entry moved where. Entry 255 is then a one-unit pause, different from an empty entry in its
  // length code.
  auto numbered = [](B& b) {
    for (int i = 0; i < 256; ++i) b.Description[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i), 0x00};
  };
  // Up lowers the increment and Down raises it. Stepping past code 15 wraps only the low four bits
  // and leaves the sign and length alone: 3Fh becomes 30h, a zero with its sign still set. Codes
  // up to 7 stand for themselves; above that the steps are two samples, so code 8 is 9, code 9 is
  // 11 and code 15 is 23.
  const KeyCase cases[] = {
      {"Up on -15 gives -0", [](B& b) { b.Description[0].attribute = 0x3F; }, "Up",
       [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0x30); }, 0},
      {"Down on +15 gives 0", [](B& b) { b.Description[0].attribute = 0x2F; }, "Down",
       [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0x20); }, 0},
      {"Down on 7 jumps to 9", [](B& b) { b.Description[0].attribute = 0x07; }, "Down",
       [](const B& b) { EXPECT_EQ(speech::signedIncrement(b.Description[0].attribute), 9); }, 0},
      {"Up on 0 gives -1", [](B& b) { b.Description[1].attribute = 0x00; }, "Right Up",
       [](const B& b) { EXPECT_EQ(b.Description[1].attribute, 0x11); }, 1},
      {"+ wraps 7 to 0", three, "+", [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0x40); }, 0},
      {"- wraps 0 to 7", [](B& b) { b.Description[0].attribute = 0x05; }, "-",
       [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0xE5); }, 0},
      {"Ins loses entry 255", numbered, "Right Ins",
       [](const B& b) {
         // The new entry at the cursor is {255, 0}, a pause of one unit, and everything from the
         // cursor on moves up by one. The old entry 254 ends in 255, whose former contents are
         // lost.
         EXPECT_EQ(b.Description[0], (DescriptionEntry{0, 0}));
         EXPECT_EQ(b.Description[1], (DescriptionEntry{255, 0}));
         EXPECT_EQ(b.Description[2], (DescriptionEntry{1, 0}));
         EXPECT_EQ(b.Description[255], (DescriptionEntry{254, 0}));
       },
       1},
      {"Ins at 255 puts the one-unit pause there", numbered, "End Ins",
       [](const B& b) {
         EXPECT_EQ(b.Description[254], (DescriptionEntry{254, 0}));
         EXPECT_EQ(b.Description[255], (DescriptionEntry{255, 0}));
       },
       255},
      {"Del keeps entry 255", numbered, "Del",
       [](const B& b) {
         // Entries behind the cursor move down by one. The last one has no successor and stays as
         // it was, so 254 and 255 end up equal.
         EXPECT_EQ(b.Description[0], (DescriptionEntry{1, 0}));
         EXPECT_EQ(b.Description[254], (DescriptionEntry{255, 0}));
         EXPECT_EQ(b.Description[255], (DescriptionEntry{255, 0}));
       },
       0},
      {"Del at 255 does nothing", numbered, "End Del",
       [](const B& b) {
         EXPECT_EQ(b.Description[255], (DescriptionEntry{255, 0}));
       },
       255},
      {"F2 wraps, then clamps", [](B&) {}, "Right F2 '-101' Enter",
       [](const B& b) { EXPECT_EQ(b.MonotonePeriod, 179); }, 0},
      {"F2 raises to 40", [](B& b) { b.MonotonePeriod = 50; }, "F2 '-20' Enter",
       [](const B& b) { EXPECT_EQ(b.MonotonePeriod, 40); }, 0},
      {"F2 with no number", [](B&) {}, "Right F2 'x' Enter", [](const B& b) { EXPECT_EQ(b.MonotonePeriod, 100); }, 1},
      {"Ctrl+F2 clears every increment",
       [](B& b) {
         for (auto& d : b.Description) d.attribute = 0x3F;
       },
       "Right Ctrl+F2 '179' Enter",
       [](const B& b) {
         // F2 adds the typed number to the period in a byte and then limits it to 40..179: 100 -
         // 101 wraps to 255 and becomes 179, while 50 - 20 = 30 becomes 40. Ctrl+F2 sets the
         // period itself and clears sign and code in every entry, keeping the lengths: 3Fh becomes
         // 20h.
         EXPECT_EQ(b.MonotonePeriod, 179);
         for (const auto& d : b.Description) ASSERT_EQ(d.attribute, 0x20);
       },
       0},
      {"Ctrl+F2 refuses 39", [](B& b) { b.Description[9].attribute = 0x3F; }, "Right Ctrl+F2 '39' Enter",
       [](const B& b) {
         // A value outside 40..179 is refused as a whole here, not limited as with F2: period,
         // increments and cursor all stay.
         EXPECT_EQ(b.MonotonePeriod, 100);
         EXPECT_EQ(b.Description[9].attribute, 0x3F);
       },
       1},
      {"Ctrl+F2 refuses 180", [](B&) {}, "Ctrl+F2 '180' Enter", [](const B& b) { EXPECT_EQ(b.MonotonePeriod, 100); },
       0},
      {"F5 empties from the cursor", numbered, "Right Right F5",
       [](const B& b) {
         EXPECT_EQ(b.Description[1], (DescriptionEntry{1, 0}));
         for (int i = 2; i < 256; ++i) ASSERT_EQ(b.Description[static_cast<std::size_t>(i)], kEmpty);
       },
       2},
      {"F9 a voiceless phoneme clears the increment", [](B& b) { b.Description[0].attribute = 0x45; }, "F9 'P1' Enter",
       [](const B& b) {
         // A voiceless phoneme has its increment cleared, so the low five bits go and the length
         // code stays: 45h becomes 40h.
         EXPECT_EQ(b.Description[0], (DescriptionEntry{1, 0x40}));
       },
       0},
      {"F9 a voiced one keeps it", [](B& b) { b.Description[0].attribute = 0x45; }, "F9 'P2' Enter",
       [](const B& b) {
         EXPECT_EQ(b.Description[0], (DescriptionEntry{2, 0x45}));
       },
       0},
      {"F9 unknown name",
       [](B& b) {
         b.Description[0] = {7, 0x45};
       },
       "F9 'zz' Enter",
       [](const B& b) {
         // A name the basis does not have leaves both the phoneme and the attribute untouched. The
         // Ctrl+F9 cases below replace only the top three bits (15h to 95h), the Alt+F9 cases only
         // the low five: -9 is sign plus code 8, so 45h becomes 58h.
         EXPECT_EQ(b.Description[0], (DescriptionEntry{7, 0x45}));
       },
       0},
      {"Ctrl+F9 6 is code 4", [](B& b) { b.Description[0].attribute = 0x15; }, "Ctrl+F9 '6' Enter",
       [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0x95); }, 0},
      {"Ctrl+F9 11 is code 7", [](B&) {}, "Ctrl+F9 '11' Enter",
       [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0xE0); }, 0},
      {"Ctrl+F9 13 is code 0", [](B&) {}, "Ctrl+F9 '13' Enter",
       [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0x00); }, 0},
      {"Alt+F9 -9", [](B& b) { b.Description[0].attribute = 0x45; }, "Alt+F9 '-9' Enter",
       [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0x58); }, 0},
      {"Alt+F9 25 is limited to 23", [](B&) {}, "Alt+F9 '25' Enter",
       [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0xEF); }, 0},
      {"Alt+F9 low byte 256 is 0", [](B& b) { b.Description[0].attribute = 0x45; }, "Alt+F9 '256' Enter",
       [](const B& b) { EXPECT_EQ(b.Description[0].attribute, 0x40); }, 0},
      {"Left at 0 stays", [](B&) {}, "Left", [](const B&) {}, 0},
      {"End goes behind the last sound", three, "End", [](const B&) {}, 3},
      {"End on a full description stays on 255", numbered, "End", [](const B&) {}, 255},
      {"Right stops at 255", numbered, "End Right", [](const B&) {}, 255},
      {"Home", three, "Right Right Home", [](const B&) {}, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Start every case from a default block (period 100, all entries empty), or the edits of one
    // case would leak into the next.
    p->Phrase = speech::DescriptionBlock{};
    c.setUp(p->Phrase);
    edit(c.keys);
    c.check(p->Phrase);
    EXPECT_EQ(cursorShown(), c.cursor);
  }
}

// Rows 22..25 of a small description: names written downwards, one column per unit.
TEST_F(DescriptionEditorTest, NamesAndInfoLine) {
  // Entry 0 takes two columns and entry 1 one, so "xyz" stands in column 3. The period adds up
  // along the entries: 100 + 0 - 3 = 97 at the cursor, and 97 + 5 = 102 at entry 2.
  e(0) = {4, 0x20};   // P4, 2 units, no increment
  e(1) = {13, 0x13};  // P13, 1 unit, -3
  e(2) = {255, 0x05};
  speech::setName(p->PhonemeNames, 13, "xyz");
  edit("Right");
  const auto lines = endScreen();
  EXPECT_EQ(cells(lines.at(21), 1, 5), "P x  ");
  EXPECT_EQ(cells(lines.at(22), 1, 5), "4 y  ");
  EXPECT_EQ(cells(lines.at(23), 1, 5), "  z  ");
  EXPECT_EQ(lines.at(24), "Длина:  1 Приращение периода ОТ: -3   Позиция:  1                     97        ");
  EXPECT_EQ(periodAt(*p, 2), 102);
  e(0).attribute = 0x3F;
  edit("Up");
  EXPECT_EQ(cells(endScreen().at(24), 33, 3), " -0") << "the sign bit shows on a code of 0";
}

// Moving past the right edge scrolls one entry at a time; Left at the first visible entry
// scrolls back; PgDn starts a new page at the first entry not shown.
TEST_F(DescriptionEditorTest, ScrollingAndPages) {
  // With one unit each, an entry is one column wide, so columns and entries count alike. The names
  // repeat every 20 entries.
  for (int i = 0; i < 256; ++i) e(i) = {static_cast<std::uint8_t>(i % 20), 0x00};  // one unit each
  std::string rights;
  for (int i = 0; i < 79; ++i) rights += "Right ";
  edit(rights);
  EXPECT_EQ(cursorShown(), 79);
  // Row 23 holds the second character of each name, so "12" means P1 and P2 are in the first two
  // columns: the picture has scrolled by one entry.
  EXPECT_EQ(cells(endScreen().at(22), 1, 2), "12") << "entry 1 (P1) first";
  edit("PgDn " + shot("pg.txt") + " Left");
  // Each run of the editor starts at entry 0: entries 0..79 fill the picture.
  EXPECT_EQ(std::stoi(cells(shotLines("pg.txt").at(24), 47, 3)), 80);
  EXPECT_EQ(cursorShown(), 79);
  // PgUp does not undo PgDn exactly: from 80 it goes to 74, not back to entry 0.
  edit("PgDn PgUp");
  EXPECT_EQ(cursorShown(), 74);
}

TEST_F(DescriptionEditorTest, FilesReadAtTheCursorAndWrittenWhole) {
  e(0) = {3, 0x21};
  e(1) = {4, 0x22};
  e(2) = {5, 0x23};
  edit("Ctrl+F3 'desc' Enter");
  // The file is the period byte followed by phoneme and attribute pairs. It stops after the last
  // sound, so the empty entries behind it are not written.
  EXPECT_EQ(readFile(dir() / "desc.pc7"), (Bytes{100, 3, 0x21, 4, 0x22, 5, 0x23}));

  // Read at entry 2: the file's period byte is put back, its entries land from entry 2 on.
  writeFile(dir() / "more.pc7", Bytes{150, 9, 0x40, 10, 0x41});
  edit("Right Right F3 'more' Enter");
  EXPECT_EQ(p->Phrase.MonotonePeriod, 100);
  EXPECT_EQ(e(1), (DescriptionEntry{4, 0x22}));
  EXPECT_EQ(e(2), (DescriptionEntry{9, 0x40}));
  EXPECT_EQ(e(3), (DescriptionEntry{10, 0x41}));

  // A long file at entry 0 fills the block and no more; an empty file changes nothing.
  Bytes big(600, 7);
  writeFile(dir() / "big.pc7", big);
  writeFile(dir() / "empty.pc7", {});
  edit("F3 'big' Enter F3 'empty' Enter");
  EXPECT_EQ(p->Phrase.MonotonePeriod, 7);
  EXPECT_EQ(e(255), (DescriptionEntry{7, 7}));

  // A missing file says so and changes nothing.
  edit("F3 'none' Enter " + shot("none.txt") + " x");
  EXPECT_EQ(cells(shotLines("none.txt").at(0), 20, 15), " Файл не открыт");
  EXPECT_EQ(e(255), (DescriptionEntry{7, 7}));

  // The read prompt takes 40 characters, the write prompt 34, and the name goes whole to DOS.
  const std::string forty(40, 'a');
  writeFile(dir() / (forty + ".PC7"), Bytes{60, 1, 2});
  // The 41st character is not accepted by the prompt. If it were, the name would not match the
  // file and the period would not become 60.
  edit("F3 '" + forty + "b' Enter");
  EXPECT_EQ(p->Phrase.MonotonePeriod, 60);
  edit("Ctrl+F3 '" + forty + "' Enter");
  EXPECT_TRUE(std::filesystem::exists(dir() / (std::string(34, 'a') + ".pc7")));
}

TEST_F(DescriptionEditorTest, BasisTableFromTheEditorAndBack) {
  e(0) = {3, 0x20};
  // F4 opens the table on phoneme 0, where Q replaces only the first character of "P0 ". The Enter
  // leaves the table and not the editor, which must then redraw its own picture, still with P3 at
  // entry 0.
  edit("F4 'Q' Enter");
  EXPECT_EQ(speech::shownName(p->PhonemeNames, 0), "Q0 ");
  const auto lines = endScreen();
  EXPECT_EQ(cells(lines.at(21), 1, 3), "P  ");
  EXPECT_EQ(cells(lines.at(22), 1, 3), "3  ");
  EXPECT_EQ(cells(lines.at(24), 1, 6), "Длина:");
  // The table's rows are gone with its viewport; the picture is back.
  EXPECT_EQ(cells(lines.at(3), 1, 3), "   ");
}

// ---- namesToEntries ---------------------------------------------------------------------------

class NamesToEntriesTest : public DescriptionEditorTest {
 protected:
  void SetUp() override {
    DescriptionEditorTest::SetUp();
    // Overwrite the names of the test basis so that only the ones set below can match. This has to
    // follow the base SetUp, which loads the names. Phoneme 255 gets blanks, so a typed space
    // finds the pause.
    for (int n = 0; n < 255; ++n) speech::setName(p->PhonemeNames, n, "~~~");
    speech::setName(p->PhonemeNames, 255, "   ");
    const char* names[] = {"М", "Ма", "А", "Ам"};
    for (int n = 0; n < 4; ++n) speech::setName(p->PhonemeNames, n, pc::utf8ToCp866(names[n]));
    speech::setName(p->PhonemeNames, 252, "_2");
    speech::setName(p->PhonemeNames, 253, "_4");
    p->PhonemeLengths.fill(0);
    // These are length codes, which land in the top three bits of a new entry: М gets 20h, А gets
    // 40h and the others 00h.
    p->PhonemeLengths[0] = 1;
    p->PhonemeLengths[2] = 2;
  }
  // Targets are the periods aimed at, one for each typed name, known or not. The names go in as
  // CP866, the form the basis stores. The cursor is moved by the call.
  void enter(int& c, const std::string& utf8Names, Bytes targets) {
    namesToEntries(*p, c, pc::utf8ToCp866(utf8Names), targets);
  }
};

TEST_F(NamesToEntriesTest, TheIncrementsFollowTheTargets) {
  int c = 0;
  enter(c, "ММаААмММаА_2_4", {100, 125, 130, 140, 140, 140, 140, 140, 140});
  EXPECT_EQ(p->Phrase.MonotonePeriod, 100);
  // Each increment is worked out from the period really reached, not from the previous target. 125
  // - 100 = 25 is limited to 23 and gives 123; 130 - 123 = 7 is exact; 140 - 130 = 10 becomes 11
  // and gives 141; the next М corrects it by -1 (20h + 11h = 31h). A pause with length code 5
  // closes the line.
  const DescriptionEntry want[] = {{0, 0x20}, {1, 0x0F}, {2, 0x47}, {3, 0x09}, {0, 0x31},
                                   {1, 0x00}, {2, 0x40}, {252, 0},  {253, 0},  {255, 0xA0}};
  for (std::size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(e(static_cast<int>(i)), want[i]) << i;
  EXPECT_EQ(e(10), kEmpty);
  EXPECT_EQ(c, 10);
  EXPECT_EQ(periodAt(*p, 8), 140);
}

TEST_F(NamesToEntriesTest, UnknownNamesUseUpTheirTargets) {
  e(0) = {2, 0x05};  // period 105 at entry 0
  int c = 1;
  // "Мxyz" (compared as "Мxy": unknown, uses up 200), " " (the pause's name), "Ма".
  enter(c, "Мxyz Ма", {200, 110, 120});
  EXPECT_EQ(p->Phrase.MonotonePeriod, 100) << "only a start at entry 0 sets the period";
  EXPECT_EQ(e(1), (DescriptionEntry{255, 0x05}));  // 110 - 105
  EXPECT_EQ(e(2), (DescriptionEntry{1, 0x09}));    // 120 - 110 = 10: code 9, 11 samples
  EXPECT_EQ(e(3), (DescriptionEntry{255, 0xA0}));
  EXPECT_EQ(c, 4);
  int d = 0;
  // Starting at entry 0, the first target becomes the period itself and that entry needs no
  // increment.
  enter(d, "Ма_9А", {111, 50, 112});  // "_9" is unknown; А aims at 112 from 111
  EXPECT_EQ(e(0), (DescriptionEntry{1, 0x00}));
  EXPECT_EQ(e(1), (DescriptionEntry{2, 0x41}));
  EXPECT_EQ(p->Phrase.MonotonePeriod, 111);
}

TEST_F(NamesToEntriesTest, NothingPastEntry255) {
  // Six names from entry 252 on have room for four. The last two are dropped, and so is the
  // closing pause, leaving the third А in entry 255.
  int c = 252;
  enter(c, "МААААА", {100, 100, 100, 100, 100, 100});
  EXPECT_EQ(e(255),
            (DescriptionEntry{2, static_cast<std::uint8_t>(0x40 | speech::incrementCodeFor(100 - periodAt(*p, 254)))}));
  EXPECT_EQ(c, 255) << "the cursor stays on the last entry";
  int d = 255;
  enter(d, "М", {100});
  EXPECT_EQ(e(255).phoneme, 0);
  EXPECT_EQ(d, 255);
  int empty = 4;
  enter(empty, "", {});
  EXPECT_EQ(e(4), kEmpty) << "an empty line enters nothing";
}

// Lines of 80 characters, entered one after another from the end of what is there: everything past entry 255
// is dropped, and the cursor stays inside the description.
TEST_F(NamesToEntriesTest, LongLinesFillTheDescriptionAndStop) {
  std::string line;
  while (line.size() + 6 <= 80) line += "мама/ ";
  std::string word = "м";  // one word of 80 letters
  for (int i = 0; i < 79; ++i) word += "а";
  std::string script;
  // End moves behind the last sound, so each line continues the one before it.
  for (int i = 0; i < 4; ++i) script += "Ctrl+F6 '" + line + "' Enter End ";
  edit(script);
  EXPECT_EQ(cursorShown(), 255);
  for (int i = 0; i < 256; ++i) ASSERT_NE(e(i), kEmpty) << i;
  EXPECT_EQ(e(0), (DescriptionEntry{0, 0x20}));
  // Home and F5 empty the whole description first, so the entries checked below can only come from
  // the long word.
  edit("Home F5 Ctrl+F6 '" + word + "' Enter");
  EXPECT_EQ(e(0).phoneme, 0);
  EXPECT_EQ(e(1).phoneme, 1) << "Ма";
}

TEST_F(NamesToEntriesTest, F6AimsAt111AndOn) {
  edit("F6 'ММа' Enter " + shot("f6.txt"));
  EXPECT_EQ(p->Phrase.MonotonePeriod, 111);
  EXPECT_EQ(e(0), (DescriptionEntry{0, 0x20}));
  // The second name aims one sample higher than the first, 112 after 111, hence the increment of
  // 1.
  EXPECT_EQ(e(1), (DescriptionEntry{1, 0x01}));
  EXPECT_EQ(e(2), (DescriptionEntry{255, 0xA0}));
  EXPECT_EQ(std::stoi(cells(shotLines("f6.txt").at(24), 47, 3)), 0) << "the cursor goes back";
  EXPECT_EQ(shotLines("f6.txt").at(0), std::string(80, ' ')) << "the input line is blanked";
}

}  // namespace
