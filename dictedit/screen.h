// The editor's screen: row 1 the message and prompt line, row 2 the totals, rows 3–12 the element
// buffer's phoneme names, rows 14–23 element N's, rows 24 and 25 the command labels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dictedit {

struct Dictedit;

// Attributes: yellow text on black, magenta, cyan, blue; the selected label yellow on red.
inline constexpr std::uint8_t kMessageAttr = 0x0E;
inline constexpr std::uint8_t kValuesAttr = 0x5E;
inline constexpr std::uint8_t kBufferAttr = 0x3E;
inline constexpr std::uint8_t kElementAttr = 0x1E;
inline constexpr std::uint8_t kSelectedLabelAttr = 0x4E;
inline constexpr std::uint8_t kLabelAttr = 0x0E;

inline constexpr int kBufferTopRow = 3;
inline constexpr int kElementTopRow = 14;
inline constexpr int kAreaRows = 10;

// Row 1: the text from column 1 in yellow on black, the rest of the row cleared; the cursor
// stays after the text, where a typed answer follows.
void showMessage(Dictedit& d, std::string_view cp866Text);
// Row 2's labels and rows 24 and 25, in the start colour.
void drawFrame(Dictedit& d);
// Row 2's four values.
void drawTotals(Dictedit& d);
// The buffer's and element N's phoneme names.
void drawBuffer(Dictedit& d);
void drawElement(Dictedit& d);
// Label s's five cells of row 25 yellow on red; `unselectLabel` yellow on black.
void selectLabel(Dictedit& d, int s);
void unselectLabel(Dictedit& d, int s);

// The names of the phonemes at offsets 1, 3, 5, … of an image (length ÷ 2 of them), one after
// another: a name whose second character is a blank shows as one character, one whose third is a
// blank as two.
std::string phonemeNamesText(std::span<const std::uint8_t> names, std::span<const std::uint8_t> image);

}  // namespace dictedit
