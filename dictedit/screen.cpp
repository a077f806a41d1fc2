/*
 * Draws the editor's text screen from the dictionary, the element buffer and the names table.
 * Captions, values and messages go through the crt calls, while the two names areas and the label
 * colours are written straight into text-mode video memory, which leaves the cursor and the
 * current colour untouched. drawFrame comes before the values and label colours, since it rewrites
 * their rows in the start colour. showMessage, drawFrame and drawTotals leave the message colour
 * set for what is written next.
 */
#include "dictedit/screen.h"

#include <algorithm>

#include "dictedit/dictedit.h"
#include "pc/cp866.h"
#include "pc/pc.h"

namespace dictedit {

namespace {

using pc::operator""_cp866;

constexpr auto kTotalsRow = "Всего          N        Размер         Период ОТ"_cp866;
constexpr auto kKeysRow = " F5    ctrF5   F6   ctrF6   ctrF1   F3   ctrF3    F10   ctrF10    F8    F9"_cp866;
constexpr auto kLabelsRow = "кўPC7  NЎPC7  Nўк    NЎк    Иниц   ўС7    ЎС7    Речь   Поток   ПерОТ   N"_cp866;

constexpr int kColumns = 80;
constexpr int kTotalsLine = 2;
constexpr int kKeysLine = 24;
constexpr int kLabelsLine = 25;
// Label s takes the five cells from column 7·s + 1.
constexpr int kLabelStride = 7;
constexpr int kLabelCells = 5;

struct Value {
  int column;
  int width;
};
constexpr Value kCountValue{8, 4};
constexpr Value kCurrentValue{17, 4};
constexpr Value kSizeValue{33, 5};
constexpr Value kPeriodValue{51, 4};

// Text-mode video memory: character then attribute, 80 cells a row.
constexpr std::uint32_t kTextMemory = 0xB8000;
// Columns and rows count from 1, as in gotoXY: column 1, row 1 is 0xB8000 and column 80, row 25 is
// 0xB8F9E.
std::uint32_t cellAddress(int column, int row) {
  return kTextMemory + static_cast<std::uint32_t>(((row - 1) * kColumns + (column - 1)) * 2);
}

void writeAt(Dictedit& d, int column, int row, std::string_view text, std::uint8_t attr) {
  d.crt.gotoXY(column, row);
  d.crt.setTextAttr(attr);
  d.crt.write(text);
}

// A number right-aligned in its field, as a width-formatted write puts it.
std::string rightAligned(std::uint32_t v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// Ten rows of one colour, the names from the top left cell on; what does not fit stops at the
// area's last cell.
void drawNamesArea(Dictedit& d, int topRow, std::uint8_t attr, std::span<const std::uint8_t> image) {
  const std::string text = phonemeNamesText(d.PhonemeNames, image);
  const int cells = kAreaRows * kColumns;
  // Cells past the end of the text get a blank, so a shorter image leaves nothing of the one
  // before.
  for (int i = 0; i < cells; ++i) {
    const std::uint32_t at = cellAddress(1 + i % kColumns, topRow + i / kColumns);
    d.pc.mem.at(at) = i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)])
                                                        : ' ';
    d.pc.mem.at(at + 1) = attr;
  }
}

void setLabelAttr(Dictedit& d, int s, std::uint8_t attr) {
  // Only the attribute byte of each cell changes, the character stays; label 3 takes columns 22 to
  // 26.
  for (int c = 0; c < kLabelCells; ++c) d.pc.mem.at(cellAddress(kLabelStride * s + 1 + c, kLabelsLine) + 1) = attr;
}

}  // namespace

// Byte 0 of the image is passed over, being the period that drawTotals shows; from byte 1 on,
// every second byte is a code that picks a four-byte record in names. Code 5 reads its characters
// from bytes 21 to 23. A full buffer of 513 bytes gives 256 codes, so at most 768 characters.
std::string phonemeNamesText(std::span<const std::uint8_t> names, std::span<const std::uint8_t> image) {
  std::string text;
  for (std::size_t at = 1; at < image.size(); at += 2) {
    const std::size_t record = std::size_t{image[at]} * 4;
    // A code whose record is not wholly inside names adds nothing.
    if (record + 4 > names.size()) continue;
    const char c1 = static_cast<char>(names[record + 1]);
    const char c2 = static_cast<char>(names[record + 2]);
    const char c3 = static_cast<char>(names[record + 3]);
    text += c1;
    // A blank ends the name, so a third character after a blank second one is dropped.
    if (c2 == ' ') continue;
    text += c2;
    if (c3 == ' ') continue;
    text += c3;
  }
  return text;
}

void showMessage(Dictedit& d, std::string_view cp866Text) {
  writeAt(d, 1, 1, cp866Text, kMessageAttr);
  // Removes the rest of a longer message; an empty text clears the row this way.
  d.crt.clrEol();
}

void drawFrame(Dictedit& d) {
  writeAt(d, 1, kTotalsLine, kTotalsRow, d.startAttr);
  writeAt(d, 1, kKeysLine, kKeysRow, d.startAttr);
  writeAt(d, 1, kLabelsLine, kLabelsRow, d.startAttr);
  d.crt.setTextAttr(kMessageAttr);
}

void drawTotals(Dictedit& d) {
  const PhoneticDictionary& dict = d.dictionary;
  const std::uint16_t n = dict.CurrentElement;
  writeAt(d, kCountValue.column, kTotalsLine, rightAligned(dict.ElementCount, kCountValue.width), kValuesAttr);
  writeAt(d, kCurrentValue.column, kTotalsLine, rightAligned(n, kCurrentValue.width), kValuesAttr);
  writeAt(d, kSizeValue.column, kTotalsLine, rightAligned(dictionaryFileBytes(dict), kSizeValue.width), kValuesAttr);
  // After the last element, and for an element of no bytes, there is no period to show: blank.
  std::string period(static_cast<std::size_t>(kPeriodValue.width), ' ');
  // N is compared first, since the place after the last element has no entry to read.
  if (n < dict.ElementCount && dict.ElementTable[n].length > 0)
    period = rightAligned(dict.ElementArena.view().u8(dict.ElementTable[n].offset), kPeriodValue.width);
  writeAt(d, kPeriodValue.column, kTotalsLine, period, kValuesAttr);
  d.crt.setTextAttr(kMessageAttr);
}

void drawBuffer(Dictedit& d) {
  drawNamesArea(d, kBufferTopRow, kBufferAttr, std::span(d.ElementBuffer).first(d.ElementBufferLength));
}

void drawElement(Dictedit& d) {
  const PhoneticDictionary& dict = d.dictionary;
  std::vector<std::uint8_t> image;
  // Past the last element the image stays empty and the area is drawn blank.
  if (dict.CurrentElement < dict.ElementCount) image = elementBytes(dict, dict.CurrentElement);
  drawNamesArea(d, kElementTopRow, kElementAttr, image);
}

void selectLabel(Dictedit& d, int s) { setLabelAttr(d, s, kSelectedLabelAttr); }
void unselectLabel(Dictedit& d, int s) { setLabelAttr(d, s, kLabelAttr); }

}  // namespace dictedit
