// Start-up, the command loop with its dispatch, the note listing and the end of the program.
#include "scorepad/scorepad.h"

#include <string>

#include "common/board/board_map.h"

namespace scorepad {

void startUp(Scorepad& s) {
  // 1. The wave and the playback parameters (counter 73, tempo 120, offset 35: factor 89).
  loadWave(s);
  // 2. Automatic detection, then mode 4 of the CGA driver (640x200, two colours). An EGA card
  //    shows the CGA modes too, so the CGA driver is taken where detection found another.
  int driver = pc::graph::Detect;
  int mode = 0;
  s.graph.initGraph(driver, mode);
  if (driver != pc::graph::CGA) {
    driver = pc::graph::CGA;
    mode = pc::graph::CGAHi;
    s.graph.initGraph(driver, mode);
  }
  s.graph.setGraphMode(pc::graph::CGAHi);
  s.crt.window(55, 1, 79, 25);
  // 3. The block cleared, the screen, an empty roll.
  s.edit.block.defined = false;
  drawScreen(s);
  s.edit.notes.clear();
  s.scroll = 1;
  s.cursorColumn = 34;
  s.cursorRow = 50;
  s.rowStep = 20;
  s.columnStep = 6;
  redrawView(s);
}

void dispatchCommand(Scorepad& s, std::uint16_t code) {
  switch (code) {
    case key::F1: copyNote(s); break;
    case key::F2: moveNote(s); break;
    case key::F3: deleteNoteAtCursor(s); break;
    case key::F4: copyBlockToCursor(s); break;
    case key::F6: deleteBlock(s); break;
    case key::F7: loadPiece(s); break;
    case key::F8: savePiece(s); break;
    case key::F9: repeatBlock(s); break;
    case key::CtrlF5: defineBlockAtCursor(s); break;
    case key::F10: enterCounter(s); break;
    case key::CtrlRight: enterTempo(s); break;
    case key::CtrlPageDown: enterPitchOffset(s); break;
    case key::Alt2: playPiece(s); break;
    // Ins, End and Esc act in their own steps of the pass; F5, Alt+F10 and every other code
    // do nothing.
    default: break;
  }
}

void showNoteListing(Scorepad& s) {
  s.crt.gotoXY(1, 2);
  const NoteArray& a = s.edit.notes;
  for (int i = 1; i <= a.count; ++i)
    s.crt.writeLn(std::to_string(i) + " " + std::to_string(a[i].start) + " " + std::to_string(a[i].end) + " " +
                  std::to_string(a[i].pitch));
  readEditorKey(s);
}

bool commandPass(Scorepad& s) {
  moveCursor(s);
  const std::uint16_t code = s.lastKey;
  if (code == key::Ins) setMarkAtCursor(s);
  if (code == key::End) makeNoteToCursor(s);
  scrollView(s);
  if (code == key::Alt1) return false;
  dispatchCommand(s, code);
  if (code == key::Esc) showNoteListing(s);
  return true;
}

}  // namespace scorepad

namespace {

// PlayScore points vector 0Fh at this run's handler and leaves it there; when the program ends
// (also when its run is ended from outside) IRQ 7 is masked and the vector found at start is
// put back, so nothing points at a handler whose state is gone.
class Irq7VectorGuard {
 public:
  explicit Irq7VectorGuard(pc::Pc& pc) : pc_(pc), saved_(pc.dos.getVector(board::kIrq7Vector)) {}
  ~Irq7VectorGuard() {
    pc_.out(board::kPicMaskPort, static_cast<std::uint8_t>(pc_.in(board::kPicMaskPort) | board::kIrq7MaskBit));
    pc_.dos.setVector(board::kIrq7Vector, saved_);
  }
  Irq7VectorGuard(const Irq7VectorGuard&) = delete;
  Irq7VectorGuard& operator=(const Irq7VectorGuard&) = delete;

 private:
  pc::Pc& pc_;
  pc::FarPtr saved_;
};

}  // namespace

int scorepadMain(pc::Pc& pc, std::span<const std::string> /*args*/) {
  scorepad::Scorepad s(pc);
  const Irq7VectorGuard vectorGuard(pc);  // after s: it puts the vector back before s is gone
  scorepad::startUp(s);
  while (scorepad::commandPass(s)) {
  }
  // Alt+1: the 80x25 colour text mode, exit code 0, no question and no save.
  s.graph.closeGraph();
  return 0;
}
