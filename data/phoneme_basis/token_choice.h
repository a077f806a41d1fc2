// Choosing the token of each basis name among the candidates the corpus offers, and the one
// scaling factor of all periods (see corpus_basis.h for the whole recipe).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/phoneme_basis/basis_image.h"
#include "data/phoneme_basis/corpus.h"
#include "data/phoneme_basis/corpus_basis.h"
#include "data/phoneme_basis/period_cutter.h"

namespace basisgen {

// Phonemes 0..249, so that "***" follows the last one at 250 at the latest.
inline constexpr std::size_t kLastPhonemes = 250;
// The sums of overlapping periods are kept a little inside the 8-bit range, so that where one
// phoneme's last period overlaps the next one's first the sum stays inside as well.
inline constexpr int kHeldPeakLimit = 124;

// One period a name could be given.
struct Candidate {
  std::size_t utterance = 0;  // index into the corpus
  std::size_t cursor = 0;     // where it is cut (10,000 samples/s)
  bool voiced = true;
  bool preferred = false;           // in the context the name wants (a vowel: steady formants)
  double ownF1Hz = 0, ownF2Hz = 0;  // vowels: the token's own formants in the middle of the vowel
  std::size_t token = 0;            // vowels: several pitch marks of one token share this number
  bool pitchInRange = true;         // voiced: F0 95..125 Hz where the period is cut
  std::vector<double> feature;      // mean mel cepstrum (12) and log level (nepers) around the cut
  Period period{};                  // as cut, before the common scaling
};

struct NamePlan {
  std::string name;  // CP866
  bool transition = false;
  std::vector<Candidate> candidates;
  std::vector<double> durations;  // seconds of every token of the name (units only)
  int uses = 0;                   // how often the text conversion names it for the common words and the texts
};

struct VowelTarget {
  double f1Hz, f2Hz;
};
struct Choice {
  ChosenToken token;
  Period period{};  // as cut, before the common scaling
};

using VowelTargets = std::map<std::string, VowelTarget>;
// The textbook formants of a man's vowels (Е is э after a soft consonant): where the choice
// starts before the joins are known.
const VowelTargets& vowelTargets();

// What each vowel aims at in connected speech: the F1 and F2 of the chosen transitions into and
// out of it (held at P 90), their medians weighted by how often the text conversion names each.
VowelTargets joinTargets(const std::vector<Choice>& choices, const std::vector<NamePlan>& plans);

// The token of each name, and its length code; vowels are judged on their periods scaled by
// `scale` against `targets`. Names without any candidate are left out (but " ь", a silent period).
std::vector<Choice> choosePeriods(std::vector<NamePlan>& plans, const std::vector<Utterance>& corpus,
                                  PeriodCutter& cutter, double scale, const VowelTargets& targets);

// The length code whose units (128 samples = 12.8 ms each) come nearest the duration.
int lengthCodeFor(double seconds);

// The length code whose units (128 samples = 12.8 ms each) come nearest the duration.
int lengthCodeFor(double seconds);

// The largest factor (F7) for which no period held at any pitch period sums past the limit, and
// that largest sum.
std::pair<double, int> scaleFor(const std::vector<Choice>& choices, PeriodCutter& cutter);

struct ScaledChoice {
  std::vector<Choice> choices;
  ReservedLengths reserved;
  double factor = 0;
  int heldPeak = 0;
};

// Every period chosen, the one scaling factor found, then chosen again with the periods as they
// will be after scaling (the vowels' formants are judged on the scaled periods, whose 8-bit
// steps are coarser), and the factor settled on that choice. Nothing when some vowel has no
// token: a corpus whose recordings cannot be read makes no basis, and the caller falls back to
// the synthetic one rather than write a mute one.
// The vowels aim at `aim` when given (another voice's own vowels), else at their joins.
std::optional<ScaledChoice> chooseAndScale(std::vector<NamePlan>& plans, const std::vector<Utterance>& corpus,
                                           PeriodCutter& cutter,
                                           const VowelTargets* aim = nullptr);  // in corpus_basis.cpp

}  // namespace basisgen
