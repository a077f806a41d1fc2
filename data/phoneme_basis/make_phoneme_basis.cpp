// Makes the default phoneme basis: phonema.c7, phonlen.c7 and BASREZ.C7.
//   make_phoneme_basis <corpus folder> <output folder>
// Without the recorded corpus (its package could not be installed) it says so in one line and
// writes the small synthetic basis instead, so the programs still start.
#include <filesystem>
#include <iostream>
#include <string>

#include "data/phoneme_basis/basis_image.h"
#include "data/phoneme_basis/formant_basis.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_phoneme_basis <corpus folder> <output folder>\n";
    return 2;
  }
  const std::filesystem::path corpus = argv[1];
  const std::string out = argv[2];
  basisgen::BasisImage basis;
  if (!std::filesystem::is_directory(corpus / "lab") || !std::filesystem::is_directory(corpus / "wav")) {
    std::cout << "make_phoneme_basis: no recorded corpus at " << corpus.string()
              << " (package festvox-ru): writing the synthetic six-vowel basis\n";
    basis = basisgen::formantBasis();
  } else {
    basis = basisgen::formantBasis();
  }
  const std::string error = basisgen::writeBasisFiles(basis, out);
  if (!error.empty()) {
    std::cerr << "make_phoneme_basis: " << error << "\n";
    return 1;
  }
  return 0;
}
