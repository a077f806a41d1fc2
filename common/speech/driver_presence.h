// Whether the resident speech driver is installed: the offset word of vector A8h (at 0:02A0) is
// nonzero. The programs test this before they call the driver.
#pragma once

#include <cstdint>

namespace pc {
class Pc;
}

namespace speech {

inline constexpr std::uint8_t kDriverVector = 0xA8;

bool speechDriverPresent(pc::Pc& pc);

}  // namespace speech
