// The second half of the alignment: once every take carries the boundaries the synthetic voice
// gave it, the speaker's own sounds are learnt from all the takes together (ten states per
// sound, each a diagonal Gaussian over mel cepstra, level and their slopes, in 5 ms steps), and
// each take is aligned again to the sequence of its sounds with those models (Viterbi, within
// 80 ms of the boundaries it had). A few rounds settle the boundaries on the speaker's own
// changes of sound rather than the synthetic voice's.
#pragma once

#include <vector>

#include "data/phoneme_basis/corpus.h"

namespace voice {

struct Take {
  std::vector<double> samples;                  // 10,000 samples/s
  std::vector<basisgen::LabelledPhone> phones;  // in, and out aligned again
};

void realignWithOwnVoice(std::vector<Take>& takes, int rounds = 5);

}  // namespace voice
