/*
 * Cuts a phoneme basis out of one speaker's aligned recordings and lays it over a copy of a
 * default basis. cutVoiceBasis runs a fixed sequence: plans from the default's names, durations,
 * gain, pitch, candidates, choice, image. The gain has to be known before the cutter is made, and
 * the pitch range before candidates are gathered. Plans follow the default's record order, so the
 * same index n picks one name in the plans and in the image. The report is filled along the way
 * and its names are appended, so each run needs a fresh one.
 */
#include "tools/voicebasis/voice_cut.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/analysis/formants.h"
#include "common/analysis/pitch.h"
#include "common/speech/names.h"
#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/name_plan.h"
#include "data/phoneme_basis/period_cutter.h"
#include "data/phoneme_basis/phone_map.h"
#include "data/phoneme_basis/token_candidates.h"
#include "data/phoneme_basis/token_choice.h"

namespace voice {

using basisgen::LabelledPhone;

int VoiceBasisReport::fromTakes() const {
  return static_cast<int>(
      std::count_if(names.begin(), names.end(), [](const NameSource& n) { return !n.take.empty(); }));
}

namespace {

// A record's name as typed: its shown three characters less the blanks that pad them.
std::string typedName(const basisgen::BasisFiles& basis, int n) {
  std::string s = speech::shownName(basis.names, n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // A name made only of blanks is trimmed to nothing; it comes back as one blank, so it still has
  // a key to be planned and found under.
  return s.empty() ? std::string(" ") : s;
}

// The default's names, in its order, to be given periods.
basisgen::NamePlans plansOf(const basisgen::BasisFiles& basis) {
  basisgen::NamePlans names;
  for (int n = 0; n < basis.count; ++n) {
    const std::string name = typedName(basis, n);
    // Read before the push, the size is the index the new plan is about to get.
    names.planOf[name] = names.plans.size();
    names.plans.push_back({name, !basisgen::isUnitName(name) && !basisgen::isReservedName(name), {}, {}});
  }
  return names;
}

// The speaker's pitch: the median over the middles of the stressed vowels of the takes.
double medianPitchHz(const std::vector<basisgen::Utterance>& takes, basisgen::Recordings& recordings) {
  std::vector<double> f0;
  for (const auto& u : takes) {
    const auto x = recordings.speech(u.id);
    for (const LabelledPhone& p : u.phones) {
      const auto info = basisgen::phoneInfo(p.label);
      if (!info || !info->vowel() || !info->stressed || p.seconds() < 0.06) continue;
      const auto mid = static_cast<std::size_t>((p.startSeconds + p.endSeconds) / 2 * basisgen::kBasisRateHz);
      // The window takes 200 samples on each side of the middle; a vowel too near either end of
      // the recording is passed over, since the subspan would run outside it.
      if (mid < 200 || mid + 200 > x->size()) continue;
      const auto e = analysis::estimatePeriod(std::span<const double>(*x).subspan(mid - 200, 400), 50, 160);
      // Windows without a clear period are dropped, so that they don't pull the median.
      if (e.strength >= 0.6) f0.push_back(basisgen::kBasisRateHz / e.periodSamples);
    }
  }
  // With no usable vowel, 110 Hz leads to a cutting range of 94.6..125.4 Hz in cutVoiceBasis.
  if (f0.empty()) return 110;
  // For an even count this is the upper of the two middle values: of four, the third smallest.
  std::nth_element(f0.begin(), f0.begin() + static_cast<std::ptrdiff_t>(f0.size() / 2), f0.end());
  return f0[f0.size() / 2];
}

// What the voice's vowels aim at: its own, the median formants of the middles of its stressed
// vowels (the corpus's textbook targets and its joins are another speaker's); the textbook's
// where the takes hold no such vowel.
basisgen::VowelTargets ownVowels(const std::vector<basisgen::Utterance>& takes, basisgen::Recordings& recordings) {
  std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> found;
  for (const auto& u : takes) {
    const auto x = recordings.speech(u.id);
    for (std::size_t i = 0; i < u.phones.size(); ++i) {
      const LabelledPhone& p = u.phones[i];
      const auto info = basisgen::phoneAt(u, i);
      if (!info || !info->vowel() || !info->stressed || p.seconds() < 0.06) continue;
      const auto mid = static_cast<std::size_t>((p.startSeconds + p.endSeconds) / 2 * basisgen::kBasisRateHz);
      if (mid < 300 || mid + 300 > x->size()) continue;
      const auto m =
          analysis::medianFormants(std::span<const double>(*x).subspan(mid - 300, 600), basisgen::kBasisRateHz);
      if (m.frames == 0) continue;
      // Both lists grow together under one vowel, so the size of the first speaks for both.
      auto& [f1, f2] = found[info->unitName()];
      f1.push_back(m.f1Hz);
      f2.push_back(m.f2Hz);
    }
  }
  // Takes its list by value because nth_element reorders it; the list must not be empty, which the
  // minimum of three below ensures.
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  basisgen::VowelTargets targets = basisgen::vowelTargets();
  // A vowel needs at least three measured middles to replace its textbook target; one or two leave
  // the textbook's. The two medians are taken separately, so they may come from different takes.
  for (auto& [name, t] : targets)
    if (const auto f = found.find(name); f != found.end() && f->second.first.size() >= 3)
      t = {median(f->second.first), median(f->second.second)};
  return targets;
}

}  // namespace

basisgen::BasisImage cutVoiceBasis(const std::filesystem::path& folder, const std::vector<AlignedTake>& takes,
                                   const basisgen::BasisFiles& defaultBasis, VoiceBasisReport& report) {
  std::vector<basisgen::Utterance> utterances;
  for (const AlignedTake& t : takes) utterances.push_back({t.name, t.phones, t.text});
  basisgen::Recordings recordings(folder, "");
  basisgen::NamePlans names = plansOf(defaultBasis);
  basisgen::addDurations(names, utterances);
  // Starting at 1 keeps the division below defined for silent takes and holds the gain to 127 at
  // most. A peak of 25,400 gives 0.005, which brings the loudest sample to 127.
  double peak = 1;
  for (const auto& u : utterances)
    for (double v : *recordings.speech(u.id)) peak = std::max(peak, std::abs(v));
  report.captureGain = 127.0 / peak;
  basisgen::PeriodCutter cutter(report.captureGain);
  // The corpus's speaker is cut at 95..125 Hz; another voice at its own pitch, as widely.
  report.medianF0Hz = medianPitchHz(utterances, recordings);
  // A voice at 200 Hz is cut between 172 and 228 Hz.
  const basisgen::PitchRange pitch{report.medianF0Hz * 0.86, report.medianF0Hz * 1.14};
  basisgen::TransitionNames transitions;
  basisgen::gatherCandidates(names, transitions, utterances, recordings, cutter, pitch);

  std::vector<basisgen::Choice> choices;
  report.scale = 1;
  const basisgen::VowelTargets aim = ownVowels(utterances, recordings);
  if (auto chosen = basisgen::chooseAndScale(names.plans, utterances, cutter, &aim)) {
    choices = std::move(chosen->choices);
    report.scale = chosen->factor;
  } else {
    // Some vowel has no token: the others are still the speaker's, at the factor they allow.
    choices = basisgen::choosePeriods(names.plans, utterances, cutter, 1.0, aim);
    report.scale = basisgen::scaleFor(choices, cutter).first;
  }

  basisgen::BasisImage image;
  // The image begins as the default in full, so a name without a token needs no further work.
  std::copy(defaultBasis.names.begin(), defaultBasis.names.end(), image.names.begin());
  std::copy(defaultBasis.lengths.begin(), defaultBasis.lengths.end(), image.lengths.begin());
  std::copy(defaultBasis.periods.begin(), defaultBasis.periods.end(), image.periods.begin());
  image.used = defaultBasis.count;
  for (int n = 0; n < defaultBasis.count; ++n) {
    const std::string name = typedName(defaultBasis, n);
    NameSource source{name, "", 0};
    const auto c =
        std::find_if(choices.begin(), choices.end(), [&](const basisgen::Choice& ch) { return ch.token.name == name; });
    // A choice may exist and still have no utterance behind it; both cases leave the default's
    // period in place.
    if (c != choices.end() && !c->token.utterance.empty()) {
      const basisgen::Period p = cutter.scale(c->period, report.scale);
      for (std::size_t k = 0; k < basisgen::kPeriodBytes; ++k)
        image.periods[static_cast<std::size_t>(n) * basisgen::kPeriodBytes + k] = static_cast<std::uint8_t>(p[k]);
      // A name whose sounds the takes never timed keeps the default's length.
      if (!names.plans[static_cast<std::size_t>(n)].durations.empty() ||
          names.plans[static_cast<std::size_t>(n)].transition)
        image.lengths[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(c->token.lengthCode);
      // Set only here: an empty take is how fromTakes tells a default period from a cut one.
      source.take = c->token.utterance;
      source.seconds = c->token.seconds;
    }
    report.names.push_back(source);
  }
  return image;
}

}  // namespace voice
