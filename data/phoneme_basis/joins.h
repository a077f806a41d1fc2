// The joins between a vowel and its transitions as the text conversion lays them: wherever a
// description has a transition into a vowel (Ма, А) or out of one (А, Ам), the step in F2 and
// F1 from one period to the next, each period held at pitch period 90 and measured with the
// usual formant analysis.
#pragma once

#include <string>
#include <vector>

#include "data/phoneme_basis/basis_speech.h"

namespace basisgen {

struct JoinSteps {
  std::vector<double> f2StepsHz, f1StepsHz;  // one per join laid
  double medianF2StepHz() const;
  double medianF1StepHz() const;
};

// Every transition-to-vowel and vowel-to-transition join of the typed lines (CP866).
JoinSteps joinSteps(const BasisFiles& basis, const std::vector<std::string>& typedLines);

}  // namespace basisgen
