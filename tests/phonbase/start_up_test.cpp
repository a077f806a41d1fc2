// Start-up in its order: the memory check, "/e", the three files with their messages, the
// main menu and the exit.
#include "common/board/board_map.h"
#include "phonbase_fixture.h"
#include "test_basis.h"

namespace {

using namespace phonbase_test;

// The basis files are present for both runs, so the memory size is the one thing that can change
// the outcome between 88 and 87.
TEST_F(PhonbaseTest, MemoryCheckAt88KilobytesPasses87Fails) {
  TestBasis().writeTo(dir());
  EXPECT_EQ(run(shot("menu.txt") + " Esc", {}, {.memKb = 88}), 0);
  EXPECT_NE(shotLines("menu.txt").at(2).find("О С Н О В Н Ы Е"), std::string::npos);

  // The refusal returns 1 and is read straight from the machine's screen, since no menu comes up
  // for a shot.
  EXPECT_EQ(run("Esc", {}, {.memKb = 87}), 1);
  EXPECT_EQ(cells(screen().at(0), 1, 11), "МАЛО ПАМЯТИ");
  EXPECT_EQ(pc->video.mode(), 6) << "left in graphics: nothing else is done";
}

// The period the board is reset to tells whether "/e" was taken.
TEST_F(PhonbaseTest, OnlyAnExactFirstSlashELowersTheRate) {
  TestBasis().writeTo(dir());
  // "/E" shows that case matters, "/ex" that the whole argument must match, and "x" before "/e"
  // that a later argument is not looked at. A taken "/e" doubles the period from 125 to 250, which
  // halves the sample rate.
  struct Case {
    std::vector<std::string> args;
    int period;
  } cases[] = {{{}, 125}, {{"/e"}, 250}, {{"/E"}, 125}, {{"x", "/e"}, 125}, {{"/e", "x"}, 250}, {{"/ex"}, 125}};
  for (const Case& c : cases) {
    EXPECT_EQ(run("Esc", c.args), 0);
    EXPECT_EQ(pc->board.periodCount(), c.period) << (c.args.empty() ? "" : c.args[0]);
    for (int chip = 1; chip <= 2; ++chip)
      for (int counter = 0; counter < 3; ++counter) EXPECT_EQ(pc->board.toneCount(chip, counter), 0u);
  }
}

TEST_F(PhonbaseTest, WithoutFilesThreeMessagesEachTakeAKeyThenTheMenu) {
  // No basis is written here, so all three reads fail. Each shot comes before the key that
  // dismisses its message; a message that took no key would put the later shots out of step.
  const int code =
      run(shot("1.txt") + " x " + shot("2.txt") + " y " + shot("3.txt") + " z " + shot("menu.txt") + " Esc");
  EXPECT_EQ(code, 0);
  for (const char* name : {"1.txt", "2.txt", "3.txt"}) {
    const auto lines = shotLines(name);
    EXPECT_EQ(cells(lines.at(0), 1, 34), std::string(19, ' ') + " Файл не открыт") << name;
    EXPECT_EQ(cells(lines.at(9), 1, 41), "Чтение PHONEMA.C7, PHONLEN.C7 и BASREZ.C7") << name;
  }
  const auto menu = shotLines("menu.txt");
  // Only 20 cells remain from column 61 of an 80-column row, so the text compared is 7 blanks and
  // 13 characters.
  EXPECT_EQ(cells(menu.at(0), 61, 80), std::string(7, ' ') + " Выход - КЛЮЧ");
  EXPECT_EQ(menu.at(2), "         * * *  О С Н О В Н Ы Е   Р Е Ж И М Ы  * * *" + std::string(28, ' '));
  EXPECT_EQ(cells(menu.at(4), 11, 36), "→ Работа с временной формой сигнала ");
  EXPECT_EQ(cells(menu.at(5), 11, 38), "  Работа с парафонетическим описанием ");
  EXPECT_EQ(cells(menu.at(6), 11, 44), "  Работа с файлами базиса, имен и длин фонем");
  EXPECT_EQ(pc->video.mode(), 3) << "Esc leaves in the text mode";
}

TEST_F(PhonbaseTest, TheMenuRemembersTheModeLeft) {
  TestBasis().writeTo(dir());
  // Two Downs take the arrow from row 4 to row 6; the first Esc leaves that mode, the last one the
  // menu.
  EXPECT_EQ(run("Down Down Enter Esc " + shot("menu.txt") + " Esc"), 0);
  const auto menu = shotLines("menu.txt");
  EXPECT_EQ(cells(menu.at(4), 11, 2), "  ");
  EXPECT_EQ(cells(menu.at(6), 11, 2), "→ ");
}

TEST_F(PhonbaseTest, StartUpStateAndEgaMode) {
  TestBasis().writeTo(dir());
  EXPECT_EQ(run(shot("menu.txt") + " Esc", {}, {.adapter = pc::Adapter::Ega}), 0);
  EXPECT_NE(shotLines("menu.txt").at(2).find("О С Н О В Н Ы Е"), std::string::npos);

  started();
  EXPECT_EQ(p->Phrase.MonotonePeriod, 100);
  EXPECT_EQ(p->Phrase.Description[0], (speech::DescriptionEntry{255, 0xE0}));
  EXPECT_EQ(p->Phrase.Description[255], (speech::DescriptionEntry{255, 0xE0}));
  EXPECT_EQ(p->WorkBuffer.at(0).off, 0) << "the buffer is a whole 64 KiB window";
  // Period 1 starts at byte 128 and is filled with 2 * 1; its first byte has 1 added to mark it
  // voiceless, giving 3.
  EXPECT_EQ(p->Basis[128], 3);
  EXPECT_EQ(speech::shownName(p->PhonemeNames, 4), "P4 ");
  // Entry 5 lies past the five named phonemes, yet its code 5 % 8 = 5 is loaded too.
  EXPECT_EQ(p->PhonemeLengths[5], 5);
}

}  // namespace
