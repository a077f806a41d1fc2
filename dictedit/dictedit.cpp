/*
 * Drives the dictionary editor one key at a time. startUp obtains the arena and loads the phoneme
 * names before the first full drawing; handleKey then deals with movement, label choice and
 * quitting itself and passes other keys to runCommand. The current element and the selected label
 * are kept in the shared Dictedit state and redrawn after each move. Once handleKey returns false,
 * leave gives the arena back, so no element may be read after it.
 */
#include "dictedit/dictedit.h"

#include <algorithm>

#include "common/speech/file_blocks.h"
#include "common/ui/file_failure.h"
#include "common/ui/keys.h"
#include "dictedit/commands.h"
#include "dictedit/screen.h"
#include "pc/cp866.h"
#include "pc/pc.h"

namespace dictedit {

namespace {

using pc::operator""_cp866;

constexpr auto kReadingNames = "Чтение PHONEMA.C7"_cp866;
constexpr auto kQuitPrompt = "Конец работы: ДА - <ВВОД>"_cp866;
constexpr auto kNoMemory = "МАЛО ПАМЯТИ"_cp866;
constexpr std::string_view kNamesFile = "phonema.c7";

// Without a names file every phoneme shows as one blank: a record of three blanks.
void blankNames(Dictedit& d) {
  // A record is a length byte and three characters. The array size must be a multiple of four, or
  // the last fill would run past the end.
  for (std::size_t at = 0; at < d.PhonemeNames.size(); at += 4) {
    d.PhonemeNames[at] = 3;
    std::fill_n(d.PhonemeNames.begin() + static_cast<std::ptrdiff_t>(at) + 1, 3, static_cast<std::uint8_t>(' '));
  }
}

// The blanks go in first, so a missing file still leaves valid records. The cast below needs
// readFileBlock's error numbers to match the FileFailure values.
void loadNames(Dictedit& d) {
  showMessage(d, kReadingNames);
  blankNames(d);
  std::uint16_t count = static_cast<std::uint16_t>(d.PhonemeNames.size());
  const int error = speech::readFileBlock(d.pc.dos, kNamesFile, std::span<std::uint8_t>(d.PhonemeNames), 0, count);
  ui::showFileFailure(
      static_cast<ui::FileFailure>(error), [&d](std::string_view text) { showMessage(d, text); },
      [&d] { ui::readKeyCode(d.crt); });
  showMessage(d, "");
}

void moveLabel(Dictedit& d, int step) {
  unselectLabel(d, d.SelectedLabel);
  // Adding kLabelCount keeps the left side of % from going negative: left from label 0 gives (0 -
  // 1 + 11) % 11 = 10, right from label 10 gives 22 % 11 = 0.
  d.SelectedLabel = (d.SelectedLabel + step + kLabelCount) % kLabelCount;
  selectLabel(d, d.SelectedLabel);
}

// The upper bound is ElementCount itself, the place where a new element can be appended. Up at
// element 0 passes -1, which becomes 0.
void moveTo(Dictedit& d, int n) {
  d.dictionary.CurrentElement = static_cast<std::uint16_t>(std::clamp(n, 0, int{d.dictionary.ElementCount}));
  drawElement(d);
  drawTotals(d);
}

}  // namespace

bool startUp(Dictedit& d) {
  // Saved before anything is drawn, for leave to restore.
  d.startAttr = d.crt.textAttr();
  if (!d.dictionary.ElementArena.attach(d.pc.dos, d.pc.mem)) {
    // Without the arena there is nowhere to keep a dictionary: say so and end (exit code 1).
    d.crt.clrScr();
    d.crt.write(kNoMemory);
    d.crt.writeLn();
    return false;
  }
  d.crt.clrScr();
  loadNames(d);
  drawFrame(d);
  drawTotals(d);
  drawBuffer(d);
  drawElement(d);
  d.SelectedLabel = 0;
  selectLabel(d, d.SelectedLabel);
  return true;
}

bool handleKey(Dictedit& d, int key) {
  PhoneticDictionary& dict = d.dictionary;
  switch (key) {
    case kKeyUp: moveTo(d, dict.CurrentElement - 1); break;
    case kKeyDown: moveTo(d, dict.CurrentElement + 1); break;
    case kKeyHome: moveTo(d, 0); break;
    case kKeyEnd: moveTo(d, dict.ElementCount); break;
    case kKeyLeft: moveLabel(d, -1); break;
    case kKeyRight: moveLabel(d, +1); break;
    // moveLabel keeps SelectedLabel within 0 to 10, so the index is always inside kLabelKeys.
    case kKeyEnter: runCommand(d, kLabelKeys[static_cast<std::size_t>(d.SelectedLabel)]); break;
    case kKeyEsc: {
      showMessage(d, kQuitPrompt);
      const int answer = ui::readKeyCode(d.crt);
      showMessage(d, "");
      if (answer == kKeyEnter) return false;
      break;
    }
    // The result is dropped on purpose: an unknown key does nothing and the loop goes on.
    default: runCommand(d, key); break;
  }
  return true;
}

void leave(Dictedit& d) {
  d.crt.window(1, 1, 80, 25);
  // Comes before clrScr, which fills the screen with the current colour.
  d.crt.setTextAttr(d.startAttr);
  d.crt.clrScr();
  d.dictionary.ElementArena.detach(d.pc.dos);
}

}  // namespace dictedit

int dicteditMain(pc::Pc& pc, std::span<const std::string> /*args: none taken*/) {
  using namespace dictedit;
  Dictedit d(pc);
  if (!startUp(d)) return 1;
  while (handleKey(d, ui::readKeyCode(d.crt))) {
  }
  leave(d);
  return 0;
}
