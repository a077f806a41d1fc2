// How well an alignment's boundaries agree with hand-made labels of the same recording: the two
// label sequences matched sound by sound (a cheapest edit of one into the other), and for every
// pair of neighbouring sounds matched in both, the distance of the two boundaries between them.
#pragma once

#include <vector>

#include "data/phoneme_basis/corpus.h"

namespace voice {

// The distances, in seconds, of every boundary both sequences have.
std::vector<double> boundaryErrors(const std::vector<basisgen::LabelledPhone>& aligned,
                                   const std::vector<basisgen::LabelledPhone>& truth);

}  // namespace voice
