// Numbers typed on the status line: a line read at the text cursor with echo, taken only when
// the whole line (blanks around it aside) is a number. A refusal is reported to the caller, which
// treats it as it treats a number out of range.
#pragma once

#include <cstddef>

namespace pc {
class Crt;
}

namespace ui {

// A whole number, at most maxLen characters typed; an optional sign.
bool readInteger(pc::Crt& crt, long& value, std::size_t maxLen = 10);
// A decimal number with an optional exponent, at most maxLen characters typed.
bool readReal(pc::Crt& crt, double& value, std::size_t maxLen = 20);

}  // namespace ui
