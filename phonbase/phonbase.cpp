// phonbase: start-up, the main menu of three modes, and the exit back to the text screen.
#include "phonbase/phonbase.h"

#include <array>
#include <memory>

#include "common/board/timer_serial.h"
#include "pc/cp866.h"
#include "pc/pc.h"

namespace phonbase {

using pc::operator""_cp866;

Phonbase::Phonbase(pc::Pc& machine) : pc(machine), graph(machine), crt(machine) {}

Phonbase::~Phonbase() {
  // The block goes back to DOS; the board is left as it is.
  if (WorkBufferSegment != 0) pc.dos.release(WorkBufferSegment);
}

namespace {

// 2,816 units of 32 bytes: 90,112 bytes, the 64 KiB buffer and room for the rest.
constexpr std::uint32_t kMinFreeUnits = 2816;
constexpr std::uint32_t kFreeUnitBytes = 32;
// The buffer is asked as 65,535 bytes; DOS gives whole paragraphs, so the block is the full
// 64 KiB window from a paragraph boundary (the guard block that made sure of it on the PC is
// not needed: DOS blocks start on a paragraph).
constexpr std::uint16_t kWorkBufferParagraphs = (65535 + 15) / 16;

void runMode(Phonbase& p, int choice) {
  switch (choice) {
    case 1: signalEditor(p); break;
    case 2: descriptionEditor(p); break;
    case 3: fileMode(p); break;
    default: break;
  }
}

}  // namespace

// EGA 640x200 on an EGA adapter, else the CGA 640x200 two-colour mode.
void startGraphics(Phonbase& p) {
  int driver = pc::graph::Detect;
  int mode = 0;
  p.graph.detectGraph(driver, mode);
  if (driver == pc::graph::EGA) {
    mode = pc::graph::EGALo;
  } else {
    driver = pc::graph::CGA;
    mode = pc::graph::CGAHi;
  }
  p.graph.initGraph(driver, mode);
}

bool enoughMemory(const Phonbase& p) { return p.pc.dos.freeBytes() / kFreeUnitBytes >= kMinFreeUnits; }

bool allocateWorkBuffer(Phonbase& p) {
  const auto block = p.pc.dos.allocate(kWorkBufferParagraphs);
  if (!block.ok()) return false;
  p.WorkBufferSegment = block.value;
  p.WorkBuffer = pc::SegmentView(p.pc.mem, block.value);
  // Silence to start with: an earlier program's bytes in that memory would otherwise play.
  for (std::uint32_t i = 0; i < 0x10000; ++i) p.WorkBuffer.setU8(static_cast<std::uint16_t>(i), 0);
  return true;
}

void startUp(Phonbase& p, std::span<const std::string> args) {
  p.PointerCount = 0;
  p.Cursor = 0;
  // Only the exact first parameter counts: "/E" or "/e" in second place leave the rates.
  p.EOption = !args.empty() && args[0] == "/e";
  board::SetUpPhonbase(p.pc, p.EOption);
  p.Phrase = speech::DescriptionBlock{};
  p.MenuChoice = 1;
  p.CurrentPhoneme = 0;
  writeAt(p, 1, 10, "Чтение PHONEMA.C7, PHONLEN.C7 и BASREZ.C7"_cp866);
  loadNames(p);
  loadLengths(p);
  loadBasis(p);
}

void mainMenu(Phonbase& p) {
  static constexpr auto kSignal = "Работа с временной формой сигнала"_cp866;
  static constexpr auto kDescription = "Работа с парафонетическим описанием"_cp866;
  static constexpr auto kFiles = "Работа с файлами базиса, имен и длин фонем"_cp866;
  const std::array<std::string_view, 3> items{kSignal.view(), kDescription.view(), kFiles.view()};
  for (;;) {
    clearScreen(p);
    writeAt(p, 8, 3, "  * * *  О С Н О В Н Ы Е   Р Е Ж И М Ы  * * *"_cp866);
    const int choice = menuSelect(p, items, 42, p.MenuChoice, 13, 5);
    if (choice == 0) return;
    p.MenuChoice = static_cast<std::uint16_t>(choice);
    runMode(p, choice);
  }
}

}  // namespace phonbase

int phonbaseMain(pc::Pc& pc, std::span<const std::string> args) {
  using namespace phonbase;
  auto p = std::make_unique<Phonbase>(pc);
  board::StopToneGenerators(pc);
  startGraphics(*p);
  if (!enoughMemory(*p)) outOfMemory(*p, true);
  if (!allocateWorkBuffer(*p)) outOfMemory(*p, false);
  startUp(*p, args);
  mainMenu(*p);
  p->graph.closeGraph();
  return 0;
}
