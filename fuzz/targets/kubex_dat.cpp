// The drum machine's sample bank as it is read at start-up and played by live hits and a
// figure, with the generated picture beside it.
#include "fuzz/support/fuzz_machine.h"
#include "drumkit/drumkit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("kubex.dat", {data, size});
  fuzz::copyDefaultData("kubex.gfx");
  fuzz::runOnMachine([](pc::Pc& pc) { drumkitMain(pc, {}); }, "a s d f g h j k wait:100 0 wait:300 F10 Esc");
  return 0;
}
