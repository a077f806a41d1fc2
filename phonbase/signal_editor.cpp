// The signal editor's keys: pointers, signal files, play and capture, the period cuts, the
// period window and the basis, the panorama.
#include "phonbase/signal_editor.h"

#include <string>
#include <vector>

#include "common/board/input_engine.h"
#include "common/board/output_engine.h"
#include "common/board/timer_serial.h"
#include "common/ui/number_input.h"
#include "common/ui/text.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "common/speech/file_blocks.h"
#include "phonbase/period_cuts.h"
#include "phonbase/phonbase.h"

namespace phonbase {

using pc::operator""_cp866;

namespace {

constexpr std::uint16_t kDefaultStretch = kSignalBytes;  // 65,024 samples from offset 512

void setViewport(Phonbase& p) { p.graph.setViewPort(51, 8, 564, 199, true); }

std::string readName(Phonbase& p, std::string_view prompt) {
  showStatus(p, prompt);
  return p.crt.readLine(static_cast<int>(kFileNameMax));
}

void refuse(Phonbase& p, std::string_view message) {
  showStatus(p, message);
  readKeyCode(p);
  showStatus(p, "");
}

// F2: the next Ins sets pointer n. Numbers outside 1..65 would leave the table (PointerCount
// must stay 0..64): they are refused with a message, and the pointers stay as they were.
void choosePointer(SignalEditor& e) {
  showStatus(e.p, "Указатель #:"_cp866);
  long n = 0;
  if (!ui::readInteger(e.p.crt, n, 5) || n < 1 || n > kPointerCount + 1) {
    refuse(e.p, " Недопустимый номер указателя"_cp866);
    return;
  }
  e.p.PointerCount = static_cast<std::uint16_t>(n - 1);
  drawPointerList(e);
  showStatus(e.p, "");
}

// F3: the file from its start into the buffer from the cursor on. The file is read whole
// first and copied in only when the read succeeded, so a failed read leaves the buffer as it was.
void readSignalFile(SignalEditor& e) {
  Phonbase& p = e.p;
  const std::string name = readName(p, "Чт. Имя файла? "_cp866);
  std::uint16_t count = static_cast<std::uint16_t>(65535 - p.Cursor);
  std::vector<std::uint8_t> data(count);
  const int code = speech::readFileBlock(p.pc.dos, name, data, 0, count);
  if (code != speech::kFileDone) {
    showStatus(p, "");
    showFileError(p, code);
    return;
  }
  for (std::uint16_t i = 0; i < count; ++i) p.WorkBuffer.setU8(static_cast<std::uint16_t>(p.Cursor + i), data[i]);
  showStatus(p, "Конечная поз. "_cp866.str() + std::to_string(p.Cursor + count));
  drawView(e);
  // The key that ends the message is left for the cursor keys.
  while (!p.crt.keyPressed()) {
  }
  showStatus(p, "");
}

// Ctrl+F3: the stretch from pointer 1 (set or not) up to the cursor. A failed write is reported
// like every other file operation of the program (the old file then stays as it was).
void writeSignalFile(SignalEditor& e) {
  Phonbase& p = e.p;
  const std::string name = readName(p, "Зап. Имя файла? "_cp866);
  const std::uint16_t from = p.Pointers[1];
  if (from < p.Cursor) {
    const auto n = static_cast<std::uint16_t>(p.Cursor - from);
    showStatus(p, "От "_cp866.str() + ui::rightAligned(from, 5) + " " + ui::rightAligned(n, 5) +
                      " байт.Записывать (Y/N)?"_cp866.str());
    const int answer = readKeyCode(p);
    if (answer == 'Y' || answer == 'y') {
      const int code = speech::writeFileBlock(p.pc.dos, name, p.WorkBuffer.at(from), n);
      if (code != speech::kFileDone) {
        showStatus(p, "");
        showFileError(p, code);
      }
    }
  }
  showStatus(p, "");
}

// F4: pointers 1 and 2, or 65,024 samples from 512; any key stops it.
void play(SignalEditor& e) {
  Phonbase& p = e.p;
  p.PlayStart = p.WorkBuffer.at(p.PointerCount >= 1 ? p.Pointers[1] : kSignalStart);
  p.PlayCount = p.PointerCount >= 2 ? static_cast<std::uint16_t>(p.Pointers[2] - p.Pointers[1]) : kDefaultStretch;
  playWorkBuffer(p);
}

void enterPanorama(SignalEditor& e);

// F6: pointers 3 and 4, or 65,024 samples from 512 (up to the buffer's last sample); a key
// starts it, nothing stops it; then the panorama.
void capture(SignalEditor& e) {
  Phonbase& p = e.p;
  p.PlayStart = p.WorkBuffer.at(p.PointerCount >= 3 ? p.Pointers[3] : kSignalStart);
  p.PlayCount = p.PointerCount >= 4 ? static_cast<std::uint16_t>(p.Pointers[4] - p.Pointers[3]) : kDefaultStretch;
  showStatus(p, "Запуск АЦП - по нажатию любой клавиши"_cp866);
  // The count does not change while the prompt waits: written once, at the first poll that
  // finds no key (the same screen as writing it at every poll, without its cost).
  bool pressed = false;
  bool shown = false;
  while (p.PlayCount != 0 && !(pressed = p.crt.keyPressed())) {
    if (shown) continue;
    writeAt(p, 1, 1, ui::rightAligned(p.PlayCount, 5));
    shown = true;
  }
  writeAt(p, 1, 1, "     ");
  if (pressed) readKeyCode(p);
  showStatus(p, "");
  board::phonbaseRunTimer(p.pc, static_cast<std::uint8_t>(board::phonbasePeriods(p.EOption).input));
  board::CaptureSamples(p.pc, p.capture, p.PlayStart, p.PlayCount);
  enterPanorama(e);
}

void afterCut(SignalEditor& e) {
  e.p.Cursor = 0;
  drawView(e);
}

// F7. No number, or one that is not finite, is refused and the window kept.
void scale(SignalEditor& e) {
  Phonbase& p = e.p;
  showStatus(p, " Коэффициент? "_cp866);
  double k = 0;
  if (!ui::readReal(p.crt, k, 20) || !scalePeriodWindow(p.WorkBuffer, k)) {
    refuse(p, " Недопустимый коэффициент"_cp866);
    return;
  }
  afterCut(e);
  showStatus(p, "");
}

// F8.
void enterIntoBasis(SignalEditor& e) {
  Phonbase& p = e.p;
  showStatus(p, " Занести в базис (КЛЮЧ - отмена)? "_cp866);
  if (readKeyCode(p) != key::kEsc) {
    const std::size_t base = std::size_t{p.CurrentPhoneme} * kPeriodBytes;
    for (std::uint16_t i = 0; i < kPeriodBytes; ++i) p.Basis[base + i] = p.WorkBuffer.s8(i);
  }
  showStatus(p, "");
}

// Ctrl+F8.
void copyFromBasis(SignalEditor& e) {
  Phonbase& p = e.p;
  const std::size_t base = std::size_t{p.CurrentPhoneme} * kPeriodBytes;
  for (std::uint16_t i = 0; i < kPeriodBytes; ++i) p.WorkBuffer.setU8(i, static_cast<std::uint8_t>(p.Basis[base + i]));
  afterCut(e);
}

void openBasisTable(SignalEditor& e) {
  basisTable(e.p);
  setViewport(e.p);
  drawView(e);
  writeLabels(e);
}

// F10 and after each capture: page 0 becomes the envelope and the cursor its position.
void enterPanorama(SignalEditor& e) {
  Phonbase& p = e.p;
  showStatus(p, "ПАНОРАМА"_cp866);
  computePanorama(p.WorkBuffer);
  p.Cursor = p.Cursor >= kSignalStart ? static_cast<std::uint16_t>((p.Cursor - kSignalStart) / 128) : 0;
  e.panorama = true;
  drawView(e);
}

// Any key other than a cursor key leaves the panorama; it is not acted on further.
void leavePanorama(SignalEditor& e) {
  Phonbase& p = e.p;
  p.Cursor = static_cast<std::uint16_t>(128 * p.Cursor + kSignalStart);
  e.panorama = false;
  drawView(e);
  showStatus(p, "");
}

// Ctrl+F10: 0 .. 65,534; the last sample stays.
void clearBuffer(SignalEditor& e) {
  for (std::uint16_t i = 0; i < 65535; ++i) e.p.WorkBuffer.setU8(i, 0);
  drawView(e);
}

}  // namespace

void signalEditor(Phonbase& p) {
  SignalEditor e{p};
  clearScreen(p);
  setViewport(p);
  drawView(e);
  writeLabels(e);
  for (;;) {
    const int code = viewKeys(e);
    if (e.panorama) {
      leavePanorama(e);
      continue;
    }
    switch (code) {
      case key::kF2: choosePointer(e); break;
      case key::kF3: readSignalFile(e); break;
      case key::kCtrlF3: writeSignalFile(e); break;
      case key::kF4: play(e); break;
      case key::kF5:
        cutVoicedPeriod(p.WorkBuffer, p.Cursor);
        afterCut(e);
        break;
      case key::kCtrlF5:
        cutVoicelessSegment(p.WorkBuffer, p.Cursor);
        afterCut(e);
        break;
      case key::kF6: capture(e); break;
      case key::kF7: scale(e); break;
      case key::kF8: enterIntoBasis(e); break;
      case key::kCtrlF8: copyFromBasis(e); break;
      case key::kF9: openBasisTable(e); break;
      case key::kF10: enterPanorama(e); break;
      case key::kCtrlF10: clearBuffer(e); break;
      case key::kEsc: return;
      default: break;  // any other key is ignored
    }
  }
}

}  // namespace phonbase
