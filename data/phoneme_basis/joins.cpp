/*
 * Finds every place in the typed lines' descriptions where a voiced vowel period meets one of its
 * own transitions, and records how far F1 and F2 jump there. joinSteps walks neighbouring entries,
 * filters them by name, and measures each phoneme through a cache that lives for one call. The
 * medians are worked out from the collected steps when asked for.
 */
#include "data/phoneme_basis/joins.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/analysis/formants.h"
#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/phone_map.h"
#include "pc/cp866.h"

namespace basisgen {

using pc::operator""_cp866;

namespace {

// Sorts its own copy, so the step lists keep their order. An empty list gives 0, an even count the
// mean of the middle two: 10, 30, 20, 60 gives 25.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Names lie in four-byte slots with the text in the last three bytes, so phoneme 2 is read from
// bytes 9 to 11.
std::string nameAt(const BasisFiles& basis, int phoneme) {
  std::string name(reinterpret_cast<const char*>(&basis.names[static_cast<std::size_t>(phoneme) * 4 + 1]), 3);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

bool isVowel(char c) { return std::string_view("АЕИОУЫЭаеиоуыэ"_cp866).find(c) != std::string_view::npos; }

}  // namespace

double JoinSteps::medianF2StepHz() const { return median(f2StepsHz); }
double JoinSteps::medianF1StepHz() const { return median(f1StepsHz); }

JoinSteps joinSteps(const BasisFiles& basis, const std::vector<std::string>& typedLines) {
  std::map<int, analysis::FormantMedians> formants;  // each phoneme measured once
  auto formantsOf = [&](int n) -> const analysis::FormantMedians& {
    auto found = formants.find(n);
    if (found == formants.end()) {
      speech::AssemblyState state;
      auto x = assemble(basis, heldDescription(n, 90, 3000), state);
      x.resize(std::min<std::size_t>(x.size(), 3000));
      found = formants.emplace(n, analysis::medianFormants(x, 10000)).first;
    }
    return found->second;
  };
  JoinSteps steps;
  for (const std::string& line : typedLines) {
    const auto image = describeLine(basis, line);
    const int last = speech::lastSoundingEntry(image);
    // Entry k and its successor are compared, k = 2 reading image[5] and image[7]; stopping before
    // last keeps the successor within the sounding entries.
    for (int k = 0; k < last; ++k) {
      const int a = image[static_cast<std::size_t>(1 + 2 * k)], b = image[static_cast<std::size_t>(3 + 2 * k)];
      // The range test comes first because the calls after it index the basis by phoneme number.
      if (a >= basis.count || b >= basis.count || basis.voiceless(a) || basis.voiceless(b)) continue;
      const std::string first = nameAt(basis, a), second = nameAt(basis, b);
      // A transition into the vowel after it (its second letter that vowel), or the vowel into
      // the transition out of it (its first letter that vowel).
      const bool into = !isUnitName(first) && first.size() >= 2 && isUnitName(second) && isVowel(second[0]) &&
                        lowerCase(second[0]) == first[1];
      const bool outOf = isUnitName(first) && isVowel(first[0]) && !isUnitName(second) && second[0] == first[0];
      if (!into && !outOf) continue;
      const auto &fa = formantsOf(a), &fb = formantsOf(b);
      // Skipping the pair before either push keeps the two lists the same length.
      if (fa.frames == 0 || fb.frames == 0) continue;
      steps.f2StepsHz.push_back(std::abs(fa.f2Hz - fb.f2Hz));
      steps.f1StepsHz.push_back(std::abs(fa.f1Hz - fb.f1Hz));
    }
  }
  return steps;
}

}  // namespace basisgen
