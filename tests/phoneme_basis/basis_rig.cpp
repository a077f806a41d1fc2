/*
 * Loads the default basis once, on the first call of defaultBasis, and assembles single held
 * phonemes from it for the tests.
 */
#include "basis_rig.h"

#include <filesystem>

namespace basistest {

const DefaultBasis& defaultBasis() {
  static const DefaultBasis basis = [] {
    const std::filesystem::path data = DEFAULT_DATA_DIR;
    DefaultBasis b;
    static_cast<basisgen::BasisFiles&>(b) = basisgen::readBasisFiles(data);
    b.fromCorpus = std::filesystem::exists(data / "basis-notice.txt");
    return b;
  }();
  return basis;
}

std::vector<double> assembleHeld(const DefaultBasis& basis, int n, int P, std::size_t samples,
                                 speech::AssemblyState& state) {
  auto x = basisgen::assemble(basis, basisgen::heldDescription(n, P, samples), state);
  // Only a surplus is cut: a result shorter than samples comes back unpadded.
  if (x.size() > samples) x.resize(samples);
  return x;
}

}  // namespace basistest
