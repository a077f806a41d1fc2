// The screen's text read back from what it shows: in text mode from the character bytes, in
// the graphics modes by matching each 8x8 cell's pixels against the font, so a dump of any
// screen lists what a user reads on it. Codes that share a glyph read as the preferred one in
// every mode (F6h, shown as a right arrow, reads as the arrow of 1Ah).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pc {

class Video;

// An 8x8 bit pattern packed row by row, first row in the high byte, leftmost pixel in bit 7.
using CellPattern = std::uint64_t;

// The codes whose glyph is exactly `pattern`, the preferred reading first (printable ASCII,
// letters, box drawing, the control-code pictures, the rest; e.g. F6h shares its glyph with
// 1Ah and reads as 1Ah). Empty when no glyph matches.
std::span<const std::uint8_t> codesOfPattern(CellPattern pattern);

// The code the 8x8 graphics cell (column, row), from 0, shows. The cell's pixels that differ
// from a background colour form the pattern: the background is tried as colour 0 first, then
// as the cell's other colour, so inverse (XOR-highlighted) text reads too. A cell of one
// colour is a blank (20h): a highlight bar over blanks is far more common on these screens
// than the full block DBh, which therefore reads as a blank in the graphics modes. A cell
// that matches nothing is -1.
int matchCell(const Video& video, int column, int row);

// The screen's text in UTF-8: 25 lines of 80 characters (40 in the 320x200 modes), each ended
// by a newline; an unmatched cell is a blank.
std::string screenText(const Video& video);
// The same, one string a line, without the newlines.
std::vector<std::string> screenLines(const Video& video);
// Splits a text dump into its lines (the newlines dropped).
std::vector<std::string> splitLines(const std::string& text);

}  // namespace pc
