// The key reader with its spinner.
#include <array>

#include "common/ui/keys.h"
#include "scorepad/scorepad.h"

namespace scorepad {

namespace {
constexpr std::array<char, 4> kSpinner = {'|', '/', '-', '\\'};
constexpr int kSpinnerColumn = 25, kSpinnerRow = 3;
constexpr unsigned kSpinnerStepMs = 100;
}  // namespace

std::uint16_t readEditorKey(Scorepad& s) {
  while (!s.crt.keyPressed()) {
    // The array has no terminating zero, so the view is given its length of 1.
    writeAt(s, kSpinnerColumn, kSpinnerRow, std::string_view(&kSpinner[static_cast<std::size_t>(s.spinnerPhase)], 1));
    // The phase lives in the Scorepad, so the next wait resumes the spinner where this one
    // stopped.
    s.spinnerPhase = (s.spinnerPhase + 1) % static_cast<int>(kSpinner.size());
    s.crt.delay(kSpinnerStepMs);
  }
  return ui::readCharOrScan(s.crt).code;
}

}  // namespace scorepad
