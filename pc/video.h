// CGA display: video memory at B800h, the video BIOS services (int 10h) and rendering of
// video memory to RGB frames for the front ends.
#pragma once

#include <array>
#include <cstdint>

#include "pc/types.h"

namespace pc {

class Pc;

enum class Adapter { Cga, Ega };

// One picture of the screen: 640x200 pixels (the 320x200 modes double each pixel across),
// 0x00RRGGBB each, top line first. Both front ends show and save these.
struct Frame {
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 200;
  std::array<std::uint32_t, kWidth * kHeight> pixels{};
};

class Video {
 public:
  static constexpr std::uint16_t kSegment = 0xB800;

  Video(Pc& pc, Adapter adapter);

  Adapter adapter() const { return adapter_; }
  int mode() const { return mode_; }
  void setMode(int mode);

  // Renders what video memory shows now.
  void render(Frame& frame) const;
  // Changes whenever what the screen shows may have changed (video memory, mode, palette).
  std::uint64_t contentVersion() const;

 private:
  Pc& pc_;
  Adapter adapter_;
  int mode_ = 3;
};

}  // namespace pc
