// A 16-bit signal file as the workbench loads it ("L" in the sound-file mode), then shown in
// the time form and its spectrum taken.
#include "fuzz/support/fuzz_machine.h"
#include "wavelab/wavelab.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("SIG.DAT", {data, size});
  fuzz::runOnMachine([](pc::Pc& pc) { wavelabMain(pc, {}); },
                     // main menu 4 loads the file; 2 shows it; 3 transforms it.
                     "Down Down Down Enter L 'sig.dat' Enter wait:1000 Up Up Enter PgDn Right Right Esc "
                     "Down Enter wait:100 Esc Esc Esc");
  return 0;
}
