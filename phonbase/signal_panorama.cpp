// The panorama's envelope values.
#include <cstdlib>

#include "phonbase/signal_editor.h"

namespace phonbase {

void computePanorama(const pc::SegmentView& buffer) {
  constexpr int kStretch = 128;
  for (int p = 0; p < kPanoramaPoints; ++p) {
    const auto from = static_cast<std::uint16_t>(512 + kStretch * p);
    int sum = 0;
    for (int i = 0; i < kStretch; ++i) sum += std::abs(buffer.s8(static_cast<std::uint16_t>(from + i)));
    // Only a stretch of all -128 reaches 128: kept at 127, the largest sample, so its bar stands up.
    const int value = sum / kStretch;
    buffer.setU8(static_cast<std::uint16_t>(p), static_cast<std::uint8_t>(value > 127 ? 127 : value));
  }
}

}  // namespace phonbase
