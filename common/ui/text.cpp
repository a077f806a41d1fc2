/*
 * Draws a vertical menu and a one-row status line by positioning the cursor and overwriting
 * characters. The menu blocks on the caller's key reader, keeping the selection in a local
 * variable until Enter or Esc.
 */
#include "common/ui/text.h"

#include <algorithm>
#include <cstdio>

#include "pc/cp866.h"
#include "pc/libraries/crt.h"

namespace ui {

using pc::operator""_cp866;

std::string rightAligned(long value, int width) {
  std::string digits = std::to_string(value);
  // 42 in width 5 gets three blanks; a number wider than the field is kept whole.
  if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return digits;
}

namespace {
void writeAt(pc::Crt& crt, int column, int row, std::string_view text) {
  crt.gotoXY(column, row);
  crt.write(text);
}
}  // namespace

// The starting item s must lie in 1..n, since it is used unchecked to place the marker.
int menuSelect(pc::Crt& crt, std::span<const std::string> items, int s, int x, int y, int eraseWidth,
               const MenuKeyReader& readKey, const MenuVariant& variant) {
  const int n = static_cast<int>(items.size());
  // With x = 10 and three lead blanks the marker sits in column 7 and the item text starts at 10.
  const int markerColumn = x - variant.leadBlanks;
  writeAt(crt, 68, 1, " Выход - КЛЮЧ"_cp866);
  for (int k = 1; k <= n; ++k) {
    writeAt(crt, markerColumn, y + k - 1, std::string(static_cast<std::size_t>(variant.leadBlanks), ' '));
    crt.write(items[static_cast<std::size_t>(k - 1)]);
  }
  int current = s;
  writeAt(crt, markerColumn, y + current - 1, variant.marker);
  MenuKey key;
  do {
    key = readKey();
    if (key.extended) {
      // Must come before current changes, while it still names the marked row.
      writeAt(crt, markerColumn, y + current - 1, variant.markerErase);
      // With three items, Down on item 3 makes 4, which wraps to 1. Plain "P" is also 80, so
      // arrows are matched only under the extended flag.
      if (key.code == 80 && ++current > n) current = 1;   // Down
      if (key.code == 72 && --current <= 0) current = n;  // Up
      writeAt(crt, markerColumn, y + current - 1, variant.marker);
    }
  } while (key.extended || (key.code != 13 && key.code != 27));
  const int result = key.code == 13 ? current : 0;
  if (eraseWidth > 0)
    for (int k = 1; k <= n; ++k)
      writeAt(crt, markerColumn, y + k - 1, std::string(static_cast<std::size_t>(eraseWidth + 3), ' '));
  return result;
}

void showStatus(pc::Crt& crt, std::string_view text, const StatusVariant& variant) {
  std::string shown(text.substr(0, variant.maxLength));
  // The text is already cut to maxLength, so this can only add blanks.
  if (variant.padToMax) shown.resize(variant.maxLength, ' ');
  if (variant.clearCount > 0)
    writeAt(crt, variant.clearColumn, 1, std::string(static_cast<std::size_t>(variant.clearCount), ' '));
  writeAt(crt, variant.textColumn, 1, shown);
  // Padded: the cursor goes back behind the text itself, where the prompt's answer is typed.
  if (variant.padToMax) crt.gotoXY(variant.textColumn + static_cast<int>(std::min(text.size(), variant.maxLength)), 1);
}

}  // namespace ui
