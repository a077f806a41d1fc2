// A dictionary file as the dictionary editor reads it (F3), shows its elements one by one, moves
// one out to the buffer and back, and writes the dictionary again.
#include "dictedit/dictedit.h"
#include "fuzz/support/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("d.C7", {data, size});
  fuzz::copyDefaultData("phonema.c7");
  fuzz::runOnMachine([](pc::Pc& pc) { dicteditMain(pc, {}); },
                     // A key for a message after the read, then every element shown, one taken
                     // to the buffer and put back, a period set, the file written.
                     "F3 'd' Enter x Down Down Down End Up Ctrl+F6 F6 F8 '300' Enter Home Ctrl+F5 'p' Enter "
                     "Ctrl+F3 'e' Enter x F3 'e' Enter x Esc Enter");
  return 0;
}
