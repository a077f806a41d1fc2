// The wave file "git" as the music editor loads it at start-up, then a short piece of four
// notes on both wave voices and a tone voice played through the score player.
#include <array>

#include "fuzz/support/fuzz_machine.h"
#include "scorepad/scorepad.h"

namespace {
// Four notes, 6-byte records: start, end (16-bit), pitch, spare.
constexpr std::array<std::uint8_t, 24> kPiece = {1,  0, 30, 0, 22, 0, 1,  0, 30, 0, 34, 0,
                                                 21, 0, 50, 0, 22, 0, 41, 0, 60, 0, 10, 0};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::putFile("git", {data, size});
  fuzz::addFile("four.not", kPiece);
  fuzz::runOnMachine([](pc::Pc& pc) { scorepadMain(pc, {}); }, "F7 'four.not' Enter Alt+2 Alt+1");
  return 0;
}
