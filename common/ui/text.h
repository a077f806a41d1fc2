// The menu selector and the status line of row 1, on the 80x25 text grid drawn onto the
// graphics screen, positions (column, row) from (1, 1). The programs carry close variants of
// both; the variant structs hold their differences (the defaults are the sound workbench's).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/ui/keys.h"

namespace pc {
class Crt;
}

namespace ui {

// Pascal's write(v:width): v right-aligned in at least `width` columns.
std::string rightAligned(long value, int width);

// One key as the menu sees it (common/ui/keys.h).
using MenuKeyReader = std::function<MenuKey()>;

inline constexpr std::uint8_t kMenuMarker = 0xF6;  // the right-pointing arrow of the display set

struct MenuVariant {
  int leadBlanks = 3;              // blanks before each item; the marker sits at x - leadBlanks
  std::string marker = "\xF6";     // phoneme editor: "\xF6 "
  std::string markerErase = "  ";  // phoneme editor: " "
};

// The vertical menu: items[0..n-1] on rows y..y+n-1 from column x, the marker on the selected
// row; Down after the last wraps to the first, Up before the first to the last; other keys do
// nothing. Returns 1..n after Enter, 0 after Esc. With eraseWidth > 0 every menu row is then
// overwritten from its marker column with eraseWidth + 3 blanks. Writes " Выход - КЛЮЧ" at (68, 1).
int menuSelect(pc::Crt& crt, std::span<const std::string> items, int s, int x, int y, int eraseWidth,
               const MenuKeyReader& readKey, const MenuVariant& variant = {});

struct StatusVariant {
  std::size_t maxLength = 60;  // the text is cut to this many characters
  bool padToMax = false;       // phoneme editor: padded with blanks to maxLength
  int clearColumn = 15;        // blanks written first from here (clearCount of them; 0: none)
  int clearCount = 69;         // 69 from column 15: the last three wrap onto row 2
  int textColumn = 20;
};

// Writes the text on row 1; the text cursor stays right behind it (behind the text, not the
// padding), so a prompt shown this way is answered on the status line. An empty text clears
// the line.
void showStatus(pc::Crt& crt, std::string_view cp866Text, const StatusVariant& variant = {});

}  // namespace ui
