#include "data/phoneme_basis/corpus_basis.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <set>

#include "common/speech/names.h"
#include "data/phoneme_basis/analysis/formants.h"
#include "data/phoneme_basis/analysis/held_phoneme.h"
#include "data/phoneme_basis/analysis/mel_cepstrum.h"
#include "data/phoneme_basis/analysis/pitch.h"
#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/corpus.h"
#include "data/phoneme_basis/phone_map.h"
#include "pc/cp866.h"
#include "pc/memory.h"
#include "phonbase/period_cuts.h"

namespace basisgen {

using pc::operator""_cp866;

namespace {

constexpr double kRate = kBasisRateHz;
constexpr double kMinF0Hz = 95, kMaxF0Hz = 125;
// The sums of overlapping periods are kept a little inside the 8-bit range, so that where one
// phoneme's last period overlaps the next one's first the sum stays inside as well.
constexpr int kHeldPeakLimit = 124;
constexpr std::size_t kMaxCandidates = 200;  // per name: plenty for a median, quick to measure
// Phonemes 0..249, so that "***" follows the last one at 250 at the latest.
constexpr std::size_t kLastPhonemes = 250;

struct VowelTarget {
  double f1Hz, f2Hz;
};

// The formants the vowels aim at (a man's voice); Е is э after a soft consonant.
const std::map<std::string, VowelTarget>& vowelTargets() {
  static const std::map<std::string, VowelTarget> t = {
      {"А"_cp866.str(), {700, 1080}}, {"О"_cp866.str(), {535, 780}},  {"У"_cp866.str(), {300, 625}},
      {"Э"_cp866.str(), {440, 1800}}, {"Е"_cp866.str(), {440, 1800}}, {"И"_cp866.str(), {240, 2250}},
      {"Ы"_cp866.str(), {300, 1480}}};
  return t;
}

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

// Cuts with the signal editor's own cuts: the stretch around the cursor "captured" into the
// 8-bit work buffer at the input level (clipped as the converter clips), the cursor at offset
// 4,096, then F5 or Ctrl+F5; the period window holds the result.
class Cutter {
 public:
  explicit Cutter(double gain) : gain_(gain), buffer_(memory_, kSegment) {}

  Period cut(const std::vector<double>& x, std::size_t cursor, bool voiced) {
    for (int i = -kReach; i < kReach; ++i) {
      const long long source = static_cast<long long>(cursor) + i;
      double v = source >= 0 && source < static_cast<long long>(x.size()) ? x[static_cast<std::size_t>(source)] * gain_ : 0;
      v = std::clamp(std::round(v), -128.0, 127.0);
      buffer_.setU8(static_cast<std::uint16_t>(kAt + i), static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
    }
    if (voiced)
      phonbase::cutVoicedPeriod(buffer_, kAt);
    else
      phonbase::cutVoicelessSegment(buffer_, kAt);
    return window();
  }

  // F7 on a period: into the window, scaled, back.
  Period scale(const Period& p, double k) {
    for (std::uint16_t i = 0; i < kPeriodBytes; ++i) buffer_.setU8(i, static_cast<std::uint8_t>(p[i]));
    phonbase::scalePeriodWindow(buffer_, k);
    return window();
  }

 private:
  static constexpr std::uint16_t kSegment = 0x1000;
  static constexpr std::uint16_t kAt = 4096;
  static constexpr int kReach = 160;  // the cuts read 32 before the cursor to 95 after it

  Period window() const {
    Period p{};
    for (std::uint16_t i = 0; i < kPeriodBytes; ++i) p[i] = buffer_.s8(i);
    return p;
  }

  double gain_;
  pc::Memory memory_;
  pc::SegmentView buffer_;
};

struct Candidate {
  std::size_t utterance = 0;
  std::size_t cursor = 0;
  bool voiced = true;
  bool preferred = false;  // in the context the name wants (a vowel after a consonant)
  double rawScore = 0;     // vowels: distance of the token's own formants from the target
  std::size_t token = 0;   // vowels: several pitch marks of one token share this number
  bool pitchInRange = true;  // voiced: F0 95..125 Hz where the period is cut
  std::vector<double> feature;
  Period period{};
};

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

// Length code whose units (128 samples = 12.8 ms each) come nearest the duration.
int lengthCodeFor(double seconds) {
  static constexpr int kUnits[8] = {1, 2, 3, 4, 5, 7, 9, 12};
  const double units = seconds / 0.0128;
  int best = 0;
  for (int c = 1; c < 8; ++c)
    if (std::abs(kUnits[c] - units) < std::abs(kUnits[best] - units)) best = c;
  return best;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

bool isClosure(const std::string& unit) {
  return !unit.empty() && isLetter(unit[0], "КПТЦЧЩ"_cp866);
}

struct NamePlan {
  std::string name;
  bool transition = false;
  std::vector<Candidate> candidates;
  std::vector<double> durations;  // seconds of every token of the name (units only)
};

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

struct Choice {
  ChosenToken token;
  Period period{};  // as cut, before the common scaling
};

const std::string& blankName() {
  static const std::string n = " "_cp866.str() + "ь"_cp866.str();
  return n;
}

// The token of each name (see the header), and its length code.
std::vector<Choice> choosePeriods(std::vector<NamePlan>& plans, const std::vector<Utterance>& corpus, Cutter& cutter,
                                  double scale) {
  std::vector<Choice> choices;
  for (NamePlan& plan : plans) {
    Choice choice{{plan.name, "", 0, true, 0, static_cast<int>(plan.candidates.size()), 0, 0}, {}};
    ChosenToken& chosen = choice.token;
    const auto target = vowelTargets().find(plan.name);
    // Tokens in the wanted context with the pitch in range first, then any with the pitch in
    // range, then (rather than leave the name out) any at all.
    // (A vowel weighs a token that is not steady among the others: below.)
    std::vector<Candidate*> pool;
    for (int pass = target != vowelTargets().end() ? 1 : 0; pass < 3 && pool.empty(); ++pass)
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
    if (target != vowelTargets().end() && !pool.empty()) {
      // The 60 tokens nearest the target by their own formants (steady ones before the others);
      // of their periods the one that,
      // held at the three pitch periods, comes nearest on average, those within 8 % at every
      // pitch period first; a token quieter than the vowel's usual loudness (its 8-bit period would
      // be coarser) or much louder (2.6 dB: untypical) only when the others are far off.
      std::vector<double> levels;
      for (Candidate* c : pool) levels.push_back(c->feature[12]);
      const double usualLevel = median(levels);
      std::sort(pool.begin(), pool.end(), [](Candidate* l, Candidate* r) {
        return l->preferred != r->preferred ? l->preferred : l->rawScore < r->rawScore;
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
        const double efficiency = std::sqrt(energy / 3000) / std::max(1, analysis::worstHeldPeak(scaled));
        const double level = pool[k]->feature[12];  // nepers
        const double untypical = std::max(0.0, usualLevel - level) + std::max(0.0, level - usualLevel - 0.3);
        const double score = e.mean + (e.worst > 0.08 ? 1 : 0) + untypical / 3 + std::max(0.0, 0.3 - efficiency) +
                             (pool[k]->preferred ? 0 : 0.03);  // formants not steady over +-20 ms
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
      double bestDistance = 1e18;
      for (Candidate* c : pool) {
        double distance = 0;
        for (std::size_t d = 0; d < centre.size(); ++d) {
          const double step = (c->feature[d] - centre[d]) * (d < 12 ? kCepstrumDb : kNeperDb);
          distance += step * step;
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
    if (plan.transition) seconds = 0.0128;
    else if (isClosure(plan.name)) seconds -= 0.0512;
    chosen.lengthCode = plan.name == blankName() ? 0 : lengthCodeFor(seconds);
    if (target != vowelTargets().end()) {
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
std::pair<double, int> scaleFor(const std::vector<Choice>& choices, Cutter& cutter) {
  int peak = 1;
  for (const Choice& c : choices) peak = std::max(peak, analysis::worstHeldPeak(c.period));
  for (double k = static_cast<double>(kHeldPeakLimit) / peak;; k *= 0.995) {
    int scaledPeak = 0;
    for (const Choice& c : choices) scaledPeak = std::max(scaledPeak, analysis::worstHeldPeak(cutter.scale(c.period, k)));
    if (scaledPeak <= kHeldPeakLimit) return {k, scaledPeak};
  }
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
  for (const auto& [name, count] : wanted) {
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
  Cutter cutter(report.captureGain);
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
