// CGA display: video memory at B800h, the video BIOS services (int 10h) and rendering of
// video memory to RGB frames for the front ends.
#pragma once

#include <cstdint>

#include "pc/types.h"

namespace pc {

class Pc;

enum class Adapter { Cga, Ega };

class Video {
 public:
  static constexpr std::uint16_t kSegment = 0xB800;

  Video(Pc& pc, Adapter adapter);

  Adapter adapter() const { return adapter_; }
  int mode() const { return mode_; }
  void setMode(int mode);

 private:
  Pc& pc_;
  Adapter adapter_;
  int mode_ = 3;
};

}  // namespace pc
