// The rhythm of the basis: one factor on every sound's median length in the recordings, chosen
// so that a sample of training sentences, typed and spoken through the text conversion, lasts as
// long as their recordings on average (the conversion's pauses after each word counted as they
// are; transitions keep their one unit, the blank " ь" its code 0).
#pragma once

#include <vector>

#include "data/phoneme_basis/basis_image.h"
#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/basis_speech.h"
#include "data/phoneme_basis/corpus.h"
#include "data/phoneme_basis/token_choice.h"

namespace basisgen {

// The three images of the chosen periods as they are (unscaled), for speaking with.
BasisFiles basisFilesOf(const std::vector<Choice>& choices, ReservedLengths reserved);

struct Rhythm {
  ReservedLengths reserved;  // the fades after a word's last sound and the blank before a closure
  double factor = 1;
  double durationRatio = 0;  // spoken / recorded, averaged over the sample, with that factor
};

// Sets every sound's length code to the code nearest factor x its target length, the factor
// found by bisection over 0.5 .. 1.5; `sample`: the sentences it is fitted on.
Rhythm fitLengthCodes(std::vector<Choice>& choices, ReservedLengths reserved,
                      const std::vector<const Utterance*>& sample, const StressLexicon& lexicon);

}  // namespace basisgen
