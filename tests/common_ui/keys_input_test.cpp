// The three key codings and the number input of the status line.
#include <gtest/gtest.h>

#include <string>

#include "common/ui/keys.h"
#include "common/ui/number_input.h"
#include "text_screen_fixture.h"

namespace {

using KeysInputTest = TextScreenFixture;

TEST_F(KeysInputTest, OneKeyInEachOfTheThreeCodings) {
  struct Case {
    const char* key;
    ui::MenuKey charOrScan;
    int plus1000;
    int plus500;
  } cases[] = {
      {"a", {false, 'a'}, 'a', 'A'},  // only the 500 coding upper-cases
      {"Z", {false, 'Z'}, 'Z', 'Z'},        {"Enter", {false, 13}, 13, 13},  {"Esc", {false, 27}, 27, 27},
      {"F1", {true, 59}, 1059, 559},        {"Down", {true, 80}, 1080, 580}, {"Alt+E", {true, 18}, 1018, 518},
      {"Ctrl+F10", {true, 103}, 1103, 571},  // scan 103 is "g" to the upper-casing: 500 + 71
  };
  for (const auto& c : cases) {
    keys(c.key);
    const ui::MenuKey k = ui::readCharOrScan(crt);
    EXPECT_EQ(k.extended, c.charOrScan.extended) << c.key;
    EXPECT_EQ(k.code, c.charOrScan.code) << c.key;
    keys(c.key);
    EXPECT_EQ(ui::readKeyCode(crt), c.plus1000) << c.key;
    keys(c.key);
    EXPECT_EQ(ui::readUpperKeyCode(crt), c.plus500) << c.key;
  }
}

// The dictaphone's reader waits 10 ms after each key; the others return at once.
TEST_F(KeysInputTest, TheWaitAfterAKeyIsAnOption) {
  keys("F1 x");
  const pc::Nanos before = pc.now();
  EXPECT_EQ(ui::readKeyCode(crt, 10), 1059);
  EXPECT_GE(pc.now() - before, 10 * pc::kNsPerMs);
  const pc::Nanos second = pc.now();
  EXPECT_EQ(ui::readKeyCode(crt), 'x');
  EXPECT_LT(pc.now() - second, pc::kNsPerMs);
}

// What a typed answer gives: a number, or a refusal the caller reports like one out of range.
TEST_F(KeysInputTest, IntegersAndRealsAreTakenOnlyWhenTheWholeLineIsANumber) {
  struct Case {
    const char* typed;
    bool integerOk;
    long integer;
    bool realOk;
    double real;
  } cases[] = {
      {"48", true, 48, true, 48},     {" -7 ", true, -7, true, -7},    {"+3", true, 3, true, 3},
      {"0.16", false, 0, true, 0.16}, {"2.5e3", false, 0, true, 2500}, {"12x", false, 0, false, 0},
      {"", false, 0, false, 0},       {"nan", false, 0, false, 0},     {"inf", false, 0, false, 0},
      {"0x10", false, 0, false, 0},   {"1e999", false, 0, false, 0},   {"99999999999999999999", false, 0, true, 1e20},
  };
  for (const auto& c : cases) {
    const std::string line = *c.typed ? std::string(1, '\'').append(c.typed).append("' Enter") : "Enter";
    long i = 0;
    keys(line);
    EXPECT_EQ(ui::readInteger(crt, i, 30), c.integerOk) << c.typed;
    if (c.integerOk) {
      EXPECT_EQ(i, c.integer) << c.typed;
    }
    double r = 0;
    keys(line);
    EXPECT_EQ(ui::readReal(crt, r, 30), c.realOk) << c.typed;
    if (c.realOk) {
      EXPECT_DOUBLE_EQ(r, c.real) << c.typed;
    }
  }
}

// The line is cut at the length given: the rest of what is typed is not echoed or taken.
TEST_F(KeysInputTest, NumberInputIsCutAtItsLength) {
  keys("'12345' Enter");
  crt.gotoXY(20, 1);
  long v = 0;
  EXPECT_TRUE(ui::readInteger(crt, v, 3));
  EXPECT_EQ(v, 123);
  EXPECT_EQ(cells(20, 1, 5), "123  ");
}

}  // namespace
