// An 8-bit signal file as the phoneme editor reads it into the working buffer (F3 in the
// signal editor), then paged and a period cut from it, scaled and entered into the basis.
#include "fuzz/support/fuzz_machine.h"
#include "phonbase/phonbase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("sig.raw", {data, size});
  for (const char* f : {"phonema.c7", "phonlen.c7", "BASREZ.C7"}) fuzz::copyDefaultData(f);
  fuzz::runOnMachine([](pc::Pc& pc) { phonbaseMain(pc, {}); },
                     "Enter PgDn F3 'sig.raw' Enter Space PgDn PgUp Right Right F5 F8 y Space F7 '3' Enter Space "
                     "* '2' Enter Esc Esc");
  return 0;
}
