#include "data/phoneme_basis/token_candidates.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "common/analysis/formants.h"
#include "common/analysis/mel_cepstrum.h"
#include "common/analysis/pitch.h"
#include "pc/cp866.h"

namespace basisgen {

using pc::operator""_cp866;

namespace {

constexpr double kRate = kBasisRateHz;
constexpr std::size_t kMaxCandidates = 200;  // per name: plenty for a median, quick to measure

std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kRate))); }

std::span<const double> around(const std::vector<double>& x, std::size_t centre, std::size_t before,
                               std::size_t after) {
  const std::size_t first = centre > before ? centre - before : 0;
  const std::size_t last = std::min(x.size(), centre + after);
  return first < last ? std::span<const double>(x).subspan(first, last - first) : std::span<const double>();
}

struct Voicing {
  double periodSamples = 0;  // 0: not voiced enough
  double f0Hz() const { return periodSamples > 0 ? kRate / periodSamples : 0; }
  bool inRange(const PitchRange& r) const { return f0Hz() >= r.minHz && f0Hz() <= r.maxHz; }
};

// Voicing of the 2 x `half` samples around a sample (40 ms unless told): the autocorrelation's
// peak, when it is strong.
Voicing voicingAt(const std::vector<double>& x, std::size_t centre, std::size_t half = 200) {
  const auto stretch = around(x, centre, half, half);
  if (stretch.size() < 2 * half) return {};
  const analysis::PeriodEstimate p = analysis::estimatePeriod(stretch, 50, 160);
  return {p.strength >= 0.6 ? p.periodSamples : 0};
}

// Pitch marks near `near` in the 120 ms around it, as sample numbers of the whole recording.
std::vector<std::size_t> marksNear(const std::vector<double>& x, std::size_t near, double periodSamples) {
  const std::size_t first = near > 600 ? near - 600 : 0;
  const auto stretch = around(x, near, near - first, 600);
  std::vector<std::size_t> marks = analysis::pitchMarks(stretch, periodSamples, near - first);
  for (auto& m : marks) m += first;
  return marks;
}

std::size_t nearestMark(const std::vector<std::size_t>& marks, std::size_t near) {
  std::size_t best = near;
  for (std::size_t m : marks)
    if (best == near || (m > near ? m - near : near - m) < (best > near ? best - near : near - best)) best = m;
  return best;
}

// Mean mel cepstrum and log level of the 35 ms from 10 ms before the cursor: what the cut
// period is made of.
std::vector<double> featureAt(const std::vector<double>& x, std::size_t cursor) {
  const auto stretch = around(x, cursor, 100, 250);
  const auto cepstra = analysis::melCepstra(stretch, kRate);
  std::vector<double> f(13, 0.0);
  for (const auto& c : cepstra)
    for (std::size_t d = 0; d < 12; ++d) f[d] += c[d] / static_cast<double>(cepstra.size());
  double e = 1e-9;
  for (double v : stretch) e += v * v;
  f[12] = 0.5 * std::log(e / static_cast<double>(std::max<std::size_t>(stretch.size(), 1)));
  return f;
}

// One phone of one recording, with its neighbours, as the candidates are taken from it.
struct Token {
  const std::vector<double>& x;
  std::size_t utterance;
  const PhoneInfo& info;
  std::optional<PhoneInfo> before, after;
  std::size_t start, end;  // samples
  const PitchRange& pitch;
};

// A vowel's periods: its stressed tokens of at least 50 ms in a hard or neutral context, voiced
// at 95..125 Hz; every pitch mark of the steady middle (+-20 ms) is a period one could cut.
void addVowelCandidates(NamePlan& plan, const Token& t, const LabelledPhone& phone, std::size_t& tokenNumber,
                        PeriodCutter& cutter) {
  // е and и follow soft consonants as a rule (after a hard one и is ы): for them a soft
  // consonant before is the neutral context.
  const bool softBeforeIsUsual = plan.name == "Е"_cp866.str() || plan.name == "И"_cp866.str();
  if (!t.info.stressed || phone.seconds() < 0.05 || softContext(t.after) ||
      (!softBeforeIsUsual && softContext(t.before)))
    return;
  const std::size_t mid = (t.start + t.end) / 2;
  const Voicing v = voicingAt(t.x, mid);
  const auto fa = analysis::formantsAt(t.x, kRate, mid - 200), fm = analysis::formantsAt(t.x, kRate, mid),
             fb = analysis::formantsAt(t.x, kRate, mid + 200);
  if (!v.inRange(t.pitch) || fm.size() < 2) return;
  auto steady = [&](const std::vector<double>& f) {
    return f.size() >= 2 && std::abs(f[0] / fm[0] - 1) < 0.1 && std::abs(f[1] / fm[1] - 1) < 0.1;
  };
  Candidate c;
  c.utterance = t.utterance;
  c.ownF1Hz = fm[0];
  c.ownF2Hz = fm[1];
  c.preferred = steady(fa) && steady(fb);
  c.token = ++tokenNumber;
  for (std::size_t m : marksNear(t.x, mid, v.periodSamples))
    if (m + 200 >= mid && m <= mid + 200) {
      c.cursor = m;
      c.feature = featureAt(t.x, m);
      c.period = cutter.cut(t.x, m, true);
      plan.candidates.push_back(c);
    }
}

// Where a voiceless sound's 64-sample segment is cut: the middle of the hiss, the middle of an
// affricate's friction after its closure, or a stop's burst (the 64 samples of the strongest
// change in the later part of the token; its first part is the closure). 0: nowhere.
std::size_t voicelessCursor(const Token& t) {
  const std::size_t mid = (t.start + t.end) / 2;
  if (t.info.manner == Manner::VoicelessFricative) return mid - 32;
  if (t.info.manner == Manner::Affricate) return (mid + t.end) / 2 - 32;
  std::size_t cursor = 0;
  double best = -1;
  for (std::size_t s = t.start + (t.end - t.start) / 3; s + 64 <= t.end; s += 4) {
    double e = 0;
    for (std::size_t k = s + 1; k < s + 64; ++k) e += (t.x[k] - t.x[k - 1]) * (t.x[k] - t.x[k - 1]);
    if (e > best) {
      best = e;
      cursor = s;
    }
  }
  return cursor;
}

// A consonant's period: the voiceless segment, or for a voiced one the pitch mark in the middle
// (a voiced stop's in the middle of its voiced closure, the murmur a listener hears before the
// release) when voiced at 95..125 Hz.
void addConsonantCandidate(NamePlan& plan, const Token& t, PeriodCutter& cutter) {
  Candidate c;
  c.utterance = t.utterance;
  if (t.info.voiceless()) {
    c.voiced = false;
    c.preferred = t.after && t.after->vowel();
    c.cursor = voicelessCursor(t);
    if (c.cursor == 0) return;
  } else {
    const std::size_t at = (t.start + t.end) / 2;
    const Voicing v = voicingAt(t.x, at);
    if (!v.inRange(t.pitch)) return;
    c.cursor = nearestMark(marksNear(t.x, at, v.periodSamples), at);
    c.preferred = t.after && t.after->vowel();
  }
  c.feature = featureAt(t.x, c.cursor);
  c.period = cutter.cut(t.x, c.cursor, c.voiced);
  plan.candidates.push_back(std::move(c));
}

// The transition into the next sound: the pair's own name, and the one it stands in for (a
// stand-in token serves only when the name has no token of its own). Cut at the first period
// after the boundary, or the vowel's last before a consonant; a voiceless join at the boundary.
void addTransitionCandidates(NamePlans& names, TransitionNames& transitions, const Token& t, PeriodCutter& cutter) {
  const PhoneInfo& after = *t.after;
  const std::string& ownName = transitions.between(t.info.spellingLetter(), after.spellingLetter());
  std::vector<std::pair<NamePlan*, bool>> targets;
  if (NamePlan* own = names.find(ownName)) targets.emplace_back(own, true);
  const auto stand = names.standIn.find(relaxedPair(t.info.spellingLetter(), after.spellingLetter()));
  if (stand != names.standIn.end() && stand->second != ownName)
    if (NamePlan* served = names.find(stand->second)) targets.emplace_back(served, false);
  std::erase_if(targets,
                [](const auto& p) { return !p.first->transition || p.first->candidates.size() >= kMaxCandidates; });
  if (targets.empty()) return;
  const std::size_t boundary = t.end;
  Candidate c;
  c.utterance = t.utterance;
  const bool vowelFirst = t.info.vowel(), vowelNext = after.vowel();
  // Voicing where the period will be cut: the 30 ms after the boundary, or the 30 ms that end
  // 5 ms before it when a vowel ends there.
  const std::size_t probe = vowelFirst && !vowelNext ? boundary - 200 : vowelNext ? boundary + 150 : boundary;
  const Voicing v = voicingAt(t.x, probe, 150);
  // A vowel's period is voiced: a token whose vowel side does not show it is misaligned.
  if ((vowelFirst || vowelNext) && v.periodSamples == 0) return;
  if (v.periodSamples > 0) {
    c.pitchInRange = v.inRange(t.pitch);
    const auto marks = marksNear(t.x, probe, v.periodSamples);
    if (vowelFirst && !vowelNext) {
      for (std::size_t m : marks)  // the vowel's last period before the consonant
        if (static_cast<double>(m) + v.periodSamples / 2 <= static_cast<double>(boundary)) c.cursor = m;
    } else {
      for (std::size_t m : marks)  // the first period after the boundary
        if (m >= boundary) {
          c.cursor = m;
          break;
        }
    }
  } else {
    c.voiced = false;
    c.cursor = boundary - 32;
  }
  if (c.cursor == 0) return;
  c.feature = featureAt(t.x, c.cursor);
  c.period = cutter.cut(t.x, c.cursor, c.voiced);
  for (const auto& [plan, own] : targets) {
    c.preferred = own;
    plan->candidates.push_back(c);
  }
}

}  // namespace

void gatherCandidates(NamePlans& names, TransitionNames& transitions, const std::vector<Utterance>& corpus,
                      Recordings& recordings, PeriodCutter& cutter, const PitchRange& pitch) {
  std::size_t tokenNumber = 0;  // vowels: the pitch marks of one token share a number
  for (std::size_t ui = 0; ui < corpus.size(); ++ui) {
    const Utterance& u = corpus[ui];
    const auto x = recordings.speech(u.id);
    if (x->empty()) continue;
    for (std::size_t i = 0; i < u.phones.size(); ++i) {
      const auto info = phoneAt(u, i);
      if (!info) continue;
      const LabelledPhone& phone = u.phones[i];
      const std::size_t start = sampleAt(phone.startSeconds), end = std::min(sampleAt(phone.endSeconds), x->size());
      if (end <= start + 200 || end + 400 > x->size() || start < 1200) continue;
      const Token t{*x, ui, *info, i > 0 ? phoneAt(u, i - 1) : std::nullopt, phoneAt(u, i + 1), start, end, pitch};
      if (NamePlan* unit = names.find(unitNameAt(u, i, *info))) {
        if (info->vowel())
          addVowelCandidates(*unit, t, phone, tokenNumber, cutter);
        else if (unit->candidates.size() < kMaxCandidates)
          addConsonantCandidate(*unit, t, cutter);
      }
      if (t.after) addTransitionCandidates(names, transitions, t, cutter);
    }
  }
}

}  // namespace basisgen
