// The phoneme editor as the basis-file targets run it: start-up reads the three basis files
// (the one under test and the default other two), then the basis table shows every name and
// length as the user pages through it.
#pragma once

#include <algorithm>
#include <functional>
#include <string_view>

#include "fuzz/support/fuzz_machine.h"
#include "phonbase/phonbase.h"

namespace fuzz {

inline constexpr const char* kBasisFiles[] = {"phonema.c7", "phonlen.c7", "BASREZ.C7"};

// `after` runs once the table is left (with the keys spent), for what a target adds.
inline void runPhonbaseWith(std::string_view file, const std::uint8_t* data, std::size_t size,
                            const std::function<void(phonbase::Phonbase&)>& after = {}) {
  putFile(file, {data, size});
  for (const char* other : kBasisFiles)
    if (std::string_view(other) != file) copyDefaultData(other);
  runOnMachine(
      [&after](pc::Pc& pc) {
        phonbase::Phonbase p(pc);
        phonbase::startGraphics(p);
        if (!phonbase::allocateWorkBuffer(p)) return;
        phonbase::startUp(p, {});
        phonbase::basisTable(p);
        if (after) after(p);
      },
      // Keys for the start-up's file messages, then a walk over all 256 cells of the table.
      "Space Space Space Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down Down "
      "Down Down Down Down Down Down Down Down Down Down Down Right Right Right Right Right Right Right Right "
      "Right Right Left Left Up Up Esc");
}

}  // namespace fuzz
