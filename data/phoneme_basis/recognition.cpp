#include "data/phoneme_basis/recognition.h"

#include <algorithm>
#include <cmath>

#include "common/analysis/sequence_match.h"
#include "common/speech/attribute.h"
#include "common/speech/description_image.h"
#include "data/phoneme_basis/phone_map.h"
#include "data/phoneme_basis/sentence_sets.h"
#include "pc/cp866.h"

namespace basisgen {

using pc::operator""_cp866;

namespace {

constexpr std::size_t kLineCharacters = 80;            // what Ctrl+F6 reads
constexpr int kLastUsableEntry = 250;                  // a line's entries stay below 255 with room for its pause
constexpr int kBufferUnits = 65024 / 128 - 8;          // the work buffer from offset 512, less a few units of slack
constexpr std::size_t kClosingPauseSamples = 7 * 128;  // a word's closing pause: code 5, 7 units

// The frame's centre in seconds.
double frameCentre(std::size_t t) {
  return (static_cast<double>(t * analysis::kFrameHop) + analysis::kFrameLength / 2.0) / kBasisRateHz;
}

// The class of the label at each frame's centre (-1: no label there).
std::vector<int> frameClasses(const Utterance& u, std::size_t frames) {
  std::vector<int> classes(frames, -1);
  std::size_t p = 0;
  for (std::size_t t = 0; t < frames; ++t) {
    const double c = frameCentre(t);
    while (p < u.phones.size() && u.phones[p].endSeconds <= c) ++p;
    if (p < u.phones.size() && u.phones[p].startSeconds <= c) classes[t] = phoneClassOfLabel(u.phones[p].label);
  }
  return classes;
}

std::string nameOf(const BasisFiles& basis, int phoneme) {
  const std::size_t at = static_cast<std::size_t>(phoneme) * 4;
  std::string name(reinterpret_cast<const char*>(&basis.names[at + 1]), 3);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

bool isVowelLetter(char c) { return std::string_view("АЕИОУЫЭаеиоуыэ"_cp866).find(c) != std::string_view::npos; }

// The sounds the text conversion gives a blank (their closure) before.
bool isClosureLetter(char c) { return std::string_view("КПТЦЧЩ"_cp866).find(c) != std::string_view::npos; }

// Which sound unit an entry of the spoken description belongs to.
enum class Owner { None, Own, Previous, Next };

struct EntryRole {
  Owner owner = Owner::None;
  int phoneClass = -1;  // Own: the unit's class
};

EntryRole roleOf(const BasisFiles& basis, const std::vector<std::uint8_t>& image, int k, int last) {
  const int phoneme = image[static_cast<std::size_t>(1 + 2 * k)];
  if (phoneme == speech::kPausePhoneme) {
    // The blank before a closure consonant is its closure; any other pause is silence.
    if (k < last) {
      const int next = image[static_cast<std::size_t>(3 + 2 * k)];
      const std::string name = nameOf(basis, next);
      if (next != speech::kPausePhoneme && isUnitName(name) && isClosureLetter(name[0])) return {Owner::Next, -1};
    }
    return {};
  }
  if (phoneme >= 251) return {Owner::Previous, -1};  // the current sound again, softer
  const std::string name = nameOf(basis, phoneme);
  if (name.empty() || name[0] == ' ') return {};  // the blank of ъ and ь
  if (isUnitName(name)) return {Owner::Own, analysis::phoneClassOfLetter(name[0])};
  // A transition: its period is the vowel's first after a consonant or last before one; between
  // two consonants the second one's first.
  if (name.size() >= 2 && isVowelLetter(name[1])) return {Owner::Next, -1};
  if (isVowelLetter(name[0])) return {Owner::Previous, -1};
  return {Owner::Next, -1};
}

// The sound units of one line's description, in samples from the line's start: each entry lasts
// about its units x 128 samples (a period more or less), scaled so that the entries end where the
// assembly ended.
std::vector<SpokenSegment> segmentsOf(const BasisFiles& basis, const std::vector<std::uint8_t>& image,
                                      std::size_t assembled) {
  const int last = speech::lastSoundingEntry(image);
  std::vector<double> start(static_cast<std::size_t>(last) + 2, 0);
  for (int k = 0; k <= last; ++k)
    start[static_cast<std::size_t>(k + 1)] =
        start[static_cast<std::size_t>(k)] + 128.0 * speech::lengthUnits(image[static_cast<std::size_t>(2 + 2 * k)]);
  const double scale = start.back() > 0 ? static_cast<double>(assembled) / start.back() : 1;
  std::vector<SpokenSegment> segments;
  double pending = -1;
  for (int k = 0; k <= last; ++k) {
    const double s = start[static_cast<std::size_t>(k)] * scale, e = start[static_cast<std::size_t>(k + 1)] * scale;
    const EntryRole role = roleOf(basis, image, k, last);
    switch (role.owner) {
      case Owner::None: pending = -1; break;
      case Owner::Next:
        if (pending < 0) pending = s;
        break;
      case Owner::Previous:
        if (!segments.empty()) segments.back().end = e;
        break;
      case Owner::Own:
        if (role.phoneClass >= 0) segments.push_back({role.phoneClass, pending >= 0 ? pending : s, e});
        pending = -1;
        break;
    }
  }
  return segments;
}

struct Anchor {
  double natural;  // seconds of the recording
  double spoken;   // samples of the spoken sentence
};

// The labelled phones (not pauses) matched to the spoken units by an edit-distance alignment of
// their classes; each matched pair gives the anchors of its start and its end.
std::vector<Anchor> alignmentAnchors(const Utterance& u, const std::vector<SpokenSegment>& spoken) {
  std::vector<const LabelledPhone*> phones;
  std::vector<int> classes;
  for (const LabelledPhone& p : u.phones)
    if (const int c = phoneClassOfLabel(p.label); c >= 0 && c != analysis::kSilenceClass) {
      phones.push_back(&p);
      classes.push_back(c);
    }
  std::vector<Anchor> anchors;
  for (const auto& [i, j] : analysis::matchSequences(phones.size(), spoken.size(), [&](std::size_t i, std::size_t j) {
         return classes[i] == spoken[j].phoneClass;
       })) {
    anchors.push_back({phones[i]->startSeconds, spoken[j].start});
    anchors.push_back({phones[i]->endSeconds, spoken[j].end});
  }
  return anchors;
}

// The spoken sample matching a time of the recording: linear between the anchors around it (at a
// time two anchors share, the later one).
double spokenAt(const std::vector<Anchor>& anchors, double seconds) {
  if (anchors.empty()) return 0;
  const auto after = std::upper_bound(anchors.begin(), anchors.end(), seconds,
                                      [](double s, const Anchor& a) { return s < a.natural; });
  if (after == anchors.begin()) return anchors.front().spoken;
  if (after == anchors.end()) return anchors.back().spoken;
  const Anchor& a = *(after - 1);
  const Anchor& b = *after;
  const double f = b.natural > a.natural ? (seconds - a.natural) / (b.natural - a.natural) : 0;
  return a.spoken + f * (b.spoken - a.spoken);
}

int nominalUnits(const std::vector<std::uint8_t>& image) {
  int units = 0;
  for (int k = 0; k <= speech::lastSoundingEntry(image); ++k)
    units += speech::lengthUnits(image[static_cast<std::size_t>(2 + 2 * k)]);
  return units;
}

bool fitsOneDescription(const BasisFiles& basis, const std::string& line) {
  if (line.size() > kLineCharacters) return false;
  const auto image = describeLine(basis, line);
  return speech::lastSoundingEntry(image) <= kLastUsableEntry && nominalUnits(image) <= kBufferUnits;
}

}  // namespace

MeasuredCorpus::MeasuredCorpus(const std::filesystem::path& f)
    : folder(f),
      utterances(readCorpus(f)),
      lexicon(readStressLexicon(f / "dict" / "msu_ru_nsh_dict.scm")),
      captureGain(utterances.empty() ? 0 : 127.0 / loudestSample(f, utterances)),
      recordings(f) {}

const Utterance* MeasuredCorpus::find(std::string_view id) const {
  for (const Utterance& u : utterances)
    if (u.id == id) return &u;
  return nullptr;
}

int phoneClassOfLabel(std::string_view label) {
  if (label == "pau") return analysis::kSilenceClass;
  const auto info = phoneInfo(label);
  return info ? analysis::phoneClassOfLetter(info->letter) : -1;
}

std::vector<double> captured8(const std::vector<double>& x, double gain) {
  std::vector<double> y(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) y[i] = std::clamp(std::round(x[i] * gain), -128.0, 127.0);
  return y;
}

analysis::PhoneRecogniser trainRecogniser(MeasuredCorpus& corpus) {
  analysis::PhoneRecogniser r;
  for (const Utterance& u : corpus.utterances) {
    if (sentenceSet(u.id) != SentenceSet::Training) continue;
    const auto x = corpus.recordings.speech(u.id);
    if (x->empty()) continue;
    const auto features = analysis::frameFeatures(captured8(*x, corpus.captureGain));
    const auto classes = frameClasses(u, features.size());
    for (std::size_t t = 0; t < features.size(); ++t)
      if (classes[t] >= 0) r.add(features[t], classes[t]);
  }
  r.train();
  return r;
}

std::vector<std::string> typedLines(const BasisFiles& basis, const Utterance& u, const StressLexicon& lexicon) {
  const std::string whole = typedLine(u.text, lexicon);
  std::vector<std::string> words;
  for (std::size_t i = 0; i < whole.size();) {
    const std::size_t blank = whole.find(' ', i);
    const std::size_t end = blank == std::string::npos ? whole.size() : blank;
    if (end > i) words.push_back(whole.substr(i, end - i));
    i = end + 1;
  }
  // Words are gathered up to 80 characters, and a line whose description would not fit gives
  // back words until it does (few do: describing a line is the costly part).
  std::vector<std::string> lines;
  for (std::size_t w = 0; w < words.size();) {
    std::size_t end = w + 1;
    std::size_t length = words[w].size();
    while (end < words.size() && length + 1 + words[end].size() <= kLineCharacters) length += 1 + words[end++].size();
    auto join = [&](std::size_t last) {
      std::string line = words[w];
      for (std::size_t i = w + 1; i < last; ++i) line += " " + words[i];
      return line;
    };
    while (end > w + 1 && !fitsOneDescription(basis, join(end))) --end;
    lines.push_back(join(end));
    w = end;
  }
  return lines;
}

SpokenSentence speakSentence(const BasisFiles& basis, const Utterance& u, const StressLexicon& lexicon,
                             speech::AssemblyState& state) {
  SpokenSentence s;
  for (const std::string& line : typedLines(basis, u, lexicon)) {
    if (!s.samples.empty()) s.samples.insert(s.samples.end(), kClosingPauseSamples, 0.0);
    const auto image = describeLine(basis, line);
    const auto samples = assemble(basis, image, state);
    const double offset = static_cast<double>(s.samples.size());
    for (SpokenSegment g : segmentsOf(basis, image, samples.size())) {
      g.start += offset;
      g.end += offset;
      s.segments.push_back(g);
    }
    s.samples.insert(s.samples.end(), samples.begin(), samples.end());
  }
  return s;
}

double recordedSeconds(const Utterance& u) {
  double first = -1, last = 0;
  for (const LabelledPhone& p : u.phones)
    if (p.label != "pau") {
      if (first < 0) first = p.startSeconds;
      last = p.endSeconds;
    }
  return first < 0 ? 0 : last - first;
}

double HeldOutMeasure::meanDurationRatio() const {
  double sum = 0;
  for (const SentenceMeasure& m : sentences) sum += m.recordedSeconds > 0 ? m.spokenSeconds / m.recordedSeconds : 0;
  return sentences.empty() ? 0 : sum / static_cast<double>(sentences.size());
}

HeldOutMeasure measureHeldOut(const analysis::PhoneRecogniser& recogniser, const BasisFiles& basis,
                              MeasuredCorpus& corpus) {
  HeldOutMeasure all;
  speech::AssemblyState state;
  for (std::string_view id : heldOutSentences()) {
    const Utterance* u = corpus.find(id);
    if (!u) continue;
    const auto x = corpus.recordings.speech(u->id);
    if (x->empty()) continue;
    SentenceMeasure m;
    m.id = u->id;
    const auto natural = analysis::frameFeatures(captured8(*x, corpus.captureGain));
    const auto classes = frameClasses(*u, natural.size());
    const SpokenSentence spoken = speakSentence(basis, *u, corpus.lexicon, state);
    const auto spokenFeatures = analysis::frameFeatures(spoken.samples);
    const auto anchors = alignmentAnchors(*u, spoken.segments);
    double first = -1, last = 0;
    for (const LabelledPhone& p : u->phones)
      if (p.label != "pau") {
        if (first < 0) first = p.startSeconds;
        last = p.endSeconds;
      }
    m.recordedSeconds = recordedSeconds(*u);
    m.spokenSeconds = static_cast<double>(spoken.samples.size()) / kBasisRateHz;
    for (std::size_t t = 0; t < natural.size(); ++t) {
      const double c = frameCentre(t);
      if (classes[t] < 0 || c < first || c > last) continue;  // the pauses before and after the sentence
      m.natural.add(classes[t], recogniser.classify(natural[t]));
      if (spokenFeatures.empty()) continue;
      const double s = spokenAt(anchors, c) - analysis::kFrameLength / 2.0;
      const auto frame = static_cast<std::size_t>(std::clamp(std::lround(s / static_cast<double>(analysis::kFrameHop)),
                                                             0L, static_cast<long>(spokenFeatures.size()) - 1));
      m.spoken.add(classes[t], recogniser.classify(spokenFeatures[frame]));
    }
    for (int a = 0; a < analysis::kPhoneClasses; ++a)
      for (int b = 0; b < analysis::kPhoneClasses; ++b) {
        all.natural.heardAs[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] +=
            m.natural.heardAs[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
        all.spoken.heardAs[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] +=
            m.spoken.heardAs[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
      }
    all.sentences.push_back(std::move(m));
  }
  return all;
}

}  // namespace basisgen
