/*
 * Finds one factor for the tokens' target durations so that sentences spoken from the basis last,
 * on average, as long as their recordings. Each trial rewrites the length codes in the caller's
 * choices, builds a complete basis from them and speaks the whole sample, which makes trials
 * costly. The targets themselves stay untouched, so trials do not build on one another.
 */
#include "data/phoneme_basis/rhythm.h"

#include <cmath>

#include "common/speech/names.h"
#include "data/phoneme_basis/basis_image.h"
#include "data/phoneme_basis/recognition.h"

namespace basisgen {

namespace {

void setLengthCodes(std::vector<Choice>& choices, double factor) {
  // A token without a target duration keeps the code it came with.
  for (Choice& c : choices)
    if (c.token.targetSeconds > 0) c.token.lengthCode = lengthCodeFor(c.token.targetSeconds * factor);
}

double meanRatio(const std::vector<Choice>& choices, ReservedLengths reserved,
                 const std::vector<const Utterance*>& sample, const StressLexicon& lexicon) {
  const BasisFiles basis = basisFilesOf(choices, reserved);
  // Carried from sentence to sentence but new for each measurement, so every trial factor starts
  // alike.
  speech::AssemblyState state;
  double sum = 0;
  int counted = 0;
  for (const Utterance* u : sample) {
    const double recorded = recordedSeconds(*u);
    if (recorded <= 0) continue;
    sum += static_cast<double>(speakSentence(basis, *u, lexicon, state).samples.size()) / kBasisRateHz / recorded;
    ++counted;
  }
  return counted ? sum / counted : 0;
}

}  // namespace

BasisFiles basisFilesOf(const std::vector<Choice>& choices, ReservedLengths reserved) {
  BasisImage image;
  for (const Choice& c : choices) addPhoneme(image, c.token.name, c.token.lengthCode, c.period);
  finish(image, reserved);
  BasisFiles files;
  files.names = image.names;
  files.lengths = image.lengths;
  files.periods = image.periods;
  files.count = speech::basisPeriodCount(files.names);
  return files;
}

Rhythm fitLengthCodes(std::vector<Choice>& choices, ReservedLengths reserved,
                      const std::vector<const Utterance*>& sample, const StressLexicon& lexicon) {
  double lo = 0.5, hi = 1.5;
  // Ten halvings narrow the range from 1 to about 0.001. If factor 1.0 gives speech that is too
  // short, lo moves there and 1.25 is next.
  for (int step = 0; step < 10; ++step) {
    const double mid = (lo + hi) / 2;
    setLengthCodes(choices, mid);
    (meanRatio(choices, reserved, sample, lexicon) < 1 ? lo : hi) = mid;
  }
  // The codes move in steps: of the two ends the one nearer a ratio of 1.
  Rhythm best{reserved};
  for (double f : {lo, hi}) {
    setLengthCodes(choices, f);
    const double r = meanRatio(choices, reserved, sample, lexicon);
    if (best.durationRatio == 0 || std::abs(r - 1) < std::abs(best.durationRatio - 1)) best = {reserved, f, r};
  }
  // The loop above ends with the codes of hi in place, so they are set again in case lo won.
  setLengthCodes(choices, best.factor);
  return best;
}

}  // namespace basisgen
