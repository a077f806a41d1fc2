// The helpers every mode uses: the key reader, the status line, the file messages, the menu.
#include <vector>

#include "common/ui/file_failure.h"
#include "common/ui/keys.h"
#include "common/ui/text.h"
#include "pc/cp866.h"
#include "pc/dos/dos.h"
#include "pc/pc.h"
#include "phonbase/phonbase.h"

namespace phonbase {

using pc::operator""_cp866;

namespace {
// The status line of this program: 40 columns from column 20 of row 1, padded, nothing else.
const ui::StatusVariant kStatus{40, true, 15, 0, 20};
// Items start two columns after the marker column; the marker is F6h and a blank.
const ui::MenuVariant kMenu{2, "\xF6 ", " "};
}  // namespace

int readKeyCode(Phonbase& p) { return ui::readKeyCode(p.crt); }

void showStatus(Phonbase& p, std::string_view text) { ui::showStatus(p.crt, text, kStatus); }

void showFileError(Phonbase& p, int code) {
  ui::showFileFailure(
      static_cast<ui::FileFailure>(code), [&p](std::string_view text) { showStatus(p, text); },
      [&p] { readKeyCode(p); });
}

int menuSelect(Phonbase& p, std::span<const std::string_view> items, int w, int s, int x, int y) {
  std::vector<std::string> padded;
  for (std::string_view item : items) {
    std::string text(item.substr(0, static_cast<std::size_t>(w)));
    text.resize(static_cast<std::size_t>(w), ' ');
    padded.push_back(std::move(text));
  }
  auto readKey = [&p]() {
    const int code = readKeyCode(p);
    ui::MenuKey k;
    k.extended = code >= key::kExtended;
    k.code = static_cast<std::uint8_t>(k.extended ? code - key::kExtended : code);
    return k;
  };
  return ui::menuSelect(p.crt, padded, s, x, y, w, readKey, kMenu);
}

void writeAt(Phonbase& p, int column, int row, std::string_view text) {
  p.crt.gotoXY(column, row);
  p.crt.write(text);
}

void clearScreen(Phonbase& p) { p.graph.clearDevice(); }

void outOfMemory(Phonbase& p, bool lineEnd) {
  p.crt.write("МАЛО ПАМЯТИ"_cp866);
  if (lineEnd) p.crt.writeLn();
  p.pc.dos.exit(1);
}

}  // namespace phonbase
