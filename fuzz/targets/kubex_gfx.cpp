// The drum machine's picture file as it is read at start-up and drawn, with the generated
// sample bank beside it; a few keys animate the parts cut out of the picture.
#include "fuzz/support/fuzz_machine.h"
#include "drumkit/drumkit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("kubex.gfx", {data, size});
  fuzz::copyDefaultData("kubex.dat");
  fuzz::runOnMachine([](pc::Pc& pc) { drumkitMain(pc, {}); }, "a s d wait:200 Esc");
  return 0;
}
