// The basis table: all 256 phonemes as cells of name, voiceless flag and length code; picks
// CurrentPhoneme and edits names, flags and lengths in place.
//
// The current cell always shows its text with the highlight laid over it once. BIOS text
// replaces whole cells, so after every edit the cell is written again and highlighted again:
// laying the highlight over a half-rewritten cell would leave its old characters inverted
// behind (and a move would then leave a ghost of them).
#include <string>

#include "pc/libraries/graph.h"
#include "pc/pc.h"
#include "phonbase/phonbase.h"

namespace phonbase {

namespace {

constexpr int kCellsPerRow = 16;
constexpr int kCellColumns = 5;
constexpr int kFirstRow = 4;
constexpr int kCellWidthPx = 40;
constexpr int kCellHeightPx = 8;
// The table's viewport on the screen: rows 4..19 and one pixel line more.
constexpr int kViewTop = 24, kViewBottom = 152;

int cellColumn(int n) { return (n % kCellsPerRow) * kCellColumns + 1; }
int cellRow(int n) { return n / kCellsPerRow + kFirstRow; }

struct Table {
  Phonbase& p;
  pc::FarPtr highlight;  // the 40x8 block image in DOS memory
  int typed = 0;         // characters typed into the current cell since the last move

  // Name (at most three characters, padded), flag digit, length digit: always five columns,
  // whatever the files held.
  std::string cellText(int n) const {
    std::string text = speech::shownName(p.PhonemeNames, n);
    text += static_cast<char>('0' + (voiceless(p, n) ? 1 : 0));
    text += static_cast<char>('0' + (p.PhonemeLengths[static_cast<std::size_t>(n)] & 7));
    return text;
  }
  void toggleHighlight(int n) {
    p.graph.putImage((n % kCellsPerRow) * kCellWidthPx, (n / kCellsPerRow) * kCellHeightPx, highlight,
                     pc::graph::XORPut);
  }
  // Drawn as glyphs: a name byte that is a control code (CR, LF, BS, BEL) would otherwise move
  // the cursor and break the cells' columns.
  void writeCell(int n) {
    p.crt.gotoXY(cellColumn(n), cellRow(n));
    p.crt.writeGlyphs(cellText(n));
  }
  int current() const { return p.CurrentPhoneme; }
  // The text cursor where the next typed character goes.
  void placeCursor(int offset) { p.crt.gotoXY(cellColumn(current()) + offset, cellRow(current())); }
  void redrawCurrent() {
    writeCell(current());
    toggleHighlight(current());
  }
  void move(int step) {
    toggleHighlight(current());
    p.CurrentPhoneme = static_cast<std::uint16_t>((current() + step) & 0xFF);
    toggleHighlight(current());
    typed = 0;
    placeCursor(0);
  }
  void setLength() {
    placeCursor(kCellColumns - 1);
    const int code = readKeyCode(p);
    p.PhonemeLengths[current()] = static_cast<std::uint8_t>(code & 7);
    redrawCurrent();
    // Where typing goes after F7 is ours to say: back to the first name character.
    typed = 0;
    placeCursor(0);
  }
  void type(int code) {
    ++typed;
    if (typed <= 3) {
      speech::setNameCharacter(p.PhonemeNames, current(), typed, static_cast<std::uint8_t>(code));
    } else {
      setVoiceless(p, current(), (code & 1) != 0);
      typed = 0;
    }
    redrawCurrent();
    placeCursor(typed);
  }
};

}  // namespace

void basisTable(Phonbase& p) {
  p.graph.setViewPort(0, kViewTop, 639, kViewBottom, true);
  const std::uint32_t bytes = p.graph.imageSize(0, 0, kCellWidthPx - 1, kCellHeightPx - 1);
  const auto block = p.pc.dos.allocate(static_cast<std::uint16_t>((bytes + 15) / 16));
  if (!block.ok()) outOfMemory(p, false);
  Table t{p, pc::FarPtr{block.value, 0}};
  p.graph.bar(0, 0, kCellWidthPx - 1, kCellHeightPx - 1);
  p.graph.getImage(0, 0, kCellWidthPx - 1, kCellHeightPx - 1, t.highlight);
  p.graph.clearViewPort();

  for (int n = 0; n < kPhonemeCount; ++n) t.writeCell(n);
  t.toggleHighlight(t.current());
  t.placeCursor(0);

  for (;;) {
    const int code = readKeyCode(p);
    if (code == key::kEnter || code == key::kEsc) break;
    switch (code) {
      case key::kLeft: t.move(255); break;
      case key::kRight: t.move(1); break;
      case key::kUp: t.move(240); break;
      case key::kDown: t.move(16); break;
      case key::kF7: t.setLength(); break;
      default:
        // Other extended keys are ignored, never typed.
        if (code >= key::kBlank && code < key::kExtended) t.type(code);
        break;
    }
  }
  p.graph.clearViewPort();
  p.pc.dos.release(block.value);
}

}  // namespace phonbase
