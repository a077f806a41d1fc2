// The key reader every mode uses, with the three keys that act wherever it reads ('?', '=' and
// '/'), the pause, capture from the board's input and playback of the marked stretch.
#include "common/board/board_map.h"
#include "common/board/timer_serial.h"
#include "common/ui/keys.h"
#include "pc/cp866.h"
#include "pc/libraries/crt.h"
#include "pc/pc.h"
#include "wavelab/board_state.h"
#include "wavelab/screen.h"
#include "wavelab/wavelab.h"

namespace wavelab {

using pc::operator""_cp866;

namespace {

// One pause unit stands for the time one natural logarithm of 1.1 took in 6-byte real
// arithmetic on the original processor, about 2 ms: 100 units after a confirmation are 0.2 s,
// 300 units after an error message 0.6 s, long enough to read a short line.
constexpr pc::Nanos kPauseUnitNs = 2 * pc::kNsPerMs;

bool outputRunning(Wavelab& w) { return (w.pc.in(board::kPicMaskPort)&board::kIrq7MaskBit) == 0; }

}  // namespace

void playStretch(Wavelab& w) {
  board::StartOutput(w.pc, w.board->output, w.CurrentArray->address(0), w.PointerCount,
                     static_cast<std::uint16_t>(w.Pointers[1]), static_cast<std::uint16_t>(w.Pointers[2]));
}

std::uint16_t readCommandCode(Wavelab& w) {
  const std::uint16_t c = ui::readCharOrScan(*w.crt).code;  // an extended key gives its scan code
  switch (c) {
    case code::kQuery: imageMenu(w); break;
    case code::kEquals:
      playStretch(w);  // runs in the background
      break;
    case code::kSlash:
      // The stretch again and again until a key waits. Each repetition starts when the previous
      // one has ended: while output runs only IRQ 7 is served, so a key pressed meanwhile reaches
      // the keyboard buffer at the end of the stretch and is seen by the test in between. The
      // key is left for the next read.
      while (!keyWaiting(w)) {
        playStretch(w);
        while (outputRunning(w)) w.pc.idle();
      }
      break;
    default: break;
  }
  return c;
}

void pauseUnits(Wavelab& w, int n) {
  int done = 0;
  do {
    w.pc.wait(kPauseUnitNs);
    ++done;
  } while (done < n && !keyWaiting(w));
}

void captureSignal(Wavelab& w) {
  drawFrame(w);
  w.CursorColumn = 250;
  w.WindowStart = 0;
  // The window is back at sample 0: page 1, so that the page shown later matches the window.
  w.PageNumber = 1;
  w.ArrowMark = ' ';
  w.Baseline = 0;
  showStatus(w, " Нажмите \"Пробел\" для ввода с АЦП "_cp866);
  if (readCommandCode(w) == code::kBlank) {
    showStatus(w, "Ввод сигнала с АЦП в сигнальный буфер !"_cp866);
    board::SetPeriod(w.pc, 16);  // 16 x 6.4 us: 9,765.6 samples per second
    board::EndOfInterrupt(w.pc);
    // 49,152 bytes: all 24,576 samples; returns when the array is full, no key stops it.
    board::CaptureSamples(w.pc, w.board->capture, w.CurrentArray->address(0), static_cast<std::uint16_t>(kArrayBytes));
  }
  showStatus(w, "");
}

}  // namespace wavelab
