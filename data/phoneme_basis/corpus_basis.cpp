#include "data/phoneme_basis/corpus_basis.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>

#include "data/phoneme_basis/analysis/formants.h"
#include "data/phoneme_basis/analysis/mel_cepstrum.h"
#include "data/phoneme_basis/analysis/pitch.h"
#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/corpus.h"
#include "data/phoneme_basis/period_cutter.h"
#include "data/phoneme_basis/phone_map.h"
#include "data/phoneme_basis/token_choice.h"
#include "pc/cp866.h"

namespace basisgen {

using pc::operator""_cp866;

namespace {

constexpr double kRate = kBasisRateHz;
constexpr double kMinF0Hz = 95, kMaxF0Hz = 125;
constexpr std::size_t kMaxCandidates = 200;  // per name: plenty for a median, quick to measure

bool isLetter(char c, std::string_view cp866Letters) { return cp866Letters.find(c) != std::string_view::npos; }

// The phone's description where its neighbours matter: a stressed э after a soft consonant (or
// ч щ й) is the text's Е.
std::optional<PhoneInfo> infoAt(const Utterance& u, std::size_t i) {
  if (i >= u.phones.size()) return std::nullopt;
  auto info = phoneInfo(u.phones[i].label);
  if (info && info->vowel() && info->letter == "Э"_cp866[0] && i > 0) {
    const auto before = phoneInfo(u.phones[i - 1].label);
    if (before && !before->vowel() && (before->soft || isLetter(before->letter, "ЧЩЙ"_cp866)))
      info->letter = "Е"_cp866[0];
  }
  return info;
}

bool softContext(const std::optional<PhoneInfo>& p) {
  return p && !p->vowel() && (p->soft || isLetter(p->letter, "ЧЩЙ"_cp866));
}

// The unit name a phone stands for: К Х Ш before a rounded vowel are К: Х: Ш:.
std::string unitNameAt(const Utterance& u, std::size_t i, const PhoneInfo& info) {
  if (!info.vowel() && !info.soft && isLetter(info.letter, "КХШ"_cp866)) {
    const auto next = infoAt(u, i + 1);
    if (next && next->vowel() && isLetter(next->letter, "ОУ"_cp866)) return std::string(1, info.letter) + ":";
  }
  return info.unitName();
}

std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(std::max(0.0, std::round(seconds * kRate))); }

std::span<const double> around(const std::vector<double>& x, std::size_t centre, std::size_t before, std::size_t after) {
  const std::size_t first = centre > before ? centre - before : 0;
  const std::size_t last = std::min(x.size(), centre + after);
  return first < last ? std::span<const double>(x).subspan(first, last - first) : std::span<const double>();
}

struct Voicing {
  double periodSamples = 0;  // 0: not voiced enough
  double f0Hz() const { return periodSamples > 0 ? kRate / periodSamples : 0; }
  bool inRange() const { return f0Hz() >= kMinF0Hz && f0Hz() <= kMaxF0Hz; }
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

// The largest peak of any recording (read as it is, without resampling): the input level puts
// it at full scale, as a person sets the level for the loudest syllable.
double loudestSample(const std::filesystem::path& folder, const std::vector<Utterance>& corpus) {
  double peak = 1;
  std::vector<float> block(65536);
  for (const Utterance& u : corpus) {
    SF_INFO info{};
    SNDFILE* f = sf_open((folder / "wav" / (u.id + ".wav")).c_str(), SFM_READ, &info);
    if (!f) continue;
    sf_count_t n = 0;
    while ((n = sf_read_float(f, block.data(), static_cast<sf_count_t>(block.size()))) > 0)
      for (sf_count_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<double>(block[static_cast<std::size_t>(i)]) * 32768.0));
    sf_close(f);
  }
  return peak;
}

// Every transition the text conversion names, by the two spelling letters it joins.
const std::map<std::pair<char, char>, std::string>& allTransitions() {
  static const std::map<std::pair<char, char>, std::string> all = [] {
    std::map<std::pair<char, char>, std::string> m;
    const std::string letters = "абвгдежзийклмнопрстуфхцчшщыэАБВГДЕЗИКЛМНОПРСТУФХЫЭ"_cp866.str();
    for (char a : letters)
      for (char b : letters)
        if (std::string n = transitionName(a, b); !n.empty()) m[{a, b}] = n;
    return m;
  }();
  return all;
}

// A spelling pair with softness, stress and voicing left out: both letters in lower case, the
// voiced consonants as their voiceless partners.
std::pair<char, char> relaxedPair(char a, char b) {
  static const std::string voiced = "бвгджз"_cp866.str(), voiceless = "пфктшс"_cp866.str();
  auto relax = [&](char c) {
    c = lowerCase(c);
    const auto at = voiced.find(c);
    return at == std::string::npos ? c : voiceless[at];
  };
  return {relax(a), relax(b)};
}

}  // namespace

std::vector<std::string> readTypedLines(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line[0] != '#') lines.push_back(pc::utf8ToCp866(line));
  return lines;
}

std::optional<BasisImage> corpusBasis(const std::filesystem::path& folder, const std::vector<std::string>& commonLines,
                                      CorpusBasisReport& report) {
  const std::vector<Utterance> corpus = readCorpus(folder);
  if (corpus.empty()) return std::nullopt;

  // Which names: every unit, then the transitions the text conversion names for the common words,
  // then the others by how often it names them for the corpus's texts (stresses from the
  // corpus's lexicon where the text marks none); each only when the labels pronounce the pair
  // somewhere, and while room is left.
  std::map<std::pair<char, char>, std::string> transitionOf;
  auto transitionBetween = [&](char a, char b) -> const std::string& {
    auto found = transitionOf.find({a, b});
    if (found == transitionOf.end()) found = transitionOf.emplace(std::make_pair(a, b), transitionName(a, b)).first;
    return found->second;
  };
  std::set<std::string> pairsInLabels;
  for (const Utterance& u : corpus)
    for (std::size_t i = 0; i + 1 < u.phones.size(); ++i) {
      const auto a = infoAt(u, i), b = infoAt(u, i + 1);
      if (a && b) pairsInLabels.insert(transitionBetween(a->spellingLetter(), b->spellingLetter()));
    }
  const StressLexicon lexicon = readStressLexicon(folder / "dict" / "msu_ru_nsh_dict.scm");
  std::vector<std::string> lines;
  for (const Utterance& u : corpus) lines.push_back(typedLine(u.text, lexicon));
  std::vector<std::pair<int, std::string>> byCount;
  for (const auto& [name, count] : nameCounts(lines))
    if (!isUnitName(name) && !isReservedName(name) && pairsInLabels.count(name)) byCount.emplace_back(-count, name);
  std::sort(byCount.begin(), byCount.end());

  std::vector<NamePlan> plans;
  std::map<std::string, std::size_t> planOf;
  for (const std::string& n : unitNames()) {
    planOf[n] = plans.size();
    plans.push_back({n, false, {}, {}});
  }
  // The transitions of the common words first (the commonest of them first), then the rest.
  // A transition of the common words whose own pair the labels never pronounce in a usable token
  // is cut from the nearest pair they do: the same two letters with either side's softness or
  // voicing changed (the period of a consonant-vowel pair is the vowel's first, of a
  // vowel-consonant pair its last).
  const auto wanted = nameCounts(commonLines);
  std::map<std::pair<char, char>, std::string> standIn;  // relaxed pair -> the wanted name
  for (const auto& entry : wanted) {
    const std::string& name = entry.first;
    if (isUnitName(name) || isReservedName(name)) continue;
    if (std::none_of(byCount.begin(), byCount.end(), [&](const auto& e) { return e.second == name; }))
      byCount.emplace_back(0, name);  // never named for the corpus's texts
    for (const auto& [pair, pairName] : allTransitions())
      if (pairName == name) standIn.emplace(relaxedPair(pair.first, pair.second), name);
  }
  std::stable_partition(byCount.begin(), byCount.end(), [&](const auto& entry) { return wanted.count(entry.second) > 0; });
  for (const auto& [negativeCount, name] : byCount) {
    if (plans.size() >= kLastPhonemes) break;
    planOf[name] = plans.size();
    plans.push_back({name, true, {}, {}});
  }

  // Durations from every token of each unit.
  for (const Utterance& u : corpus)
    for (std::size_t i = 0; i < u.phones.size(); ++i)
      if (const auto info = infoAt(u, i)) {
        const auto found = planOf.find(unitNameAt(u, i, *info));
        if (found != planOf.end()) plans[found->second].durations.push_back(u.phones[i].seconds());
      }

  report.captureGain = 127.0 / loudestSample(folder, corpus);
  PeriodCutter cutter(report.captureGain);
  Recordings recordings(folder);

  // Every token: where its period would be cut, how it sounds there, and the cut itself.
  std::size_t tokenNumber = 0;
  for (std::size_t ui = 0; ui < corpus.size(); ++ui) {
    const Utterance& u = corpus[ui];
    const auto x = recordings.speech(u.id);
    if (x->empty()) continue;
    for (std::size_t i = 0; i < u.phones.size(); ++i) {
      const auto info = infoAt(u, i);
      if (!info) continue;
      const LabelledPhone& phone = u.phones[i];
      const auto before = i > 0 ? infoAt(u, i - 1) : std::nullopt;
      const auto after = infoAt(u, i + 1);
      const std::size_t start = sampleAt(phone.startSeconds), end = std::min(sampleAt(phone.endSeconds), x->size());
      if (end <= start + 200 || end + 400 > x->size() || start < 1200) continue;

      // The sound on its own.
      const auto unit = planOf.find(unitNameAt(u, i, *info));
      if (unit != planOf.end() && (info->vowel() || plans[unit->second].candidates.size() < kMaxCandidates)) {
        NamePlan& plan = plans[unit->second];
        Candidate c;
        c.utterance = ui;
        const std::size_t mid = (start + end) / 2;
        bool keep = false;
        if (info->vowel()) {
          const auto target = vowelTargets().find(plan.name);
          // е and и follow soft consonants as a rule (after a hard one и is ы): for them a
          // soft consonant before is the neutral context.
          const bool softBeforeIsUsual = plan.name == "Е"_cp866.str() || plan.name == "И"_cp866.str();
          if (info->stressed && phone.seconds() >= 0.05 && !softContext(after) && (softBeforeIsUsual || !softContext(before))) {
            const Voicing v = voicingAt(*x, mid);
            const auto fa = analysis::formantsAt(*x, kRate, mid - 200), fm = analysis::formantsAt(*x, kRate, mid),
                       fb = analysis::formantsAt(*x, kRate, mid + 200);
            auto steady = [&](const std::vector<double>& f) {
              return f.size() >= 2 && std::abs(f[0] / fm[0] - 1) < 0.1 && std::abs(f[1] / fm[1] - 1) < 0.1;
            };
            if (v.inRange() && fm.size() >= 2) {
              c.rawScore = std::abs(fm[0] / target->second.f1Hz - 1) + std::abs(fm[1] / target->second.f2Hz - 1);
              c.preferred = steady(fa) && steady(fb);
              c.token = ++tokenNumber;
              // Every pitch mark of the steady middle (+-20 ms) is a period one could cut.
              for (std::size_t m : marksNear(*x, mid, v.periodSamples))
                if (m + 200 >= mid && m <= mid + 200) {
                  c.cursor = m;
                  c.feature = featureAt(*x, m);
                  c.period = cutter.cut(*x, m, true);
                  plan.candidates.push_back(c);
                }
            }
          }
        } else if (info->voiceless()) {
          c.voiced = false;
          c.preferred = after && after->vowel();
          if (info->manner == Manner::VoicelessFricative) {
            c.cursor = mid - 32;  // the 64-sample segment in the middle of the hiss
          } else if (info->manner == Manner::Affricate) {
            c.cursor = (mid + end) / 2 - 32;  // the middle of the friction after the closure
          } else {
            // A stop's burst: the 64 samples of the strongest change in the later part of the
            // token (its first part is the closure).
            double best = -1;
            for (std::size_t s = start + (end - start) / 3; s + 64 <= end; s += 4) {
              double e = 0;
              for (std::size_t k = s + 1; k < s + 64; ++k) e += ((*x)[k] - (*x)[k - 1]) * ((*x)[k] - (*x)[k - 1]);
              if (e > best) {
                best = e;
                c.cursor = s;
              }
            }
          }
          keep = c.cursor > 0;
        } else {
          // Voiced consonant: a pitch mark in the middle, for a voiced stop near its release.
          const std::size_t at = info->manner == Manner::VoicedStop ? (end > start + 250 ? end - 150 : mid) : mid;
          const Voicing v = voicingAt(*x, at);
          if (v.inRange()) {
            c.cursor = nearestMark(marksNear(*x, at, v.periodSamples), at);
            c.preferred = after && after->vowel();
            keep = true;
          }
        }
        if (keep) {
          c.feature = featureAt(*x, c.cursor);
          c.period = cutter.cut(*x, c.cursor, c.voiced);
          plan.candidates.push_back(std::move(c));
        }
      }

      // The transition into the next sound.
      if (!after) continue;
      // The pair's own transition, and the one it stands in for (a stand-in token serves only
      // when the name has no token of its own).
      const std::string& ownName = transitionBetween(info->spellingLetter(), after->spellingLetter());
      std::vector<std::pair<NamePlan*, bool>> targets;
      if (const auto own = planOf.find(ownName); own != planOf.end()) targets.emplace_back(&plans[own->second], true);
      const auto stand = standIn.find(relaxedPair(info->spellingLetter(), after->spellingLetter()));
      if (stand != standIn.end() && stand->second != ownName && planOf.count(stand->second))
        targets.emplace_back(&plans[planOf[stand->second]], false);
      std::erase_if(targets, [](const auto& t) { return !t.first->transition || t.first->candidates.size() >= kMaxCandidates; });
      if (targets.empty()) continue;
      const std::size_t boundary = end;
      Candidate c;
      c.utterance = ui;
      c.preferred = true;
      const bool vowelFirst = info->vowel(), vowelNext = after->vowel();
      // Voicing where the period will be cut: the 30 ms after the boundary, or the 30 ms that
      // end 5 ms before it when a vowel ends there.
      const std::size_t probe = vowelFirst && !vowelNext ? boundary - 200 : vowelNext ? boundary + 150 : boundary;
      const Voicing v = voicingAt(*x, probe, 150);
      // A vowel's period is voiced: a token whose vowel side does not show it is misaligned.
      if ((vowelFirst || vowelNext) && v.periodSamples == 0) continue;
      if (v.periodSamples > 0) {
        c.pitchInRange = v.inRange();
        const auto marks = marksNear(*x, probe, v.periodSamples);
        if (vowelFirst && !vowelNext) {
          // The vowel's last period before the consonant.
          std::size_t last = 0;
          for (std::size_t m : marks)
            if (static_cast<double>(m) + v.periodSamples / 2 <= static_cast<double>(boundary)) last = m;
          c.cursor = last;
        } else {
          // The first period after the boundary.
          for (std::size_t m : marks)
            if (m >= boundary) {
              c.cursor = m;
              break;
            }
        }
      } else {
        c.voiced = false;
        c.cursor = boundary - 32;
      }
      if (c.cursor == 0) continue;
      c.feature = featureAt(*x, c.cursor);
      c.period = cutter.cut(*x, c.cursor, c.voiced);
      for (const auto& [plan, own] : targets) {
        c.preferred = own;
        plan->candidates.push_back(c);
      }
    }
  }

  // Choose every period, find the one scaling factor, then choose again with the periods as
  // they will be after scaling (the vowels' formants are judged on the scaled periods, whose
  // 8-bit steps are coarser), and settle the factor on that choice.
  std::vector<Choice> choices = choosePeriods(plans, corpus, cutter, 1.0);
  // A corpus whose recordings cannot be read (or give no usable vowel) makes no basis: the caller
  // falls back to the synthetic one rather than write a mute one.
  for (const char* vowel : {"А", "О", "У", "И", "Э", "Ы"})
    if (std::none_of(choices.begin(), choices.end(), [&](const Choice& c) {
          return c.token.name == pc::utf8ToCp866(vowel) && !c.token.utterance.empty();
        }))
      return std::nullopt;
  auto [finalK, heldPeak] = scaleFor(choices, cutter);
  for (int round = 0; round < 4; ++round) {  // until the choice keeps the factor it was made with
    choices = choosePeriods(plans, corpus, cutter, finalK);
    const auto [k, peak] = scaleFor(choices, cutter);
    const bool settled = k == finalK;
    finalK = k;
    heldPeak = peak;
    if (settled) break;
  }
  report.scale = finalK;
  report.heldPeak = heldPeak;

  BasisImage basis;
  for (const Choice& c : choices) {
    addPhoneme(basis, c.token.name, c.token.lengthCode, cutter.scale(c.period, finalK));
    report.tokens.push_back(c.token);
    if (!c.token.utterance.empty()) report.cutUtterances.push_back(c.token.utterance);
  }
  finish(basis);
  std::sort(report.cutUtterances.begin(), report.cutUtterances.end());
  report.cutUtterances.erase(std::unique(report.cutUtterances.begin(), report.cutUtterances.end()), report.cutUtterances.end());
  return basis;
}

}  // namespace basisgen
