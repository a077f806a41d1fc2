// Playing a stretch of the work buffer: the one way this program sounds.
#include <string>

#include "common/board/output_engine.h"
#include "phonbase/phonbase.h"

namespace phonbase {

void playWorkBuffer(Phonbase& p) {
  p.output.position = p.PlayStart;
  p.output.remaining = p.PlayCount;
  // The count changes once a block (eight samples) while the loop looks at the keyboard many
  // times: the field is written only when it shows something new.
  std::string shown;
  board::PlayBuffer(p.pc, p.output, p.EOption, [&](std::string_view text) {
    if (text == shown) return;
    shown = text;
    writeAt(p, 1, 1, text);
  });
  p.PlayCount = p.output.remaining;
}

}  // namespace phonbase
