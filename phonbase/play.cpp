// Playing a stretch of the work buffer: the one way this program sounds.
#include "common/board/output_engine.h"
#include "phonbase/phonbase.h"

namespace phonbase {

void playWorkBuffer(Phonbase& p) {
  p.output.position = p.PlayStart;
  p.output.remaining = p.PlayCount;
  board::PlayBuffer(p.pc, p.output, p.EOption, [&](std::string_view text) { writeAt(p, 1, 1, text); });
  p.PlayCount = p.output.remaining;
}

}  // namespace phonbase
