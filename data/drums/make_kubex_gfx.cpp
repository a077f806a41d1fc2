// Writes the drum machine's picture file: make_kubex_gfx <output file>.
#include <cstdio>
#include <fstream>

#include "data/drums/kit_picture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_kubex_gfx <output file>\n");
    return 2;
  }
  const auto file = drums::makePictureFile();
  // Binary mode keeps a 0x0A byte from becoming two bytes where text mode translates line ends,
  // which would shift all the picture data after it.
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return out ? 0 : 1;
}
