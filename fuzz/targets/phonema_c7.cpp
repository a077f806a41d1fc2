// phonema.c7 as the phoneme editor reads it at start-up and shows it in the basis table.
#include "fuzz/support/phonbase_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::runPhonbaseWith("phonema.c7", data, size);
  return 0;
}
