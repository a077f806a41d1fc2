// Placeholder until the display lands.
#include "pc/video.h"

namespace pc {
Video::Video(Pc& pc, Adapter adapter) : pc_(pc), adapter_(adapter) {}
void Video::setMode(int mode) { mode_ = mode; }
void Video::render(Frame& frame) const { frame.pixels.fill(0); }
std::uint64_t Video::contentVersion() const { return 0; }
}  // namespace pc
