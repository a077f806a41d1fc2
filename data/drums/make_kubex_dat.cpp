// Writes the drum machine's sample bank: make_kubex_dat <output file>.
#include <cstdio>
#include <fstream>

#include "data/drums/drum_synth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_kubex_dat <output file>\n");
    return 2;
  }
  const auto bank = drums::makeSampleBank();
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bank.data()), static_cast<std::streamsize>(bank.size()));
  // A failed open leaves the stream in a failed state and the write does nothing, so this one test
  // gives exit code 1 for both.
  return out ? 0 : 1;
}
