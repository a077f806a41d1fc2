// Two signal arrays in a memory image, placed like the program's DOS blocks, with guard words
// after each so that a write past sample 24575 shows.
#pragma once

#include <cstdint>

#include "pc/memory.h"
#include "wavelab/wavelab.h"

namespace wavelab::testing {

struct TwoArrays {
  pc::Memory mem;
  pc::WordArray x{mem, pc::FarPtr{0x2000, 0}, kArraySamples};
  pc::WordArray y{mem, pc::FarPtr{0x4000, 0}, kArraySamples};
  static constexpr std::uint16_t kGuard = 0x5A5A;

  TwoArrays() {
    for (std::uint16_t seg : {std::uint16_t{0x2000}, std::uint16_t{0x4000}})
      for (std::uint16_t off = kArrayBytes; off != 0; off = static_cast<std::uint16_t>(off + 2))
        mem.setWord(seg, off, kGuard);
  }
  // The words between the end of each array and the end of its segment window are untouched.
  bool guardsIntact() const {
    for (std::uint16_t seg : {std::uint16_t{0x2000}, std::uint16_t{0x4000}})
      for (std::uint16_t off = kArrayBytes; off != 0; off = static_cast<std::uint16_t>(off + 2))
        if (mem.word(seg, off) != kGuard) return false;
    return true;
  }
  void fill(const pc::WordArray& a, std::int16_t v) const {
    for (std::uint32_t i = 0; i < kArraySamples; ++i) a.set(i, v);
  }
};

}  // namespace wavelab::testing
