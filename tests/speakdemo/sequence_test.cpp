// The presentation as the driver sees it: the calls, their order and virtual times, the keys
// at the pauses and during speech, the background colours and each screen's text.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/speakdemo/speakdemo_rig.h"

namespace speakdemo_test {
namespace {

// Each screen as the driver finds it when asked for its phrase: row -> text (trailing blanks
// left out); every other row is blank.
struct ExpectedScreen {
  int phrase;
  std::vector<std::pair<int, std::string>> rows;
};

const std::vector<ExpectedScreen> kScreens = {
    {1, {{10, "      З Д Р А В С Т В У Й Т Е  !"}}},
    {2, {{10, "    Это говорит синтезатор речи."}}},
    {4,
     {{10, "  Познакомьтесь - многофункциональный"},
      {12, "    аппаратно-программный комплекс"},
      {14, "          \"ЛИРО-ФОНИКА\""}}},
    {5,
     {{10, "   Плата универсального синтезатора"},
      {12, "   подключена к бытовому компьютеру"},
      {14, "            \"ВЕРЛА\"."}}},
    {6, {{10, " Обеспечивается двухголосый музыкальный"}, {12, "        синтез и синтез речи."}}},
    {7,
     {{10, "   Возможно подключение музыкальной"},
      {12, "      клавиатуры  и инструментов"},
      {14, "   со стандартным МИДИ-интерфейсом."}}},
    {8, {{10, "          Подробности -"}, {12, "   в руководстве пользователя."}}},
    {9, {{10, " Выполняется демонстрационная программа"}, {12, "           синтеза речи."}}},
    {10,
     {{10, "    Речевой сигнал формируется по"},
      {12, "  фонетическому тексту, хранящемуся"},
      {14, "       в словаре синтезатора."}}},
    {11, {{10, "    Сейчас вы увидите три примера"}, {12, "      фонетической записи фраз."}}},
    {12,
     {{5, "\" В Е Р Л А \"  -"},
      {7, "               В КАЖДУЮ"},
      {9, "                       СОВЕТСКУЮ СЕМЬЮ !"},
      {23, "ВьЕРЛА_2_4 Ф_2_4  КАЖДУЙУ_2_4"},
      {24, "САВьЕ ТС К:УЙУ_2_4 СьЕМЙУ_2_4"}}},
    {13,
     {{5, " ПИШИТЕ"},
      {7, "         ПРОГРАММЫ  НА"},
      {9, "                        ЛЮБОМ ЯЗЫКЕ !"},
      {23, "Пь ИШЫ Ть ИЕ_2_4  П Р РаАГ Р РаААмМЫ_2_4"},
      {24, "НА_2_4 ЛьУБОМ_2_4 ЙАЗЫ КьЕ_2_4"}}},
    {14,
     {{5, "   ПЕРЕ-"},
      {7, "        РЕ-                   - Д А  !"},
      {9, "           СТРОЙКЕ"},
      {23, "ПьИЕ Рь РиИЕС Т Р РоЙ КьИЕ_2_4"},
      {24, "    Д Т ДаА_2_4"}}},
    {15,
     {{10, "          ЯНВАРЬ    ФЕВРАЛЬ"},
      {12, " МАРТ     АПРЕЛЬ    МАЙ"},
      {14, " ИЮНЬ     ИЮЛЬ      АВГУСТ"},
      {16, " СЕНТЯБРЬ ОКТЯБРЬ   НОЯБРЬ"},
      {18, " ДЕКАБРЬ"}}},
    {16,
     {{10, "  ПОНЕДЕЛЬНИК"},
      {11, "  ВТОРНИК"},
      {12, "  СРЕДА"},
      {13, "  ЧЕТВЕРГ"},
      {14, "  ПЯТНИЦА"},
      {16, "  СУББОТА"},
      {17, "  ВОСКРЕСЕНЬЕ"}}},
};
const ExpectedScreen kPrompt = {0, {{10, "    К О Н Е Ц   Р А Б О Т Ы ?  ( Y )"}}};

// The CGA colour register: palette bits of mode 0 (intensity, palette 0) and of mode 2.
constexpr std::uint8_t kMode0Palette = 0x10;
constexpr std::uint8_t kMode2Palette = 0x00;
constexpr int kGraphicsVideoMode = 4;  // 320x200, 40 columns
constexpr int kTextVideoMode = 3;

std::string trimmed(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

void expectScreen(const DriverCall& call, const ExpectedScreen& expected) {
  SCOPED_TRACE("phrase " + std::to_string(expected.phrase));
  ASSERT_EQ(call.phrase(), expected.phrase);
  ASSERT_EQ(call.screen.size(), 25u);
  for (int row = 1; row <= 25; ++row) {
    std::string want;
    for (const auto& [r, text] : expected.rows)
      if (r == row) want = text;
    EXPECT_EQ(trimmed(call.screen[static_cast<std::size_t>(row - 1)]), want) << "row " << row;
  }
}

// One pass and the start of the next: about 17.5 s with phrases of 0.3 s.
constexpr double kPassSeconds = 19;

TEST(Sequence, OnePassSpeaksEveryScreenInOrderAtItsTime) {
  SpeakdemoRig rig;
  rig.installRecordingDriver();
  const auto outcome = rig.run("", kPassSeconds);
  EXPECT_TRUE(outcome.ended);

  ASSERT_FALSE(rig.calls.empty());
  EXPECT_EQ(rig.calls[0].regs.ax, speech::kLoadDictionaryAx);
  EXPECT_EQ(rig.calls[0].name, "demovoc.c7");
  EXPECT_EQ(rig.calls[0].videoMode, kTextVideoMode);

  const std::vector<DriverCall> s = rig.spoken();
  ASSERT_GE(s.size(), 17u);
  std::vector<int> order = rig.phrases();
  order.resize(17);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2}));

  // From a phrase's end to the next call: the pause (1 s and the key test), then 1 ms before
  // speaking; the months follow example 3's pause at once, the weekdays 1 ms after the months,
  // and the new pass starts after 1 ms, the one pause and 1 ms.
  const pc::Nanos ms = pc::kNsPerMs;
  const pc::Nanos poll = pc::Pc::kKeyPollNs;
  EXPECT_EQ(s[0].at, 1 * ms);
  for (std::size_t i = 1; i < 17; ++i) {
    pc::Nanos gap = 1000 * ms + poll + 1 * ms;
    if (s[i].phrase() == 15) gap = 1000 * ms + poll;
    if (s[i].phrase() == 16) gap = 1 * ms;
    if (s[i].phrase() == 1) gap = 1 * ms + 1000 * ms + poll + 1 * ms;
    EXPECT_EQ(s[i].at - s[i - 1].done, gap) << "before phrase " << s[i].phrase();
  }

  // Background colours: 0, 1, 2, 3, 0 … over the presentation screens, from 0 again for the
  // examples; the calendar keeps the last example's.
  std::vector<int> backgrounds;
  for (std::size_t i = 0; i < 17; ++i) {
    backgrounds.push_back(s[i].background());
    EXPECT_EQ(s[i].videoMode, kGraphicsVideoMode);
    EXPECT_EQ(s[i].colorSelect & 0x30, kMode0Palette);
  }
  EXPECT_EQ(backgrounds, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 0, 1, 2, 2, 2, 0, 1}));
}

TEST(Sequence, EachScreenShowsItsLinesAtTheirRows) {
  SpeakdemoRig rig;
  rig.installRecordingDriver();
  rig.run("", kPassSeconds);
  const std::vector<DriverCall> s = rig.spoken();
  ASSERT_GE(s.size(), kScreens.size());
  for (std::size_t i = 0; i < kScreens.size(); ++i) expectScreen(s[i], kScreens[i]);
}

// Keys at the pauses (the script hands them over when the program looks at the keyboard) and
// keys pressed while a phrase is spoken (which wait for the pause after it).
struct KeyCase {
  const char* what;
  std::string script;
  std::map<std::size_t, std::string> whileSpeaking;  // n-th phrase -> key name
  std::vector<int> phrases;                          // the first phrases spoken
};

const std::vector<KeyCase> kKeyCases = {
    {"no key advances", "", {}, {1, 2, 4}},
    {"Space repeats the screen and its phrase", "Space", {}, {1, 1, 2, 4}},
    {"any other key advances", "x", {}, {1, 2, 4}},
    {"an extended key is one key", "F1 Space", {}, {1, 2, 2, 4}},
    {"Esc, then n: the screen after the interrupted one", "Esc n", {}, {1, 0, 2, 4}},
    {"Esc, then an extended key: the same", "Esc Down Space", {}, {1, 0, 2, 2, 4}},
    {"a key pressed while speaking waits for the pause", "", {{1, "Space"}}, {1, 2, 2, 4}},
    {"Esc during example 3, then n: the calendar follows",
     "",
     {{12, "Esc"}, {13, "n"}},
     {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 15, 16, 1}},
    {"Esc during the months waits for the pause after the weekdays",
     "",
     {{13, "Esc"}, {15, "n"}},
     {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 1, 2}},
    {"Space after the weekdays starts the sequence again",
     "",
     {{14, "Space"}},
     {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 1, 2}},
};

TEST(Sequence, KeysAtThePauses) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.what);
    SpeakdemoRig rig;
    rig.installRecordingDriver();
    for (const auto& [n, name] : c.whileSpeaking) rig.keysWhileSpeaking[n] = key(name);
    const auto outcome = rig.run(c.script, 22);
    EXPECT_TRUE(outcome.ended);
    std::vector<int> first = rig.phrases();
    ASSERT_GE(first.size(), c.phrases.size());
    first.resize(c.phrases.size());
    EXPECT_EQ(first, c.phrases);
  }
}

TEST(Sequence, ARepeatCountsAsAScreenShownForItsColour) {
  SpeakdemoRig rig;
  rig.installRecordingDriver();
  rig.run("Space", 5);
  const std::vector<DriverCall> s = rig.spoken();
  ASSERT_GE(s.size(), 3u);
  EXPECT_EQ(s[0].background(), 0);
  EXPECT_EQ(s[1].background(), 1);
  EXPECT_EQ(s[2].background(), 2);
  expectScreen(s[1], kScreens[0]);
}

// A shot after a key is taken once the program has read it: after Space, of the screen shown
// again in the next colour.
TEST(Sequence, AShotAfterSpaceShowsTheRepeatedScreen) {
  SpeakdemoRig rig;
  rig.installRecordingDriver();
  std::vector<int> backgrounds;
  ASSERT_TRUE(rig.machine.keys("Space shot:s.png wait:3000", nullptr, [&](pc::Pc& pc, const std::string&) {
    backgrounds.push_back(pc.video.colorSelect() & 0x0F);
    return std::string();
  }));
  rig.machine.run(speakdemoMain);
  EXPECT_EQ(backgrounds, std::vector<int>{1});
  ASSERT_GE(rig.spoken().size(), 2u);
  EXPECT_EQ(rig.spoken()[1].phrase(), rig.spoken()[0].phrase());
}

TEST(Sequence, TheExitPromptAndTheWayBack) {
  SpeakdemoRig rig;
  rig.installRecordingDriver();
  rig.run("Esc n", 5);
  const std::vector<DriverCall> s = rig.spoken();
  ASSERT_GE(s.size(), 3u);
  // The prompt: mode 2's palette, a black background, the prompt at row 10, 1 ms after the pause.
  const DriverCall& prompt = s[1];
  expectScreen(prompt, kPrompt);
  EXPECT_EQ(prompt.videoMode, kGraphicsVideoMode);
  EXPECT_EQ(prompt.colorSelect & 0x30, kMode2Palette);
  EXPECT_EQ(prompt.background(), 0);
  EXPECT_EQ(prompt.at - s[0].done, 1000 * pc::kNsPerMs + 2 * pc::Pc::kKeyPollNs + pc::kNsPerMs);
  // Back in mode 0 on a cleared screen: screen 2 alone, in the colour that follows screen 1's.
  EXPECT_EQ(s[2].colorSelect & 0x30, kMode0Palette);
  EXPECT_EQ(s[2].background(), 1);
  expectScreen(s[2], kScreens[1]);
}

TEST(Sequence, YAtTheExitPromptEndsInTextMode) {
  for (const char* yes : {"y", "Y"}) {
    SCOPED_TRACE(yes);
    SpeakdemoRig rig;
    rig.installRecordingDriver();
    const auto outcome = rig.run(std::string("Esc ") + yes, 5);
    EXPECT_FALSE(outcome.ended);
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(rig.phrases(), (std::vector<int>{1, 0}));
    EXPECT_EQ(rig.machine.pc.video.mode(), kTextVideoMode);
  }
}

TEST(PauseDecisions, EveryKeyKind) {
  using speakdemo::PauseChoice;
  const struct {
    std::optional<ui::MenuKey> key;
    PauseChoice choice;
    bool yes;
  } cases[] = {
      {std::nullopt, PauseChoice::Advance, false},
      {ui::MenuKey{false, ' '}, PauseChoice::Repeat, false},
      {ui::MenuKey{false, 27}, PauseChoice::ExitPrompt, false},
      {ui::MenuKey{false, 'y'}, PauseChoice::Advance, true},
      {ui::MenuKey{false, 'Y'}, PauseChoice::Advance, true},
      {ui::MenuKey{false, 'n'}, PauseChoice::Advance, false},
      {ui::MenuKey{false, 13}, PauseChoice::Advance, false},
      // Extended keys whose scan codes equal the characters above are other keys.
      {ui::MenuKey{true, ' '}, PauseChoice::Advance, false},
      {ui::MenuKey{true, 27}, PauseChoice::Advance, false},
      {ui::MenuKey{true, 'y'}, PauseChoice::Advance, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(speakdemo::pauseChoice(c.key), c.choice);
    if (c.key) {
      EXPECT_EQ(speakdemo::answersYes(*c.key), c.yes);
    }
  }
}

}  // namespace
}  // namespace speakdemo_test
