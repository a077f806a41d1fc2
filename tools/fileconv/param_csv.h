// PARAM.TAB as a text table for a spreadsheet, and back. One line a row under a header:
//   row,table,frequency_hz,duration_s,frequency_bytes,duration_bytes
// The decimals are each 6-byte real's value written so that it reads back to the same real (the
// shortest such decimal); the bytes columns hold the reals' six bytes in hex, so that reals a
// decimal cannot tell apart (a zero exponent with other bits set, -0) come back the same.
// Reading back, a decimal that still equals its bytes' value takes the bytes; an edited decimal
// is encoded afresh (and the bytes column may be left empty). A last line "filler,..." holds the
// 192 filler bytes when they are not all zero.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fileconv {

struct ParamToCsv {
  std::string csv;
  std::vector<std::string> notes;
  std::string error;
};
ParamToCsv paramToCsv(std::span<const std::uint8_t> file);

struct CsvToParam {
  std::vector<std::uint8_t> paramTab;  // 1,536 bytes
  std::string error;                   // "line N: ..."
};
CsvToParam csvToParam(std::string_view csv);

}  // namespace fileconv
