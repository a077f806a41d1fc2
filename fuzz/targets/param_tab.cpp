// PARAM.TAB as the workbench reads it from the parameter menu, then lists it page by page and
// synthesises from it: every value a file holds reaches the code that prints and uses it.
#include "fuzz/support/fuzz_machine.h"
#include "wavelab/wavelab.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("PARAM.TAB", {data, size});
  fuzz::runOnMachine([](pc::Pc& pc) { wavelabMain(pc, {}); },
                     // main menu 8: the parameter menu; 3 reads the file, 1 lists it (five pages);
                     // then main menu 9 synthesises from it.
                     "Down Down Down Down Down Down Down Enter Down Down Enter Up Up Enter "
                     "PgDn PgDn PgDn PgDn PgDn Esc Esc Down Enter wait:100 Esc Esc Esc");
  return 0;
}
