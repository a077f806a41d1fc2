// A .PC7 description as the phoneme editor reads it (F3 in the description editor, at entry 0
// and again at a later cursor), shown, then assembled with the default basis and played (F10).
#include "fuzz/support/fuzz_machine.h"
#include "phonbase/phonbase.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("TEST.PC7", {data, size});
  for (const char* f : {"phonema.c7", "phonlen.c7", "BASREZ.C7"}) fuzz::copyDefaultData(f);
  fuzz::runOnMachine([](pc::Pc& pc) { phonbaseMain(pc, {}); },
                     "Down Enter F3 'test' Enter Space Right Right Right F3 'test' Enter Space End Home "
                     "F10 wait:10 Esc Esc");
  return 0;
}
