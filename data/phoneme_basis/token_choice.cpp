#include "data/phoneme_basis/token_choice.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "common/analysis/formants.h"
#include "common/analysis/held_phoneme.h"
#include "common/speech/attribute.h"
#include "data/phoneme_basis/phone_map.h"
#include "pc/cp866.h"

namespace basisgen {

using pc::operator""_cp866;

const std::map<std::string, VowelTarget>& vowelTargets() {
  static const std::map<std::string, VowelTarget> t = {{"А"_cp866.str(), {700, 1080}}, {"О"_cp866.str(), {535, 780}},
                                                       {"У"_cp866.str(), {300, 625}},  {"Э"_cp866.str(), {440, 1800}},
                                                       {"Е"_cp866.str(), {440, 1800}}, {"И"_cp866.str(), {240, 2250}},
                                                       {"Ы"_cp866.str(), {300, 1480}}};
  return t;
}


namespace {

constexpr double kRate = kBasisRateHz;

std::vector<double> heldAsDouble(const Period& p, int P, std::size_t count) {
  const auto held = analysis::heldPhoneme(p, P, 0, count);
  return {held.begin(), held.end()};
}

struct HeldError {
  double mean = 1e9;   // mean relative error of F1 and F2 over the three pitch periods
  double worst = 1e9;  // the largest of the six
};

// How far the period held at pitch periods 60, 90 and 118 is from the vowel's formants.
HeldError heldVowelError(const Period& p, VowelTarget t) {
  HeldError e{0, 0};
  for (int P : {60, 90, 118}) {
    const auto m = analysis::medianFormants(heldAsDouble(p, P, 3000), kRate);
    if (m.frames == 0) return {};
    const double e1 = std::abs(m.f1Hz / t.f1Hz - 1), e2 = std::abs(m.f2Hz / t.f2Hz - 1);
    e.mean += (e1 + e2) / 6;
    e.worst = std::max({e.worst, e1, e2});
  }
  return e;
}

}  // namespace

int lengthCodeFor(double seconds) {
  const double units = seconds / 0.0128;
  int best = 0;
  for (int c = 1; c < 8; ++c)
    if (std::abs(speech::kLengthUnits[static_cast<std::size_t>(c)] - units) <
        std::abs(speech::kLengthUnits[static_cast<std::size_t>(best)] - units))
      best = c;
  return best;
}

namespace {

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

bool isClosure(const std::string& unit) {
  static const std::string closures = "КПТЦЧЩ"_cp866.str();
  return !unit.empty() && closures.find(unit[0]) != std::string::npos;
}

bool isVoicedStop(const std::string& unit) {
  static const std::string stops = "БДГ"_cp866.str();
  return !unit.empty() && stops.find(unit[0]) != std::string::npos &&
         (unit.size() == 1 || unit == unit.substr(0, 1) + "ь"_cp866.str());
}

std::vector<double> medianFeature(const std::vector<Candidate>& candidates) {
  std::vector<double> centre(candidates.front().feature.size());
  for (std::size_t d = 0; d < centre.size(); ++d) {
    std::vector<double> values;
    for (const Candidate& c : candidates) values.push_back(c.feature[d]);
    centre[d] = median(values);
  }
  return centre;
}

const std::string& blankName() {
  static const std::string n = " ь"_cp866.str();
  return n;
}

}  // namespace

VowelTargets joinTargets(const std::vector<Choice>& choices, const std::vector<NamePlan>& plans) {
  std::map<std::string, int> uses;
  for (const NamePlan& p : plans)
    if (p.transition) uses[p.name] = std::max(1, p.uses);
  VowelTargets targets = vowelTargets();
  for (auto& [vowel, target] : targets) {
    std::vector<std::pair<double, int>> f1, f2;  // (Hz, weight)
    for (const Choice& c : choices) {
      const auto used = uses.find(c.token.name);
      const std::string& t = c.token.name;
      if (used == uses.end() || !c.token.voiced || t.size() < 2) continue;
      if (t[1] != lowerCase(vowel[0]) && t[0] != vowel[0]) continue;  // neither into nor out of it
      const auto m = analysis::medianFormants(heldAsDouble(c.period, 90, 3000), kRate);
      if (m.frames == 0) continue;
      f1.emplace_back(m.f1Hz, used->second);
      f2.emplace_back(m.f2Hz, used->second);
    }
    auto weightedMedian = [](std::vector<std::pair<double, int>> v) {
      std::sort(v.begin(), v.end());
      long total = 0, sum = 0;
      for (const auto& e : v) total += e.second;
      for (const auto& e : v)
        if ((sum += e.second) * 2 >= total) return e.first;
      return 0.0;
    };
    if (!f2.empty()) target = {weightedMedian(f1), weightedMedian(f2)};
  }
  // The textbook's order stays: у the lowest F2 (held 50 Hz below о's where the joins would lift
  // it above), и the highest, а the highest F1.
  VowelTarget& u = targets["У"_cp866.str()];
  u.f2Hz = std::min(u.f2Hz, targets["О"_cp866.str()].f2Hz - 50);
  double highestF2 = 0, highestF1 = 0;
  for (const auto& [vowel, t] : targets)
    if (vowel != "И"_cp866.str()) highestF2 = std::max(highestF2, t.f2Hz);
  for (const auto& [vowel, t] : targets)
    if (vowel != "А"_cp866.str()) highestF1 = std::max(highestF1, t.f1Hz);
  VowelTarget& i = targets["И"_cp866.str()];
  i.f2Hz = std::max(i.f2Hz, highestF2 + 50);
  VowelTarget& a = targets["А"_cp866.str()];
  a.f1Hz = std::max(a.f1Hz, highestF1 + 50);
  return targets;
}

std::vector<Choice> choosePeriods(std::vector<NamePlan>& plans, const std::vector<Utterance>& corpus,
                                  PeriodCutter& cutter, double scale, const VowelTargets& targets) {
  // The centres (median feature) of the voiced stops' tokens, each stop's rivals those of the
  // other two of the same softness.
  std::map<std::string, std::vector<double>> stopCentre;
  for (const NamePlan& plan : plans)
    if (!plan.transition && isVoicedStop(plan.name) && !plan.candidates.empty())
      stopCentre[plan.name] = medianFeature(plan.candidates);
  std::map<std::string, std::vector<std::vector<double>>> stopRivals;
  for (const auto& [name, c] : stopCentre)
    for (const auto& [other, oc] : stopCentre)
      if (other != name && other.size() == name.size()) stopRivals[name].push_back(oc);

  std::vector<Choice> choices;
  for (NamePlan& plan : plans) {
    Choice choice{{plan.name, "", 0, true, 0, static_cast<int>(plan.candidates.size()), 0, 0}, {}};
    ChosenToken& chosen = choice.token;
    const auto target = targets.find(plan.name);
    // Tokens in the wanted context with the pitch in range first, then any with the pitch in
    // range, then (rather than leave the name out) any at all.
    // (A vowel weighs a token that is not steady among the others: below.)
    std::vector<Candidate*> pool;
    for (int pass = target != targets.end() ? 1 : 0; pass < 3 && pool.empty(); ++pass)
      for (Candidate& c : plan.candidates)
        if ((pass > 0 || c.preferred) && (pass > 1 || c.pitchInRange)) pool.push_back(&c);
    if (plan.transition && !pool.empty()) {
      // A transition is voiced or voiceless as most of its tokens are.
      std::size_t voicedCount = 0;
      for (Candidate* c : pool) voicedCount += c->voiced;
      const bool voiced = voicedCount * 2 >= pool.size();
      std::erase_if(pool, [&](Candidate* c) { return c->voiced != voiced; });
    }
    Candidate* best = nullptr;
    if (target != targets.end() && !pool.empty()) {
      // The 60 tokens nearest the target by their own formants (steady ones before the others);
      // of their periods the one that,
      // held at the three pitch periods, comes nearest on average, those within 8 % at every
      // pitch period first; a token quieter than the vowel's usual loudness (its 8-bit period would
      // be coarser) or much louder (2.6 dB: untypical) only when the others are far off.
      std::vector<double> levels;
      for (Candidate* c : pool) levels.push_back(c->feature[12]);
      const double usualLevel = median(levels);
      const VowelTarget t = target->second;
      auto rawScore = [&](const Candidate* c) {
        return std::abs(c->ownF1Hz / t.f1Hz - 1) + std::abs(c->ownF2Hz / t.f2Hz - 1);
      };
      std::sort(pool.begin(), pool.end(), [&](Candidate* l, Candidate* r) {
        return l->preferred != r->preferred ? l->preferred : rawScore(l) < rawScore(r);
      });
      double bestScore = 1e18;
      std::set<std::size_t> tokens;
      for (std::size_t k = 0; k < pool.size(); ++k) {
        tokens.insert(pool[k]->token);
        if (tokens.size() > 60) break;
        const Period scaled = cutter.scale(pool[k]->period, scale);
        const HeldError e = heldVowelError(scaled, target->second);
        // How well the period uses the 8-bit range: its level held at P 118 against the largest
        // sum it reaches at any pitch period. A period whose copies pile up at P 50 forces the
        // common factor down for every phoneme.
        const auto atLowPitch = heldAsDouble(scaled, 118, 3000);
        double energy = 0;
        for (double v : atLowPitch) energy += v * v;
        const int peak = analysis::worstHeldPeak(scaled);
        const double efficiency = std::sqrt(energy / 3000) / std::max(1, peak);
        const double level = pool[k]->feature[12];  // nepers
        const double untypical = std::max(0.0, usualLevel - level) + std::max(0.0, level - usualLevel - 0.3);
        const double score = e.mean + (e.worst > 0.08 ? 1 : 0) + untypical / 3 + std::max(0.0, 0.3 - efficiency) +
                             (pool[k]->preferred ? 0 : 0.03) +  // formants not steady over +-20 ms
                             (peak < 64 ? 0.5 : 0);             // left in the bottom half of the range
        if (score < bestScore) {
          bestScore = score;
          best = pool[k];
        }
      }
    } else if (!pool.empty()) {
      // The token nearest the speaker's median.
      std::vector<double> centre(pool.front()->feature.size());
      for (std::size_t d = 0; d < centre.size(); ++d) {
        std::vector<double> values;
        for (Candidate* c : pool) values.push_back(c->feature[d]);
        centre[d] = median(values);
      }
      // Both parts in dB: a cepstral step as the mel-cepstral distance counts it, the level's at
      // half weight (the sound's shape names it; its loudness only has to be usual).
      constexpr double kCepstrumDb = 10 / std::numbers::ln10 * std::numbers::sqrt2, kNeperDb = 10 / std::numbers::ln10;
      auto distanceDb = [&](const Candidate* c, const std::vector<double>& to) {
        double sum = 0;
        for (std::size_t d = 0; d < to.size() && d < c->feature.size(); ++d) {
          const double step = (c->feature[d] - to[d]) * (d < 12 ? kCepstrumDb : kNeperDb);
          sum += step * step;
        }
        return std::sqrt(sum);
      };
      // A voiced stop's murmur is much like the other two: of its tokens the one near its own
      // centre and far from theirs (б against д and г, and so on).
      const std::vector<std::vector<double>>* rivals = nullptr;
      const auto stop = stopRivals.find(plan.name);
      if (stop != stopRivals.end()) rivals = &stop->second;
      double bestDistance = 1e18;
      for (Candidate* c : pool) {
        double distance = distanceDb(c, centre);
        if (rivals) {
          double nearest = 1e18;
          for (const auto& r : *rivals) nearest = std::min(nearest, distanceDb(c, r));
          distance -= 1.0 * nearest;
        }
        if (distance < bestDistance) {
          bestDistance = distance;
          best = c;
        }
      }
    }
    if (best) {
      choice.period = best->period;
      chosen.utterance = corpus[best->utterance].id;
      chosen.seconds = static_cast<double>(best->cursor) / kRate;
      chosen.voiced = best->voiced;
    } else if (plan.name != blankName()) {
      continue;  // no token at all: the name is left out rather than given a wrong sound
    }
    // " ь" (a blank from ъ or ь) stays a silent voiced period of one unit.

    // Length: the median duration of the phone's tokens (a vowel's stressed and reduced ones
    // alike, as the text names both the same); a closure consonant leaves its closure to the
    // blank before it, a pause of 4 units; a transition is one unit.
    double seconds = median(plan.durations);
    if (plan.transition)
      seconds = 0.0128;
    else if (isClosure(plan.name))
      seconds -= 0.0512;
    chosen.lengthCode = plan.name == blankName() ? 0 : lengthCodeFor(seconds);
    if (!plan.transition && plan.name != blankName()) chosen.targetSeconds = seconds;
    if (target != targets.end()) {
      const auto m = analysis::medianFormants(heldAsDouble(cutter.scale(choice.period, scale), 90, 3000), kRate);
      chosen.f1Hz = m.f1Hz;
      chosen.f2Hz = m.f2Hz;
    }
    choices.push_back(choice);
    if (choices.size() >= kLastPhonemes) break;
  }
  return choices;
}

// The largest factor (F7) for which no period held at any pitch period sums past the limit, and
// that largest sum.
std::pair<double, int> scaleFor(const std::vector<Choice>& choices, PeriodCutter& cutter) {
  int peak = 1;
  for (const Choice& c : choices) peak = std::max(peak, analysis::worstHeldPeak(c.period));
  for (double k = static_cast<double>(kHeldPeakLimit) / peak;; k *= 0.995) {
    int scaledPeak = 0;
    for (const Choice& c : choices)
      scaledPeak = std::max(scaledPeak, analysis::worstHeldPeak(cutter.scale(c.period, k)));
    if (scaledPeak <= kHeldPeakLimit) return {k, scaledPeak};
  }
}


}  // namespace basisgen
