// A .PC7 description as the dictionary editor reads it into its buffer (F5), shows it, and
// enters it into the dictionary (F6) twice, with a walk over the elements between.
#include "dictedit/dictedit.h"
#include "fuzz/support/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("test.pc7", {data, size});
  fuzz::copyDefaultData("phonema.c7");
  fuzz::runOnMachine([](pc::Pc& pc) { dicteditMain(pc, {}); },
                     "Space F5 'test' Enter Space F6 Space F6 Space Up Down F8 '77' Enter Space Esc Enter");
  return 0;
}
