// Typed phoneme names and their target periods turned into description entries, and the
// period an entry sounds at.
#include <algorithm>
#include <vector>

#include "common/speech/attribute.h"
#include "common/speech/names.h"
#include "phonbase/phonbase.h"

namespace phonbase {

namespace {

constexpr std::uint8_t kClosingAttribute = 0xA0;  // a pause of 7 units, no increment

}  // namespace

int periodAt(const Phonbase& p, int k) {
  int period = p.Phrase.MonotonePeriod;
  for (int i = 0; i <= std::min(k, speech::kDescriptionEntries - 1); ++i)
    period += speech::signedIncrement(p.Phrase.Description[static_cast<std::size_t>(i)].attribute);
  return period;
}

void namesToEntries(Phonbase& p, int& c, std::string_view names, std::span<const std::uint8_t> targets) {
  // Nothing typed enters nothing: there is no first target to take the period from, and the
  // entry under the cursor stays as it was.
  if (names.empty()) return;
  int period = 0;
  if (c == 0) {
    if (!targets.empty()) p.Phrase.MonotonePeriod = targets[0];
    period = p.Phrase.MonotonePeriod;
  } else {
    period = periodAt(p, c - 1);
  }
  int count = 0;
  std::size_t t = 0;
  for (std::string_view name : speech::cutNames(names)) {
    const int phoneme = speech::findPhoneme(p.PhonemeNames, name);
    if (phoneme >= 0 && c + count <= 255) {
      // A name without its own target keeps the period where it is.
      const int target = t < targets.size() ? targets[t] : period;
      const std::uint8_t increment = speech::incrementCodeFor(target - period);
      const auto length = static_cast<std::uint8_t>(p.PhonemeLengths[static_cast<std::size_t>(phoneme)] * 32);
      p.Phrase.Description[static_cast<std::size_t>(c + count)] = {static_cast<std::uint8_t>(phoneme),
                                                                   static_cast<std::uint8_t>(increment | length)};
      period += speech::signedIncrement(increment);
      ++count;
    }
    ++t;  // an unknown name still uses up its target
  }
  if (c + count <= 255)
    p.Phrase.Description[static_cast<std::size_t>(c + count)] = {speech::kPausePhoneme, kClosingAttribute};
  // A full description leaves the cursor on its last entry rather than wrapping to entry 0.
  c = std::min(c + count + 1, 255);
}

}  // namespace phonbase
