// A piece file as the music editor reads it (F7): its records made into a piece, the command
// stream the player would get built at every pitch offset (it must fit the stream area), then
// the editor itself loading it, scrolling over it, listing it and working on a block.
#include <cstdio>
#include <cstdlib>

#include "fuzz/support/fuzz_machine.h"
#include "scorepad/command_stream.h"
#include "scorepad/piece_file.h"
#include "scorepad/scorepad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const scorepad::PieceFromFile piece = scorepad::pieceFromRecords(scorepad::parseRecords({data, size}));
  for (const int offset : {-60, -1, 0, 1, 60}) {
    // The stream area is 20,000 bytes: no piece the editor holds may need more.
    if (scorepad::buildCommandStream(piece.notes, offset).size() > 20'000) {
      std::fprintf(stderr, "the command stream passes its area\n");
      std::abort();
    }
  }
  fuzz::putFile("test.not", {data, size});
  fuzz::copyDefaultData("git");
  fuzz::runOnMachine([](pc::Pc& pc) { scorepadMain(pc, {}); },
                     "F7 'test.not' Enter Space PgUp PgUp PgDn Enter Up Up Ctrl+F5 Up Up Up F4 F9 2 PgDn F6 "
                     "Esc Space Alt+1");
  return 0;
}
