// dictedit's commands by key and by label: prompts, answers, the buffer and the dictionary they
// change, and every refusal leaving things as they were.
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/dictionary.h"
#include "dictedit_rig.h"

namespace {

using dictedit_test::Bytes;
using dictedit_test::DicteditRig;
using dictedit_test::elementsOf;
using dictedit_test::kDescriptionA;
using dictedit_test::kDescriptionB;
using dictedit_test::withPeriod;

// The spans only view the caller's vectors, which live through the call. The result is
// dereferenced unchecked, so the elements given must form a dictionary that can be written. Its
// size is 2n + 4 bytes plus the elements, the figure that row 2 shows as the size.
Bytes dictionaryOf(const std::vector<Bytes>& elements) {
  std::vector<std::span<const std::uint8_t>> spans(elements.begin(), elements.end());
  return *speech::writeDictionary(spans);
}

// No case ends with Enter, so the script runs out while the prompt is still open and row 1 keeps
// both the question and the typed answer.
TEST(DicteditCommands, EachPromptAsShownWhileTheAnswerIsTyped) {
  struct Case {
    std::string keys;
    std::string prompt;
  };
  const std::vector<Case> cases = {
      {"F5 'ab'", "Чт. Имя файла .PC7 ? ab"},
      {"Ctrl+F5 'ab'", "Зап. Имя файла .PC7 ? ab"},
      {"Ctrl+F1", "Очистить ? ДА - <ВВОД>"},
      {"F3 'ab'", "Чт. Имя файла словаря? ab"},
      {"Ctrl+F3 'ab'", "Зап. Имя файла ? ab"},
      {"F8 '12'", "Новое значение периода ОТ: 12"},
      {"F9 '3'", "Номер элемента? 3"},
      {"Esc", "Конец работы: ДА - <ВВОД>"},
      // The same commands through their labels.
      {"Enter 'ab'", "Чт. Имя файла .PC7 ? ab"},
      {"Left Enter '3'", "Номер элемента? 3"},
      {"Right Right Right Right Right Enter 'ab'", "Чт. Имя файла словаря? ab"},
  };
  // Each case gets a fresh rig, because an open prompt or a moved label would carry over into the
  // next one.
  for (const Case& c : cases) {
    DicteditRig rig;
    // One element, so that the commands that need one ask.
    rig.writeFile("one.C7", dictionaryOf({kDescriptionA}));
    rig.run("F3 'one' Enter " + c.keys);
    EXPECT_EQ(rig.row(1), c.prompt) << c.keys;
  }
}

// Leaving out the final Enter keeps the cut answer visible. The second rig answers with nothing,
// and the size of 4 is that of a dictionary with no elements: the count word and one offset.
TEST(DicteditCommands, AnswersAreFortyCharactersAndAnEmptyOneDoesNothing) {
  DicteditRig rig;
  rig.run("F5 '" + std::string(45, 'x') + "'");
  EXPECT_EQ(rig.row(1), "Чт. Имя файла .PC7 ? " + std::string(40, 'x'));

  DicteditRig empty;
  empty.writeFile(".pc7", kDescriptionA);  // an empty name would read this one
  empty.run("F5 Enter F3 Enter F9 Enter F8 Enter");
  EXPECT_EQ(empty.row(1), "");
  EXPECT_EQ(empty.row(3), "");
  EXPECT_EQ(empty.totals(), "Всего     0    N   0    Размер      4  Период ОТ");
}

// With no elements, N = 0 points at nothing. The script holds no answers, so a command that did
// ask would leave its prompt on row 1.
TEST(DicteditCommands, CommandsThatNeedAnElementOrADictionaryAskNothingWithout) {
  DicteditRig rig;
  rig.run("Ctrl+F5 Ctrl+F3 F10 Ctrl+F10 F6 Ctrl+F6");
  EXPECT_EQ(rig.row(1), "");
  // Counting the folder's entries catches a file created under whatever name, which a check for
  // one expected name would miss.
  const auto files = std::distance(std::filesystem::directory_iterator(rig.machine.dir()), {});
  EXPECT_EQ(files, 1);  // phonema.c7 alone
  EXPECT_EQ(rig.totals(), "Всего     0    N   0    Размер      4  Период ОТ");
}

// F6 inserts at N and leaves N where it was, so the Ctrl+F5 that follows writes the element just
// inserted.
TEST(DicteditCommands, FiveReadsADescriptionAndCtrlFiveWritesElementN) {
  DicteditRig rig;
  rig.writeFile("a.pc7", kDescriptionA);
  rig.run("F5 'a' Enter F6 Ctrl+F5 'copy' Enter");
  EXPECT_EQ(rig.file("copy.pc7"), kDescriptionA);
  EXPECT_EQ(rig.row(3), "");  // the buffer is empty after F6

  // A file longer than 513 bytes fills the buffer with its first 513.
  DicteditRig big;
  Bytes long600(600);
  // The repeating 0 to 6 makes a shifted copy differ from the original, which a constant fill
  // would hide.
  for (std::size_t i = 0; i < long600.size(); ++i) long600[i] = static_cast<std::uint8_t>(i % 7);
  big.writeFile("big.pc7", long600);
  big.run("F5 'big' Enter F6 Ctrl+F5 'cut' Enter");
  // 513 bytes are one period byte and 256 pairs of two. The remaining 87 bytes of the file are
  // dropped without the read being refused.
  EXPECT_EQ(big.file("cut.pc7"), Bytes(long600.begin(), long600.begin() + 513));
}

// Down makes N = 1, so Ctrl+F6 moves the second element into the buffer and F6 puts it back at the
// same place. The size is 2 × 3 + 4 + 9 + 7 + 9 = 35, and 120 is the period of the element at N.
TEST(DicteditCommands, CtrlSixThenSixAtOneNRestoresTheDictionary) {
  DicteditRig rig;
  rig.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB, kDescriptionA}));
  rig.run("F3 'd' Enter Down Ctrl+F6 F6 Ctrl+F3 'e' Enter");
  EXPECT_EQ(rig.file("e.c7"), rig.file("d.C7"));
  EXPECT_EQ(rig.row(3), "");
  EXPECT_EQ(rig.totals(), "Всего     3    N   1    Размер     35  Период ОТ   120");
}

// In an empty dictionary N = 0 is already the place after the last element, so there is nothing to
// take out. Had the buffer survived Ctrl+F6, the F6 after it would have raised the count to 1.
TEST(DicteditCommands, CtrlSixAfterTheLastElementOnlyEmptiesTheBuffer) {
  DicteditRig rig;
  rig.writeFile("a.pc7", kDescriptionA);
  rig.run("F5 'a' Enter Ctrl+F6 F6");
  EXPECT_EQ(rig.row(3), "");
  EXPECT_EQ(rig.totals(), "Всего     0    N   0    Размер      4  Период ОТ");
}

// At 515 bytes the element is two too long for the buffer, so moving it would lose bytes. It must
// stay in the dictionary whole: 2 × 1 + 4 + 515 = 521.
TEST(DicteditCommands, CtrlSixLeavesAnElementLongerThanTheBuffer) {
  DicteditRig rig;
  const Bytes big(515, 3);
  rig.writeFile("big.C7", dictionaryOf({big}));
  rig.run("F3 'big' Enter Ctrl+F6 Ctrl+F3 'same' Enter");
  EXPECT_EQ(rig.file("same.c7"), dictionaryOf({big}));
  EXPECT_EQ(rig.totals(), "Всего     1    N   0    Размер    521  Период ОТ     3");

  // This run stops straight after Ctrl+F6, while the refusal is still on row 1. It needs its own
  // rig because the first one's run has already been ended.
  DicteditRig shown;
  shown.writeFile("big.C7", dictionaryOf({big}));
  shown.run("F3 'big' Enter Ctrl+F6");
  EXPECT_EQ(shown.row(1), " Элемент длиннее 513 байт");
}

// 300 is 256 + 44, so 44 is stored, and -1 gives 255. Blanks around a number are accepted, while
// text that is not wholly a number leaves the old 100. The twenty nines give 0xFF whether clamped
// to a largest integer or wrapped, since 10^20 - 1 ends in twenty one-bits.
TEST(DicteditCommands, PeriodTakesTheLowEightBitsOfAnInteger) {
  struct Case {
    std::string answer;
    std::uint8_t period;
  };
  for (const Case& c : std::vector<Case>{{"300", 44},
                                         {"-1", 255},
                                         {"77", 77},
                                         {" 90 ", 90},
                                         {"abc", 100},
                                         {"12x", 100},
                                         {"-", 100},
                                         {"99999999999999999999", 0xFF}}) {
    DicteditRig rig;
    rig.writeFile("a.C7", dictionaryOf({kDescriptionA}));
    rig.run("F3 'a' Enter F8 '" + c.answer + "' Enter Ctrl+F3 'b' Enter");
    // The saved file is taken apart by the rig's own reader, so the check does not lean on the
    // library that wrote it. Comparing the whole element also proves that F8 changed no byte but
    // the first.
    const auto elements = elementsOf(rig.file("b.c7"));
    ASSERT_EQ(elements.size(), 1u) << c.answer;
    EXPECT_EQ(elements[0], withPeriod(kDescriptionA, c.period)) << c.answer;
  }
}

// N starts at 2, so an answer that did nothing would show. 99 and 70000 stop at 3, the place after
// the last element. -5 must be held to 0 before any narrowing to 16 bits, where it would become
// 65531 and end at 3. Unlike F8, text that is no number counts as 0.
TEST(DicteditCommands, GoToTakesTheNumberHeldToTheDictionary) {
  struct Case {
    std::string answer;
    std::string n;
  };
  for (const Case& c :
       std::vector<Case>{{"1", "1"}, {"2", "2"}, {"99", "3"}, {"abc", "0"}, {"-5", "0"}, {"70000", "3"}}) {
    DicteditRig rig;
    rig.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB, kDescriptionA}));
    rig.run("F3 'd' Enter Down Down F9 '" + c.answer + "' Enter");
    // The blank after the number stops a longer number with the same first digit from matching.
    EXPECT_NE(rig.totals().find("N   " + c.n + " "), std::string::npos) << c.answer;
  }
}

// Row 14 shows the names of element N. N may equal the count, here 2, and then the row is blank
// because no element stands there.
TEST(DicteditCommands, UpDownHomeEndStayWithinTheDictionary) {
  struct Case {
    std::string keys;
    std::string row14;
    std::string n;
  };
  for (const Case& c : std::vector<Case>{{"Up", "АОУ", "0"},
                                         {"Down", "СЭЫ", "1"},
                                         {"Down Down Down Down", "", "2"},
                                         {"End", "", "2"},
                                         {"End Home", "АОУ", "0"},
                                         {"End Up", "СЭЫ", "1"}}) {
    DicteditRig rig;
    rig.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB}));
    rig.run("F3 'd' Enter " + c.keys);
    EXPECT_EQ(rig.row(14), c.row14) << c.keys;
    EXPECT_NE(rig.totals().find("N   " + c.n + " "), std::string::npos) << c.keys;
  }
}

// Esc declines, leaving both elements: 2 × 2 + 4 + 9 + 7 = 24 bytes. End has put N after the last
// one, so no period is shown.
TEST(DicteditCommands, ClearAsksAndKeepsTheBuffer) {
  DicteditRig rig;
  rig.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB}));
  rig.writeFile("b.pc7", kDescriptionB);
  rig.run("F3 'd' Enter End F5 'b' Enter Ctrl+F1 Esc");
  EXPECT_EQ(rig.totals(), "Всего     2    N   2    Размер     24  Период ОТ");
  EXPECT_EQ(rig.row(1), "");

  // The same keys confirmed with Enter empty the dictionary, while row 3 still shows the
  // description read into the buffer.
  DicteditRig cleared;
  cleared.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB}));
  cleared.writeFile("b.pc7", kDescriptionB);
  cleared.run("F3 'd' Enter End F5 'b' Enter Ctrl+F1 Enter");
  EXPECT_EQ(cleared.totals(), "Всего     0    N   0    Размер      4  Период ОТ");
  EXPECT_EQ(cleared.row(3), "СЭЫ");
  EXPECT_EQ(cleared.row(14), "");
}

// The x after the first Esc declines, and the F9 after it shows that commands are still taken.
// Only the second Esc, answered with Enter, exits: ended is false because the program returned
// before the script ran out. It leaves a blank screen in the normal attribute 0x07.
TEST(DicteditCommands, EscapeAsksAndEndsOnlyAfterEnter) {
  DicteditRig rig;
  auto outcome = rig.run("Esc x F9 '0' Enter Esc Enter");
  EXPECT_FALSE(outcome.ended);
  EXPECT_EQ(outcome.code, 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(rig.row(r), "") << r;
  EXPECT_EQ(rig.attr(1, 25), 0x07);

  DicteditRig back;
  outcome = back.run("Esc x");
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(back.row(1), "");
}

// The good file is 24 bytes: count 2, then offsets 6, 15 and 22. Byte 2 is the low byte of o(0),
// so 5 contradicts 2n + 2. Byte 4 is that of o(1), so 0 puts it below o(0). One byte less no
// longer matches o(2) + 2.
TEST(DicteditCommands, DictionaryFilesThatAreNotWholeAddNothing) {
  const Bytes good = dictionaryOf({kDescriptionA, kDescriptionB});
  struct Case {
    std::string what;
    Bytes file;
    std::string message;
  };
  Bytes cut = good;
  cut.pop_back();
  Bytes wrongFirst = good;
  wrongFirst[2] = 5;
  Bytes falling = good;
  falling[4] = 0;
  // These 1,025 empty elements form a well-made file, so the refusal comes from the table's limit
  // and is reported as lack of memory, not as a read error.
  const Bytes tooMany = dictionaryOf(std::vector<Bytes>(1025));
  const std::vector<Case> cases = {
      {"short header", {1, 0, 6}, " Ошибка чтения"}, {"n past 1,024", {0x01, 0x04, 0x02, 0x08}, " Ошибка чтения"},
      {"o(0) wrong", wrongFirst, " Ошибка чтения"},  {"offsets falling", falling, " Ошибка чтения"},
      {"cut short", cut, " Ошибка чтения"},          {"empty dictionary", {0, 0, 2, 0}, ""},
      {"1,025 elements", tooMany, "МАЛО ПАМЯТИ"},
  };
  for (const Case& c : cases) {
    // A machine whose run was ended from outside abandons its files from then on: one per run.
    DicteditRig shown;
    shown.writeFile("d.C7", good);
    shown.writeFile("bad.C7", c.file);
    shown.run("F3 'd' Enter Down F3 'bad' Enter");
    EXPECT_EQ(shown.row(1), c.message) << c.what;
    DicteditRig rig;
    rig.writeFile("d.C7", good);
    rig.writeFile("bad.C7", c.file);
    // The x is a spare key to take the message away before Ctrl+F3. The saved file and N = 1 then
    // show that the refused read changed neither the elements nor the position.
    rig.run("F3 'd' Enter Down F3 'bad' Enter x Ctrl+F3 'out' Enter");
    EXPECT_EQ(rig.file("out.c7"), good) << c.what;
    EXPECT_NE(rig.totals().find("N   1 "), std::string::npos) << c.what;
  }
  DicteditRig missing;
  missing.run("F3 'none' Enter");
  EXPECT_EQ(missing.row(1), " Файл не открыт");
}

TEST(DicteditCommands, WhatDoesNotFitIsRefusedWithNoMemory) {
  // 120 elements of 513 bytes: a file of 61,804 bytes. Another such file would pass 65,537.
  const std::vector<Bytes> many(120, Bytes(513, 9));
  DicteditRig rig;
  rig.writeFile("many.C7", dictionaryOf(many));
  rig.writeFile("a.pc7", kDescriptionA);
  // Together with the 120 this makes 128 elements: 2 × 128 + 4 + 65,664 = 65,924 bytes. The limit
  // of 65,537 is the largest 16-bit offset, 65,535, plus 2.
  rig.writeFile("six.C7", dictionaryOf(std::vector<Bytes>(8, Bytes(513, 8))));
  rig.run("F3 'many' Enter F3 'six' Enter");
  EXPECT_EQ(rig.row(1), "МАЛО ПАМЯТИ");
  EXPECT_EQ(rig.totals(), "Всего   120    N   0    Размер  61804  Период ОТ     9");

  // An F6 past the limit too; the message stays until the next one, the buffer keeps its element.
  DicteditRig full;
  full.writeFile("many.C7", dictionaryOf(std::vector<Bytes>(127, Bytes(513, 9))));
  full.writeFile("big.pc7", Bytes(513, 250));  // phoneme 250: "***" in the default names
  full.run("F3 'many' Enter F5 'big' Enter F6 Down");
  EXPECT_EQ(full.row(1), "МАЛО ПАМЯТИ");
  EXPECT_EQ(full.totals(), "Всего   127    N   1    Размер  65409  Период ОТ     9");
  EXPECT_EQ(full.row(3), std::string(80, '*'));  // the buffer keeps its 256 names "***"
}

// With nothing to save, no file may appear, even though a name and Enter are typed after the
// command.
TEST(DicteditCommands, EmptyDictionaryWritesNoFile) {
  DicteditRig rig;
  rig.run("Ctrl+F3 'x' Enter");
  EXPECT_FALSE(rig.exists("x.c7"));
}

TEST(DicteditCommands, FailedWritesKeepTheOldFiles) {
  DicteditRig rig;
  rig.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB}));
  rig.writeFile("old.c7", {1, 2, 3});
  rig.writeFile("old.pc7", {4, 5, 6});
  // The count and three offsets take 8 of the 12 bytes, so the write breaks off partway through a
  // file of 24. The old contents must survive even a failure that late.
  rig.machine.pc.dos.limitDiskSpace(12);  // the table fits, the elements do not
  rig.run("F3 'd' Enter Ctrl+F3 'old' Enter");
  EXPECT_EQ(rig.row(1), " Ошибка записи");
  EXPECT_EQ(rig.file("old.c7"), (Bytes{1, 2, 3}));
  // The message goes after a key; the next write is made in full.
  DicteditRig again;
  again.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB}));
  again.writeFile("old.pc7", {4, 5, 6});
  // Three bytes are fewer than the 9 of the element at N, so the description write fails too, and
  // the last Enter of the script clears its message.
  again.machine.pc.dos.limitDiskSpace(3);
  again.run("F3 'd' Enter Ctrl+F5 'old' Enter Enter");
  EXPECT_EQ(again.row(1), "");
  EXPECT_EQ(again.file("old.pc7"), (Bytes{4, 5, 6}));
}

}  // namespace
