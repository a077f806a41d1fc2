#include "data/speakdemo/phrase_description.h"

#include <algorithm>

#include "pc/pc.h"
#include "phonbase/phonbase.h"

namespace demovoc {

namespace {

bool isPunctuation(char c) { return c == ',' || c == '.' || c == ';' || c == '!' || c == '?'; }

bool isCapital(std::uint8_t c) { return c >= 0x80 && c <= 0x9F; }

constexpr std::uint8_t kSoftSign = 0xEC;  // ь

// A single sound's name: a capital alone, a soft one (capital and ь), a capital with ":" (before
// a rounded vowel), or a name that begins with a blank (the pause before a closure consonant, or
// the blank of a sign).
bool isSoundName(std::string_view name) {
  if (name.empty()) return false;
  const auto first = static_cast<std::uint8_t>(name[0]);
  if (first == ' ') return true;
  if (!isCapital(first)) return false;
  if (name.size() == 1) return true;
  const auto second = static_cast<std::uint8_t>(name[1]);
  return name.size() == 2 && (second == kSoftSign || second == ':');
}

// An element begins with its first sound, or with the blank before a first closure consonant.
// With a basis that lacks the first names of a phrase the editor would leave silent entries in
// front of it, and a leading "_2" or "_4" would even repeat the last phoneme of whatever the
// driver spoke before. Those entries are taken out; their increments go into the monotone
// period, so every later entry keeps its period. (With the full default basis nothing is taken.)
void trimLeadingSilence(speech::DescriptionBlock& block, bool startsWithBlank) {
  auto& e = block.Description;
  std::size_t first = 0;
  while (first < e.size() && e[first].phoneme > speech::kLastBasisPhoneme) ++first;
  if (first == e.size()) return;  // nothing sounds at all: nothing to begin with
  const std::size_t from = startsWithBlank && e[0].phoneme == speech::kPausePhoneme ? 1 : 0;
  if (first <= from) return;
  int period = block.MonotonePeriod;
  for (std::size_t i = from; i < first; ++i) period += speech::signedIncrement(e[i].attribute);
  block.MonotonePeriod =
      static_cast<std::uint8_t>(std::clamp(period, int{speech::kMinMonotonePeriod}, int{speech::kMaxMonotonePeriod}));
  std::move(e.begin() + static_cast<std::ptrdiff_t>(first), e.end(), e.begin() + static_cast<std::ptrdiff_t>(from));
  std::fill(e.end() - static_cast<std::ptrdiff_t>(first - from), e.end(), speech::DescriptionEntry{});
}

}  // namespace

std::vector<std::string> typedLines(std::string_view phrase) {
  std::vector<std::string> lines;
  while (phrase.size() > kTypedLineMax) {
    std::size_t cut = std::string_view::npos;
    std::size_t lastBlank = std::string_view::npos;
    for (std::size_t i = kTypedLineMax; i > 0; --i) {
      if (phrase[i] != ' ') continue;
      if (lastBlank == std::string_view::npos) lastBlank = i;
      if (i >= kTypedLineMax * 2 / 3 && isPunctuation(phrase[i - 1])) {
        cut = i;
        break;
      }
      if (i < kTypedLineMax * 2 / 3) break;
    }
    if (cut == std::string_view::npos) cut = lastBlank;
    if (cut == std::string_view::npos) {
      lines.emplace_back(phrase.substr(0, kTypedLineMax));
      phrase.remove_prefix(kTypedLineMax);
      continue;
    }
    lines.emplace_back(phrase.substr(0, cut));
    phrase.remove_prefix(cut + 1);
  }
  if (!phrase.empty()) lines.emplace_back(phrase);
  return lines;
}

std::vector<phonbase::WordNames> phraseWords(std::string_view phrase) {
  std::vector<phonbase::WordNames> words;
  for (const std::string& line : typedLines(phrase))
    for (phonbase::WordNames& w : phonbase::textToWords(line)) words.push_back(std::move(w));
  return words;
}

std::vector<std::uint8_t> PhraseDescription::image() const {
  const std::span<const std::uint8_t> written = speech::writtenImage(block);
  return {written.begin(), written.end()};
}

// The editor needs a machine to live on; only its description, names and lengths are used.
struct PhraseDescriber::Editor {
  Editor() : machine(quiet()), phonbase(machine) {}
  static pc::PcConfig quiet() {
    pc::PcConfig config;
    config.speechDriver = false;
    return config;
  }
  pc::Pc machine;
  phonbase::Phonbase phonbase;
};

PhraseDescriber::PhraseDescriber(std::span<const std::uint8_t, speech::kNamesFileBytes> names,
                                 std::span<const std::uint8_t, speech::kPhonemeCount> lengths)
    : editor_(std::make_unique<Editor>()) {
  std::copy(names.begin(), names.end(), editor_->phonbase.PhonemeNames.begin());
  std::copy(lengths.begin(), lengths.end(), editor_->phonbase.PhonemeLengths.begin());
}

PhraseDescriber::~PhraseDescriber() = default;

PhraseDescription PhraseDescriber::describe(std::string_view phrase) {
  phonbase::Phonbase& p = editor_->phonbase;
  p.Phrase = speech::DescriptionBlock{};
  PhraseDescription d;
  int c = 0;
  // Each line goes on from where the one before left the cursor, as if the cursor had been
  // moved there before the next Ctrl+F6.
  for (const std::string& line : typedLines(phrase)) {
    for (const phonbase::WordNames& w : phonbase::textToWords(line)) {
      phonbase::namesToEntries(p, c, w.names, w.periods);
      // namesToEntries stops at entry 255 rather than wrap: a word that leaves the cursor there
      // may have lost entries (a phrase that fits leaves it below).
      if (c >= speech::kDescriptionEntries - 1) d.full = true;
    }
  }
  d.block = p.Phrase;
  const std::vector<phonbase::WordNames> words = phraseWords(phrase);
  trimLeadingSilence(d.block, !words.empty() && !words.front().names.empty() && words.front().names[0] == ' ');
  return d;
}

std::string notationOf(std::span<const phonbase::WordNames> words) {
  std::string notation;
  for (const phonbase::WordNames& w : words) {
    const std::vector<std::string_view> names = speech::cutNames(w.names);
    // "_2" and "_4" close a word that does not end in a closure consonant.
    const bool closed = names.size() >= 2 && names[names.size() - 2] == "_2" && names.back() == "_4";
    const std::size_t sounds = closed ? names.size() - 2 : names.size();
    if (!notation.empty()) notation += ' ';
    for (std::size_t i = 0; i < sounds; ++i)
      if (isSoundName(names[i])) notation += names[i];
    if (closed) notation += "_2_4";
  }
  return notation;
}

}  // namespace demovoc
