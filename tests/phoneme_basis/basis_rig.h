// The default basis as the build wrote it, and one phoneme of it held the way phonbase and the
// driver assemble it.
#pragma once

#include <cstdint>
#include <vector>

#include "data/phoneme_basis/basis_speech.h"

namespace basistest {

struct DefaultBasis : basisgen::BasisFiles {
  bool fromCorpus = false;  // cut from the recordings (their notice lies beside the files)
};

// Read once from DEFAULT_DATA_DIR.
const DefaultBasis& defaultBasis();

// The first `samples` samples of phoneme n held at period P (assembleSpeech, 8-bit).
std::vector<double> assembleHeld(const DefaultBasis& basis, int n, int P, std::size_t samples,
                                 speech::AssemblyState& state);

}  // namespace basistest
