// The small synthetic basis the build falls back on when the recorded corpus is not installed:
// six vowels made by formant resonators and one voiceless noise segment, so that phonbase, the
// speech driver and the dictionary programs start and speak something.
#pragma once

#include "data/phoneme_basis/basis_image.h"

namespace basisgen {

// А О У И Э Ы (voiced 128-sample periods, peaks near ±100, no DC, bit 0 of sample 0 clear),
// then С (a 64-sample noise segment, bit 0 of sample 0 set, bytes 64..127 zero), "***" after
// them, the pause and modifier records named; length codes 0..7.
BasisImage formantBasis();

}  // namespace basisgen
