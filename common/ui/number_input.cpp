/*
 * Both readers take a line, strip its outer spaces and convert the rest, succeeding only if the
 * conversion consumed all of it. The output may change even on failure: "12a" stores 12 and
 * returns false.
 */
#include "common/ui/number_input.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pc/libraries/crt.h"

namespace ui {

namespace {
// The result points into s, so s must outlive it. Tabs are kept.
std::string_view trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(' ');
  return std::string_view(s).substr(first, last - first + 1);
}
}  // namespace

bool readInteger(pc::Crt& crt, long& value, std::size_t maxLen) {
  const std::string line = crt.readLine(static_cast<int>(maxLen));
  const std::string_view text = trimmed(line);
  if (text.empty()) return false;
  const char* begin = text.data();
  // from_chars accepts a minus but no plus; a lone "+" leaves an empty range, which it rejects.
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool readReal(pc::Crt& crt, double& value, std::size_t maxLen) {
  const std::string line = crt.readLine(static_cast<int>(maxLen));
  const std::string text(trimmed(line));
  // As typed: no "inf", "nan" or hexadecimal forms, which the callers' range tests could not refuse.
  if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  // "1e999" passes the character test but overflows to infinity, refused here.
  return end == text.c_str() + text.size() && std::isfinite(value);
}

}  // namespace ui
