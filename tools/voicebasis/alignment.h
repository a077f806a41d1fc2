// Labels without a human: a recording of a prompt aligned to the same prompt spoken with a basis,
// whose sounds' boundaries are known exactly. Both are cut into 10 ms frames of mel cepstra and
// level, dynamic time warping finds the cheapest match of the frames, and every boundary of the
// spoken prompt is carried along it into the recording; a boundary between a voiced and a
// voiceless sound (or a pause) is then moved to where the recording's own voicing or level
// changes most nearby.
#pragma once

#include <vector>

#include "data/phoneme_basis/corpus.h"
#include "tools/voicebasis/spoken_prompt.h"

namespace voice {

struct Alignment {
  std::vector<basisgen::LabelledPhone> phones;  // the prompt's sounds in the recording
  double distanceDb = 0;                        // mean mel-cepstral distance along the match: how alike they sound
};

// `recording`: 10,000 samples/s, any scale.
Alignment alignRecording(const SpokenPrompt& reference, const std::vector<double>& recording);

}  // namespace voice
