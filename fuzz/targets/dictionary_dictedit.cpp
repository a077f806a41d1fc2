// A dictionary file as the dictionary editor reads it (F3), then walked element by element on
// the screen, one element's period changed (F8), the buffer taken from it (Ctrl+F6) and put
// back (F6), the first element written as a description (Ctrl+F5), the dictionary written
// (Ctrl+F3) and read again after itself.
#include "dictedit/dictedit.h"
#include "fuzz/support/fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("test.c7", {data, size});
  fuzz::copyDefaultData("phonema.c7");
  fuzz::runOnMachine([](pc::Pc& pc) { dicteditMain(pc, {}); },
                     "Space F3 'test' Enter Space Down Down Up End Home Down F8 '300' Enter Space Ctrl+F6 Space "
                     "F6 Home Ctrl+F5 'p' Enter Space Ctrl+F3 'e' Enter Space F3 'e' Enter Space End Esc Enter");
  return 0;
}
