#include "data/phoneme_basis/corpus_basis.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/corpus.h"
#include "data/phoneme_basis/name_plan.h"
#include "data/phoneme_basis/period_cutter.h"
#include "data/phoneme_basis/rhythm.h"
#include "data/phoneme_basis/sentence_sets.h"
#include "data/phoneme_basis/token_candidates.h"
#include "data/phoneme_basis/token_choice.h"
#include "pc/cp866.h"

namespace basisgen {

// Every period chosen, the one scaling factor found, then chosen again with the periods as they
// will be after scaling (the vowels' formants are judged on the scaled periods, whose 8-bit
// steps are coarser), and the factor settled on that choice. Nothing when some vowel has no
// token: a corpus whose recordings cannot be read makes no basis, and the caller falls back to
// the synthetic one rather than write a mute one.
std::optional<ScaledChoice> chooseAndScale(std::vector<NamePlan>& plans, const std::vector<Utterance>& corpus,
                                           PeriodCutter& cutter, const VowelTargets* aim) {
  ScaledChoice s;
  s.choices = choosePeriods(plans, corpus, cutter, 1.0, aim ? *aim : vowelTargets());
  for (const char* vowel : {"А", "О", "У", "И", "Э", "Ы"})
    if (std::none_of(s.choices.begin(), s.choices.end(), [&](const Choice& c) {
          return c.token.name == pc::utf8ToCp866(vowel) && !c.token.utterance.empty();
        }))
      return std::nullopt;
  // The vowels aim at their joins: the formants of the transitions chosen into and out of them.
  const VowelTargets targets = aim ? *aim : joinTargets(s.choices, plans);
  std::tie(s.factor, s.heldPeak) = scaleFor(s.choices, cutter);
  for (int round = 0; round < 4; ++round) {  // until the choice keeps the factor it was made with
    s.choices = choosePeriods(plans, corpus, cutter, s.factor, targets);
    const auto [k, peak] = scaleFor(s.choices, cutter);
    const bool settled = k == s.factor;
    s.factor = k;
    s.heldPeak = peak;
    if (settled) break;
  }
  return s;
}

namespace {

// The image of the chosen periods after scaling, and the report of what was chosen.
BasisImage imageOf(const ScaledChoice& s, PeriodCutter& cutter, CorpusBasisReport& report) {
  report.scale = s.factor;
  report.heldPeak = s.heldPeak;
  BasisImage basis;
  for (const Choice& c : s.choices) {
    addPhoneme(basis, c.token.name, c.token.lengthCode, cutter.scale(c.period, s.factor));
    report.tokens.push_back(c.token);
    if (!c.token.utterance.empty()) report.cutUtterances.push_back(c.token.utterance);
  }
  finish(basis, s.reserved);
  std::sort(report.cutUtterances.begin(), report.cutUtterances.end());
  report.cutUtterances.erase(std::unique(report.cutUtterances.begin(), report.cutUtterances.end()),
                             report.cutUtterances.end());
  return basis;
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

std::map<std::string, int> readPhonemeNumbers(const std::filesystem::path& file) {
  std::map<std::string, int> numbers;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t'), open = line.find('|'), close = line.rfind('|');
    if (line.empty() || line[0] == '#' || tab == std::string::npos || open == std::string::npos || close <= open)
      continue;
    numbers[pc::utf8ToCp866(line.substr(open + 1, close - open - 1))] = std::stoi(line.substr(0, tab));
  }
  return numbers;
}

std::optional<BasisImage> corpusBasis(const std::filesystem::path& folder, const std::vector<std::string>& commonLines,
                                      const std::map<std::string, int>& numbers, CorpusBasisReport& report) {
  // Only the training sentences: the held-out ones are what the basis is measured on, and the
  // reserved ones are kept for measuring another voice's basis.
  std::vector<Utterance> corpus = readCorpus(folder);
  std::erase_if(corpus, [](const Utterance& u) { return sentenceSet(u.id) != SentenceSet::Training; });
  if (corpus.empty()) return std::nullopt;
  TransitionNames transitions;
  const StressLexicon lexicon = readStressLexicon(folder / "dict" / "msu_ru_nsh_dict.scm");
  NamePlans names = planNames(corpus, lexicon, commonLines, transitions);
  keepNumbers(names, numbers);
  addDurations(names, corpus);

  report.captureGain = 127.0 / loudestSample(folder, corpus);
  PeriodCutter cutter(report.captureGain);
  Recordings recordings(folder);
  gatherCandidates(names, transitions, corpus, recordings, cutter);

  auto chosen = chooseAndScale(names.plans, corpus, cutter);
  if (!chosen) return std::nullopt;
  // The rhythm fitted on every eighth training sentence.
  std::vector<const Utterance*> sample;
  for (std::size_t i = 0; i < corpus.size(); i += 8) sample.push_back(&corpus[i]);
  const Rhythm rhythm = fitLengthCodes(chosen->choices, ReservedLengths{3, 0}, sample, lexicon);
  chosen->reserved = rhythm.reserved;
  report.lengthFactor = rhythm.factor;
  report.durationRatio = rhythm.durationRatio;
  return imageOf(*chosen, cutter, report);
}

}  // namespace basisgen
