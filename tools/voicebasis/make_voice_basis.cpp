#include "tools/voicebasis/make_voice_basis.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "data/phoneme_basis/phone_map.h"
#include "pc/cp866.h"
#include "tools/voicebasis/alignment.h"
#include "tools/voicebasis/own_voice_alignment.h"
#include "tools/voicebasis/spoken_prompt.h"
#include "tools/voicebasis/takes.h"

namespace voice {

using basisgen::LabelledPhone;

namespace {

// A take further than this from its prompt spoken (the mean mel-cepstral distance along the
// alignment) is another sentence: the prompts' own takes lie at 2.2..3.4 dB.
constexpr double kWrongSentenceDb = 4.5;
// Nor may it lie as near two other prompts spoken: the corpus's takes lie 0.5..1.3 dB nearer
// their own prompt than any other.
constexpr double kOwnPromptMarginDb = 0.2;
// A take this much longer or shorter than the prompt spoken is another sentence too.
constexpr double kLongestRatio = 2.5, kShortestRatio = 0.4;

// The kind of a sound, for the calibration: vowel, sonorant, voiced and voiceless fricative,
// voiced and voiceless stop, affricate.
char kindOf(const std::string& label) {
  const auto info = basisgen::phoneInfo(label);
  if (!info) return '_';
  using M = basisgen::Manner;
  switch (info->manner) {
    case M::Vowel: return 'V';
    case M::Sonorant: return 'N';
    case M::VoicedFricative: return 'Z';
    case M::VoicelessFricative: return 'F';
    case M::VoicedStop: return 'B';
    case M::VoicelessStop: return 'P';
    case M::Affricate: return 'C';
  }
  return '_';
}

// Two other prompts of the shipped list, to tell a take of its own sentence from one of another.
std::vector<const Prompt*> competitorsOf(const Prompt& prompt) {
  const auto& all = prompts();
  std::vector<const Prompt*> out;
  const auto at = std::find_if(all.begin(), all.end(), [&](const Prompt& p) { return p.name == prompt.name; });
  const std::size_t from = at == all.end() ? 0 : static_cast<std::size_t>(at - all.begin());
  for (std::size_t step : {1u, 7u})
    if (const Prompt& p = all[(from + step) % all.size()]; p.name != prompt.name && all.size() > 1) out.push_back(&p);
  return out;
}

}  // namespace

void calibrateBoundaries(std::vector<LabelledPhone>& phones) {
  // Milliseconds to move the boundary between two kinds (the median offset measured on the
  // training sentences; pairs seen fewer than ten times are left as they are).
  static const std::map<std::string, double> kShiftMs = {
      {"BN", 3},  {"BV", -7}, {"BZ", 3},  {"CV", 3},  {"FF", 3},  {"FN", 13},  {"FP", -12}, {"FV", -2}, {"NB", 8},
      {"NF", 13}, {"NN", 8},  {"NP", -2}, {"NV", -2}, {"PN", 3},  {"PP", -12}, {"PV", -2},  {"VB", 8},  {"VC", 18},
      {"VF", 18}, {"VN", 8},  {"VP", 8},  {"VV", 3},  {"VZ", 13}, {"ZB", 13},  {"ZN", 8},   {"ZV", -2}};
  for (std::size_t i = 0; i + 1 < phones.size(); ++i) {
    const auto found = kShiftMs.find(std::string{kindOf(phones[i].label), kindOf(phones[i + 1].label)});
    if (found == kShiftMs.end()) continue;
    const double at = phones[i].endSeconds - found->second / 1000;
    if (at <= phones[i].startSeconds || at >= phones[i + 1].endSeconds) continue;
    phones[i].endSeconds = at;
    phones[i + 1].startSeconds = at;
  }
}

MadeBasis makeVoiceBasis(const std::vector<Prompt>& prompts, const MakeOptions& options) {
  MadeBasis made;
  const basisgen::BasisFiles defaultBasis = basisgen::readBasisFiles(options.defaultBasis);
  if (defaultBasis.count == 0) {
    made.error = "no default basis in " + options.defaultBasis.string() + " (phonema.c7, phonlen.c7, BASREZ.C7)";
    return made;
  }
  std::vector<Take> takes;
  for (const Prompt& prompt : prompts) {
    std::string problem;
    const auto sound = readTake(options.takes / (prompt.name + ".wav"), problem);
    if (!sound) {
      made.problems.push_back({prompt.name, problem});
      continue;
    }
    const SpokenPrompt spoken = speakPrompt(defaultBasis, prompt.lines);
    const Alignment a = alignRecording(spoken, sound->samples);
    const double ratio = static_cast<double>(sound->samples.size()) / static_cast<double>(spoken.samples.size());
    double nearestOther = 1e9;
    for (const Prompt* other : competitorsOf(prompt))
      nearestOther =
          std::min(nearestOther, alignRecording(speakPrompt(defaultBasis, other->lines), sound->samples).distanceDb);
    if (a.phones.empty() || a.distanceDb > kWrongSentenceDb || a.distanceDb > nearestOther - kOwnPromptMarginDb ||
        ratio > kLongestRatio || ratio < kShortestRatio) {
      char text[200];
      std::snprintf(text, sizeof text,
                    "does not sound like its sentence (%.1f dB from it, %.1f from another, %.1f times as "
                    "long): read it again as written",
                    a.distanceDb, nearestOther, ratio);
      made.problems.push_back({prompt.name, text});
      continue;
    }
    takes.push_back({sound->samples, a.phones});
    made.takes.push_back({prompt.name, prompt.text, {}});
  }
  if (!made.problems.empty() && !options.skipBad) {
    made.error = "nothing written: mend the takes above, or leave them out with --skip-bad";
    return made;
  }
  if (takes.empty()) {
    made.error = "nothing written: no take can be used";
    return made;
  }
  realignWithOwnVoice(takes);
  for (std::size_t i = 0; i < takes.size(); ++i) {
    calibrateBoundaries(takes[i].phones);
    made.takes[i].phones = std::move(takes[i].phones);
  }
  const basisgen::BasisImage image = cutVoiceBasis(options.takes, made.takes, defaultBasis, made.report);
  std::error_code ec;
  std::filesystem::create_directories(options.output, ec);
  // Each file is written beside the old one and renamed over it only once complete.
  if (const std::string failed = basisgen::writeBasisFiles(image, options.output.string()); !failed.empty())
    made.error = "nothing written: " + failed;
  return made;
}

std::string reportText(const MadeBasis& made) {
  std::string out;
  char line[200];
  for (const TakeProblem& p : made.problems) out += "take " + p.prompt + ": " + p.message + "\n";
  if (!made.report.names.empty()) {
    std::snprintf(line, sizeof line, "%d of %zu names from your takes (pitch %.0f Hz, input gain %.4f, scale %.3f)\n",
                  made.report.fromTakes(), made.report.names.size(), made.report.medianF0Hz, made.report.captureGain,
                  made.report.scale);
    out += line;
    std::string kept;
    for (const NameSource& n : made.report.names) {
      const std::string name = pc::cp866ToUtf8(n.name);
      if (n.take.empty()) {
        kept += (kept.empty() ? "" : " ") + name;
        continue;
      }
      std::snprintf(line, sizeof line, "  %-4s from %s.wav at %.3f s\n", name.c_str(), n.take.c_str(), n.seconds);
      out += line;
    }
    if (!kept.empty()) out += "default voice kept (no token in the takes): " + kept + "\n";
  }
  return out;
}

}  // namespace voice
