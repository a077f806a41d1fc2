// Numbers as the screens write them: an integer right-aligned in a field, a real with a fixed
// number of decimals right-aligned in a field of at least `width` columns (wider when needed).
#pragma once

#include <cstdio>
#include <string>

namespace wavelab {

inline std::string intText(long value, int width = 0) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%*ld", width, value);
  return buffer;
}

inline std::string fixedText(double value, int width, int decimals) {
  char buffer[400];  // the largest 6-byte real has 39 integer digits
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return buffer;
}

}  // namespace wavelab
