// The 8x8 font of the display: all 256 code page 866 codes, eight rows of eight pixels each,
// leftmost pixel in bit 7. Generated at build time from the console-setup VGA 8x8 fonts.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

using Glyph8 = std::array<std::uint8_t, 8>;

extern const std::array<Glyph8, 256> kFont8x8;

}  // namespace pc
