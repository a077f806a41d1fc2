// The basis table: cells read back from the screen, the keys, the highlight, its memory.
#include "phonbase_fixture.h"
#include "test_basis.h"

namespace {

using namespace phonbase_test;
using namespace phonbase;

class BasisTableTest : public PhonbaseTest {
 protected:
  void SetUp() override {
    TestBasis(20).writeTo(dir());
    started();
  }
  // Runs the table with these keys; they end with the one that leaves it.
  void table(const std::string& script) {
    keys(script);
    basisTable(*p);
  }
  // Cell n as the screen shows it (inverse text reads as well).
  std::string cell(int n) const {
    return screen().at(static_cast<std::size_t>(n / 16 + 3)).substr(static_cast<std::size_t>(n % 16 * 5), 5);
  }
  // How many of the cell's five character boxes show more lit than dark pixels: 5 for a
  // highlighted cell of ordinary text, 0 for one shown plainly.
  int invertedBoxes(int n) const {
    int boxes = 0;
    for (int c = 0; c < 5; ++c) {
      int lit = 0;
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) lit += pc->video.pixel((n % 16 * 5 + c) * 8 + x, 24 + n / 16 * 8 + y) != 0;
      boxes += lit > 32;
    }
    return boxes;
  }
};

TEST_F(BasisTableTest, MovesWrapOverTheWholeTable) {
  struct Case {
    int from;
    const char* key;
    int to;
  } cases[] = {{0, "Left", 255}, {255, "Right", 0}, {250, "Down", 10}, {5, "Up", 245}, {17, "Right", 18}};
  for (const Case& c : cases) {
    p->CurrentPhoneme = static_cast<std::uint16_t>(c.from);
    table(std::string(c.key) + " Esc");
    EXPECT_EQ(p->CurrentPhoneme, c.to) << c.from << " " << c.key;
  }
}

TEST_F(BasisTableTest, TheCurrentCellAloneIsHighlighted) {
  p->CurrentPhoneme = 3;
  keys("Right Right Down");
  until([&] { basisTable(*p); });
  EXPECT_EQ(p->CurrentPhoneme, 21);
  for (int n = 0; n < 256; ++n) ASSERT_EQ(invertedBoxes(n), n == 21 ? 5 : 0) << n;
  EXPECT_EQ(cell(3), "P3 03");
  EXPECT_EQ(cell(21), "   05");
}

TEST_F(BasisTableTest, TypingNamesFlagsAndLengths) {
  struct Case {
    const char* keys;
    const char* cell;
    bool voiceless;
    int length;
  } cases[] = {
      {"'ab'", "ab 00", false, 0},
      {"'xyz1'", "xyz10", true, 0},
      {"'xyza'", "xyz10", true, 0},  // a is 61h: bit 0 set
      {"'xyz0'", "xyz00", false, 0},
      {"F7 9", "P0 01", false, 1},  // 39h AND 7
      {"F7 7", "P0 07", false, 7},
      {"F7 7 'q'", "q0 07", false, 7},         // after F7 typing starts at the name again
      {"'xyz1k'", "kyz10", true, 0},           // after the flag, the name again
      {"F1 Home Ins 'm'", "m0 00", false, 0},  // other extended keys are never typed
  };
  for (const Case& c : cases) {
    TestBasis(20).writeTo(dir());
    started();
    keys(std::string(c.keys) + " " + shot("t.txt") + " Enter");
    basisTable(*p);
    EXPECT_EQ(shotLines("t.txt").at(3).substr(0, 5), c.cell) << c.keys;
    EXPECT_EQ(voiceless(*p, 0), c.voiceless) << c.keys;
    EXPECT_EQ(p->PhonemeLengths[0], c.length) << c.keys;
  }
}

// After typing or F7 the cell shows wholly highlighted, and a move leaves no trace of it.
TEST_F(BasisTableTest, EditedCellsLeaveNoGhost) {
  for (const char* edit : {"'k'", "'kl'", "'klm1'", "F7 3"}) {
    started();
    keys(std::string(edit));
    until([&] { basisTable(*p); });
    EXPECT_EQ(invertedBoxes(0), 5) << edit;
    keys(std::string(edit) + " Right");
    until([&] { basisTable(*p); });
    EXPECT_EQ(invertedBoxes(0), 0) << edit;
    EXPECT_EQ(invertedBoxes(1), 5) << edit;
  }
}

TEST_F(BasisTableTest, OddFilesStillGiveFiveColumnCells) {
  Bytes names(1024, ' ');
  for (int n = 0; n < 256; ++n) names[static_cast<std::size_t>(n * 4)] = 3;
  names[0] = 0;    // shows nothing
  names[4] = 2;    // two characters
  names[8] = 200;  // past three: three
  names[5] = 'a';
  names[6] = 'b';
  names[7] = 'c';
  names[9] = 'd';
  names[10] = 'e';
  names[11] = 'f';
  Bytes lengths(256, 0);
  lengths[0] = 9;  // shown by its low three bits
  lengths[1] = 0xFF;
  writeFile(dir() / "phonema.c7", names);
  writeFile(dir() / "phonlen.c7", lengths);
  started();
  p->CurrentPhoneme = 200;
  until([&] {
    keys("");
    basisTable(*p);
  });
  EXPECT_EQ(screen().at(3).substr(0, 20), "   01ab 17def00   00");
  const auto lines = screen();
  for (int row = 4; row <= 19; ++row)
    EXPECT_EQ(lines.at(static_cast<std::size_t>(row - 1)).size(), 80u) << "cells of five columns fill the row";
  // The names typed into a record of length 0 change its characters but it still shows empty.
  p->CurrentPhoneme = 0;
  keys("'zz' Esc");
  basisTable(*p);
  EXPECT_EQ(p->PhonemeNames[1], 'z');
  EXPECT_EQ(speech::shownName(p->PhonemeNames, 0), "   ");
  EXPECT_EQ(speech::findPhoneme(p->PhonemeNames, "zz"), -1);
}

// Control codes in a name show as the glyphs the font has for them (CR ♪, LF ◙), and the
// cells keep their five columns.
TEST_F(BasisTableTest, ControlBytesInNamesShowAsGlyphs) {
  Bytes names(1024, ' ');
  for (int n = 0; n < 256; ++n) names[static_cast<std::size_t>(n * 4)] = 3;
  const Bytes r15 = {0x03, 0x0D, 0x39, 0x39}, r20 = {0x03, 0x51, 0x0A, 0x5A}, r30 = {0x03, 0x07, 0x08, 0x41};
  std::copy(r15.begin(), r15.end(), names.begin() + 15 * 4);
  std::copy(r20.begin(), r20.end(), names.begin() + 20 * 4);
  std::copy(r30.begin(), r30.end(), names.begin() + 30 * 4);
  writeFile(dir() / "phonema.c7", names);
  writeFile(dir() / "phonlen.c7", Bytes(256, 2));
  started();
  p->CurrentPhoneme = 200;
  until([&] {
    keys("");
    basisTable(*p);
  });
  // The rows as characters (the dump is UTF-8; the glyphs of the control codes take 3 bytes).
  auto characters = [](const std::string& utf8) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < utf8.size();) {
      std::size_t n = 1;
      while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
      out.push_back(utf8.substr(i, n));
      i += n;
    }
    return out;
  };
  auto cellOf = [&](int n) {
    const auto row = characters(screen().at(static_cast<std::size_t>(n / 16 + 3)));
    std::string text;
    for (int c = 0; c < 5; ++c) text += row.at(static_cast<std::size_t>(n % 16 * 5 + c));
    return text;
  };
  auto flag = [&](int n) { return std::string(voiceless(*p, n) ? "1" : "0"); };
  EXPECT_EQ(cellOf(15), "♪99" + flag(15) + "2");
  EXPECT_EQ(cellOf(20), "Q◙Z" + flag(20) + "2");
  EXPECT_EQ(cellOf(30), "•◘A" + flag(30) + "2");
  EXPECT_EQ(cellOf(16), "   " + flag(16) + "2");
  for (int row = 4; row <= 19; ++row)
    EXPECT_EQ(characters(screen().at(static_cast<std::size_t>(row - 1))).size(), 80u) << row;
}

TEST_F(BasisTableTest, AThousandOpeningsKeepFreeMemory) {
  const std::uint32_t free = pc->dos.freeBytes();
  std::string script;
  for (int i = 0; i < 1000; ++i) script += i % 2 ? "Esc " : "Enter ";
  keys(script);
  for (int i = 0; i < 1000; ++i) basisTable(*p);
  EXPECT_EQ(pc->dos.freeBytes(), free);
}

TEST_F(BasisTableTest, NoMemoryForTheHighlightEndsTheProgram) {
  while (pc->dos.largestFreeParagraphs() > 0) ASSERT_TRUE(pc->dos.allocate(pc->dos.largestFreeParagraphs()).ok());
  keys("Esc");
  try {
    basisTable(*p);
    FAIL() << "the table opened without its image";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_NE(screen().at(9).find("МАЛО ПАМЯТИ"), std::string::npos) << "at the text cursor";
}

}  // namespace
