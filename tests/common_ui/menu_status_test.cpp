#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ui/text.h"
#include "pc/cp866.h"
#include "text_screen_fixture.h"

namespace {

using pc::operator""_cp866;

class MenuStatusTest : public TextScreenFixture {
 protected:
  const std::vector<std::string> items = {"One", "Two", "Three"};

  int select(int s, int x, int y, int e, const ui::MenuVariant& v = {}) {
    return ui::menuSelect(
        crt, items, s, x, y, e, [this] { return ui::readCharOrScan(crt); }, v);
  }
  int markerRows(int column) {
    int n = 0;
    for (int row = 1; row <= 25; ++row) n += static_cast<unsigned char>(cell(column, row)) == ui::kMenuMarker;
    return n;
  }
};

TEST_F(MenuStatusTest, KeysMoveTheMarkerWithWrapAndEnterOrEscEnd) {
  struct Case {
    const char* keys;
    int start;
    int result;
  } cases[] = {
      {"Enter", 2, 2},  // never moved
      {"Down Enter", 1, 2},
      {"Down Down Down Enter", 1, 1},  // past the last: the first
      {"Up Enter", 1, 3},              // before the first: the last
      {"Down Esc", 2, 0},              // Esc whatever is marked
      {"a 7 Space Down Enter", 1, 2},  // plain keys do nothing
      {"F5 Left Enter", 3, 3},         // other extended keys leave the marker in place
  };
  for (const auto& c : cases) {
    crt.clrScr();
    keys(c.keys);
    EXPECT_EQ(select(c.start, 13, 5, 0), c.result) << c.keys;
    EXPECT_EQ(markerRows(10), 1) << c.keys;  // the marker is on one row only
  }
}

TEST_F(MenuStatusTest, LayoutMarkerAndHint) {
  keys("Down Enter");
  select(1, 13, 5, 0);
  EXPECT_EQ(cells(68, 1, 13), " Выход - КЛЮЧ"_cp866.str());
  EXPECT_EQ(cells(10, 5, 6), "   One");
  EXPECT_EQ(cells(10, 6, 6), "\xF6  Two");  // marker at x - 3 over the three blanks
  EXPECT_EQ(cells(10, 7, 8), "   Three");
}

TEST_F(MenuStatusTest, EraseWidthBlanksTheRowsOnlyWhenPositive) {
  // The array-operations menu: column 75, items of 6 characters, erase width 6: columns 72..80.
  const std::vector<std::string> six = {"X....Y", "M := 0"};
  for (int e : {0, 6}) {
    crt.clrScr();
    keys("Enter");
    ui::menuSelect(crt, six, 1, 75, 2, e, [this] { return ui::readCharOrScan(crt); });
    if (e == 0)
      EXPECT_EQ(cells(72, 3, 9), "   M := 0");
    else
      for (int row : {2, 3}) EXPECT_EQ(cells(72, row, 9), std::string(9, ' ')) << row;
  }
}

TEST_F(MenuStatusTest, StatusLineCutsClearsAndWraps) {
  crt.gotoXY(1, 2);
  crt.write("abcdef");
  crt.gotoXY(68, 1);
  crt.write("hint");
  const std::string seventy(70, 'x');
  ui::showStatus(crt, seventy);
  EXPECT_EQ(cells(20, 1, 61), std::string(60, 'x') + " ");
  EXPECT_EQ(cells(1, 2, 6), "   def");  // the last three of 69 blanks wrapped onto row 2
  EXPECT_EQ(crt.whereX(), 80);          // the cursor right behind the text
  EXPECT_EQ(crt.whereY(), 1);
  ui::showStatus(crt, "");
  EXPECT_EQ(cells(15, 1, 66), std::string(66, ' '));  // the exit hint goes too
}

// The phoneme editor's variants: two blanks and "marker + blank", the status text cut and
// padded to 40 columns from column 20 and nothing else touched.
TEST_F(MenuStatusTest, PhonemeEditorVariants) {
  keys("Down Enter");
  const ui::MenuVariant menu{2, "\xF6 ", " "};
  EXPECT_EQ(select(1, 13, 5, 5, menu), 2);
  EXPECT_EQ(cells(11, 5, 8), std::string(8, ' '));  // w + 3 blanks from x - 2

  crt.gotoXY(15, 1);
  crt.write("keep");
  crt.gotoXY(60, 1);
  crt.write("keep");
  const ui::StatusVariant status{40, true, 15, 0, 20};
  ui::showStatus(crt, std::string(45, 'y'), status);
  EXPECT_EQ(cells(15, 1, 4), "keep");
  EXPECT_EQ(cells(20, 1, 40), std::string(40, 'y'));
  EXPECT_EQ(cells(60, 1, 4), "keep");
  ui::showStatus(crt, "ab", status);
  EXPECT_EQ(cells(20, 1, 40), "ab" + std::string(38, ' '));
}

}  // namespace
