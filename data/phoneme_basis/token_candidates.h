// The second stage of cutting the basis from the corpus: every token of every planned name, where
// its period would be cut (a pitch mark, the middle of a hiss, a stop's burst, the first period
// after a consonant-vowel boundary or the last before a vowel-consonant one), how it sounds
// there, and the cut itself.
#pragma once

#include <vector>

#include "data/phoneme_basis/corpus.h"
#include "data/phoneme_basis/name_plan.h"
#include "data/phoneme_basis/period_cutter.h"

namespace basisgen {

// Adds the candidates of every name to its plan, utterance by utterance in corpus order (up to
// 200 per consonant or transition; every steady pitch mark of a vowel's tokens).
void gatherCandidates(NamePlans& names, TransitionNames& transitions, const std::vector<Utterance>& corpus,
                      Recordings& recordings, PeriodCutter& cutter);

}  // namespace basisgen
