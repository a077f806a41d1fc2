/*
 * The trimmed line is parsed into a local, and value is assigned only once all of it proved to be
 * a number.
 */
#include "common/ui/number.h"

#include <charconv>

namespace ui {

bool parseInteger(std::string_view line, long& value) {
  const auto first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const auto last = line.find_last_not_of(' ');
  std::string_view text = line.substr(first, last - first + 1);
  // from_chars accepts a minus sign but no plus.
  if (text.front() == '+') text.remove_prefix(1);
  long parsed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

}  // namespace ui
