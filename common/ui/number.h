// Whole numbers typed on a prompt line.
#pragma once

#include <string_view>

namespace ui {

// The line, blanks around it removed, as a decimal whole number with an optional sign; false
// (value untouched) for an empty line, anything else in it, or a number beyond a long.
bool parseInteger(std::string_view line, long& value);

}  // namespace ui
