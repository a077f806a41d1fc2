// What dictedit shows: the start screen with its colours, the label selection, the phoneme names,
// row 2's values, and the start without a names file or without memory.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/dictionary.h"
#include "dictedit_rig.h"

namespace {

using dictedit_test::Bytes;
using dictedit_test::DicteditRig;

const std::string kRow2 = "Всего     0    N   0    Размер      4  Период ОТ";
const std::string kRow24 = " F5    ctrF5   F6   ctrF6   ctrF1   F3   ctrF3    F10   ctrF10    F8    F9";
// F7h and F6h (shown as arrows) among the letters.
const std::string kRow25 = "кўPC7  NЎPC7  Nўк    NЎк    Иниц   ўС7    ЎС7    Речь   Поток   ПерОТ   N";

TEST(DicteditScreen, StartShowsTheEmptyDictionaryWithLabelZeroSelected) {
  DicteditRig rig;
  const auto outcome = rig.run("");
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(rig.row(1), "");
  EXPECT_EQ(rig.row(2), kRow2);
  EXPECT_EQ(rig.row(24), kRow24);
  EXPECT_EQ(rig.row(25), kRow25);
  // Labels in the start colour; values yellow on magenta; the areas cyan and blue; row 13 black.
  EXPECT_EQ(rig.attr(1, 2), 0x07);
  EXPECT_EQ(rig.attr(40, 2), 0x07);
  for (int c : {8, 11, 17, 20, 33, 37, 51, 54}) EXPECT_EQ(rig.attr(c, 2), 0x5E) << c;
  EXPECT_EQ(rig.attr(12, 2), 0x07);
  for (int r = 3; r <= 12; ++r) EXPECT_EQ(rig.attr(40, r), 0x3E) << r;
  for (int r = 14; r <= 23; ++r) EXPECT_EQ(rig.attr(40, r), 0x1E) << r;
  EXPECT_EQ(rig.attr(1, 13), 0x07);
  EXPECT_EQ(rig.attr(1, 24), 0x07);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(rig.attr(c, 25), 0x4E) << c;
  EXPECT_EQ(rig.attr(6, 25), 0x07);
  EXPECT_EQ(rig.attr(8, 25), 0x07);
}

TEST(DicteditScreen, LeftAndRightMoveTheLabelAndWrap) {
  struct Case {
    std::string keys;
    int selected;
  };
  for (const Case& c :
       std::vector<Case>{{"Left", 10}, {"Right", 1}, {"Left Right", 0}, {"Left Left", 9}, {"Left Right Right", 1}}) {
    DicteditRig rig;
    rig.run(c.keys);
    for (int s = 0; s < 11; ++s) {
      const int first = 7 * s + 1;
      if (s == c.selected) {
        EXPECT_EQ(rig.attr(first, 25), 0x4E) << c.keys << " s=" << s;
        EXPECT_EQ(rig.attr(first + 4, 25), 0x4E) << c.keys << " s=" << s;
      } else {
        // A label left behind is yellow on black; one never selected keeps the start colour.
        EXPECT_NE(rig.attr(first, 25), 0x4E) << c.keys << " s=" << s;
      }
    }
    if (c.selected != 0) {
      EXPECT_EQ(rig.attr(1, 25), 0x0E) << c.keys;
    }
  }
}

TEST(DicteditScreen, NamesOfOneTwoOrThreeCharactersOneAfterAnother) {
  DicteditRig rig;
  // Records: 0 "А  " (one character), 1 "Ш' " (two), 2 "ТЬЮ" (three); the rest blank.
  Bytes names(1024, ' ');
  for (int n = 0; n < 256; ++n) names[static_cast<std::size_t>(4 * n)] = 3;
  const std::string cp = pc::utf8ToCp866("А  Ш' ТЬЮ");
  for (int n = 0; n < 3; ++n)
    for (int k = 0; k < 3; ++k)
      names[static_cast<std::size_t>(4 * n + 1 + k)] =
          static_cast<std::uint8_t>(cp[static_cast<std::size_t>(3 * n + k)]);
  rig.writeFile("phonema.c7", names);
  rig.writeFile("x.pc7", {90, 0, 0x20, 1, 0x20, 2, 0x20, 0, 0x20});
  rig.run("F5 'x' Enter F6");
  EXPECT_EQ(rig.row(3), "");
  EXPECT_EQ(rig.row(14), "АШ'ТЬЮА");
  EXPECT_EQ(rig.attr(1, 14), 0x1E);
  EXPECT_EQ(rig.totals(), "Всего     1    N   0    Размер     15  Период ОТ    90");
}

TEST(DicteditScreen, ElementTooLongForItsRowsStopsAtTheAreasLastCell) {
  DicteditRig rig;
  // 1,000 phonemes of three-character names: 3,000 characters for 800 cells.
  Bytes element = {100};
  for (int i = 0; i < 1000; ++i) {
    element.push_back(250);  // "***" in the default names: the last basis record, after the used part
    element.push_back(0x20);
  }
  std::vector<std::span<const std::uint8_t>> spans = {element};
  rig.writeFile("long.C7", *speech::writeDictionary(spans));
  rig.run("F3 'long' Enter");
  EXPECT_EQ(rig.row(14), std::string(80, '*'));
  EXPECT_EQ(rig.row(23), std::string(80, '*'));
  EXPECT_EQ(rig.row(24), kRow24);
  EXPECT_EQ(rig.row(13), "");
}

TEST(DicteditScreen, PeriodIsBlankAfterTheLastElementAndForAnEmptyElement) {
  DicteditRig rig;
  const Bytes empty;
  const Bytes one = dictedit_test::kDescriptionA;
  std::vector<std::span<const std::uint8_t>> spans = {one, empty};
  rig.writeFile("d.c7", *speech::writeDictionary(spans));
  rig.run("F3 'd' Enter Down");
  EXPECT_EQ(rig.totals(), "Всего     2    N   1    Размер     17  Период ОТ");
  EXPECT_EQ(rig.row(14), "");
  DicteditRig atEnd;
  atEnd.writeFile("d.c7", *speech::writeDictionary(spans));
  atEnd.run("F3 'd' Enter End");
  EXPECT_EQ(atEnd.totals(), "Всего     2    N   2    Размер     17  Период ОТ");
  DicteditRig atFirst;
  atFirst.writeFile("d.c7", *speech::writeDictionary(spans));
  atFirst.run("F3 'd' Enter End Home");
  EXPECT_EQ(atFirst.totals(), "Всего     2    N   0    Размер     17  Период ОТ   100");
  EXPECT_EQ(atFirst.row(14), "АОУ");
}

TEST(DicteditScreen, MissingNamesFileIsReportedAndNamesAreBlank) {
  DicteditRig rig;
  std::filesystem::remove(rig.machine.dir() / "phonema.c7");
  rig.writeFile("x.pc7", dictedit_test::kDescriptionA);
  rig.run("");
  EXPECT_EQ(rig.row(1), " Файл не открыт");
  EXPECT_EQ(rig.row(2), "");  // the screen is drawn after the key

  DicteditRig after;
  std::filesystem::remove(after.machine.dir() / "phonema.c7");
  after.writeFile("x.pc7", dictedit_test::kDescriptionA);
  after.run("Enter F5 'x' Enter");
  EXPECT_EQ(after.row(1), "");
  EXPECT_EQ(after.row(2), kRow2);
  EXPECT_EQ(after.row(3), "");  // four blank names
  EXPECT_EQ(after.attr(1, 3), 0x3E);
}

TEST(DicteditScreen, NoArenaAtStartEndsWithCodeOne) {
  pc::PcConfig config = support::ScriptedMachine::quietConfig();
  config.freeMemoryKb = 60;  // less than the 64 KiB arena
  DicteditRig rig(config);
  const auto outcome = rig.run("");
  EXPECT_FALSE(outcome.ended);
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(rig.row(1), "МАЛО ПАМЯТИ");
}

}  // namespace
