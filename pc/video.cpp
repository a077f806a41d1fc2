// Placeholder until the display lands.
#include "pc/video.h"

namespace pc {
Video::Video(Pc& pc, Adapter adapter) : pc_(pc), adapter_(adapter) {}
void Video::setMode(int mode) { mode_ = mode; }
}  // namespace pc
