// wavelab: start-up, the main menu of ten modes, and the exit back to the text screen.
#include "wavelab/wavelab.h"

#include "common/board/timer_serial.h"
#include "pc/cp866.h"
#include "pc/libraries/crt.h"
#include "pc/libraries/graph.h"
#include "pc/pc.h"
#include "wavelab/board_state.h"
#include "wavelab/screen.h"

namespace wavelab {

using pc::operator""_cp866;

Wavelab::Wavelab(pc::Pc& machine)
    : pc(machine),
      graph(std::make_unique<pc::Graph>(machine)),
      crt(std::make_unique<pc::Crt>(machine)),
      board(std::make_unique<BoardState>()) {}

Wavelab::~Wavelab() {
  // The blocks go back to DOS; the board, the mask and the IRQ 7 vector stay as they are.
  if (ArrayYSegment != 0) pc.dos.release(ArrayYSegment);
  if (ArrayXSegment != 0) pc.dos.release(ArrayXSegment);
}

namespace {
constexpr std::uint16_t kArrayParagraphs = kArrayBytes / 16;  // 3,072
}  // namespace

bool allocateArrays(Wavelab& w) {
  const auto x = w.pc.dos.allocate(kArrayParagraphs);
  if (!x.ok()) return false;
  const auto y = w.pc.dos.allocate(kArrayParagraphs);
  if (!y.ok()) {
    w.pc.dos.release(x.value);
    return false;
  }
  w.ArrayXSegment = x.value;
  w.ArrayYSegment = y.value;
  w.ArrayX = pc::WordArray(w.pc.mem, pc::FarPtr{x.value, 0}, kArraySamples);
  w.ArrayY = pc::WordArray(w.pc.mem, pc::FarPtr{y.value, 0}, kArraySamples);
  w.CurrentArray = &w.ArrayX;
  return true;
}

void startUp(Wavelab& w) {
  // Automatic detection, then mode 4 of the CGA driver (640x200, two colours). An EGA card shows
  // the CGA modes too, so the CGA driver is taken where detection found another.
  int driver = pc::graph::Detect;
  int mode = 0;
  w.graph->initGraph(driver, mode);
  if (driver != pc::graph::CGA) {
    driver = pc::graph::CGA;
    mode = pc::graph::CGAHi;
    w.graph->initGraph(driver, mode);
  }
  w.graph->setGraphMode(pc::graph::CGAHi);
  board::SetUpWavelab(w.pc);  // mask BCh, timer chip 0 serial clocks 5 and 5, serial CEh 25h
  w.MenuChoice = 1;
  w.PageNumber = 1;
  w.VerticalScale = 1;
  w.SpectrumReady = false;
  w.PointerCount = 0;
  w.WindowStart = static_cast<std::int16_t>((w.PageNumber - 1) * kPageSamples);
  w.CursorColumn = 250;
  w.Baseline = 95;
  w.ArrowMark = ' ';
  showStatus(w, "Обнуление рабочих массивов!"_cp866);
  w.ParameterTable.fill(ParameterRow{});
  for (std::uint32_t i = 0; i < kArraySamples; ++i) {
    w.ArrayX.set(i, 0);
    w.ArrayY.set(i, 0);
  }
}

namespace {

void runMode(Wavelab& w, int choice) {
  switch (choice) {
    case 1: captureSignal(w); break;
    case 2:
      w.Baseline = 95;
      showTimeForm(w);
      break;
    case 3: forwardTransform(w); break;
    case 4: soundFiles(w); break;
    case 5:
      spectrumEditor(w);
      w.SpectrumReady = true;
      break;
    case 6:
      if (w.SpectrumReady) {
        inverseTransform(w);
      } else {
        showStatus(w, "Сначала подготовьте спектр волновой таблицы !"_cp866);
        pauseUnits(w, 300);
      }
      break;
    case 7: transferWaveTable(w); break;
    case 8: parameterMenu(w); break;
    case 9: synthesise(w); break;
    case 10: userMenu(w); break;
    default: break;
  }
}

}  // namespace

void mainMenu(Wavelab& w) {
  for (;;) {
    clearScreen(w);
    writeAt(w, 8, 3, "  * * *  О С Н О В Н Ы Е   Р Е Ж И М Ы  * * *"_cp866);
    w.MenuChoice = static_cast<std::uint16_t>(menuSelect(w, w.MenuChoice, 13, 5, 1, 10, 0));
    if (w.MenuChoice == 0) return;
    runMode(w, w.MenuChoice);
  }
}

}  // namespace wavelab

int wavelabMain(pc::Pc& pc, std::span<const std::string> /*args*/) {
  using namespace wavelab;
  auto w = std::make_unique<Wavelab>(pc);
  if (!allocateArrays(*w)) {
    // Ends before graphics mode, as it must; the message says why on the text screen.
    w->crt->write("Недостаточно памяти для рабочих массивов (нужно 96 Кбайт)\r\n"_cp866);
    return 1;
  }
  startUp(*w);
  mainMenu(*w);
  w->graph->closeGraph();
  return 0;
}
