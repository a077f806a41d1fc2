// The board engines wavelab drives: the output engine of '=' and '/' and the word-form capture.
// Both are shared with their IRQ 7 handlers, so they stay at one address for the whole run.
#pragma once

#include "common/board/input_engine.h"
#include "common/board/output_engine.h"

namespace wavelab {

struct BoardState {
  board::OutputEngine output;
  board::CaptureState capture{board::CaptureForm::Word};
};

}  // namespace wavelab
