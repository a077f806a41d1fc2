#include "tools/voicebasis/spoken_prompt.h"

#include <algorithm>
#include <optional>

#include "common/speech/assembly.h"
#include "common/speech/description_image.h"
#include "common/speech/names.h"
#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/phone_map.h"
#include "pc/cp866.h"
#include "pc/memory.h"
#include "phonbase/text_to_description.h"

namespace voice {

using basisgen::LabelledPhone;
using pc::operator""_cp866;

namespace {

constexpr double kRate = basisgen::kBasisRateHz;
constexpr std::uint16_t kPlayStart = 512;

enum class Role { Unit, Transition, Closure, Tail, Pause };

// One entry of the description, with what it is to the words' sounds.
struct Entry {
  Role role = Role::Pause;
  std::string label;  // a unit's corpus label
  bool vowel = false;
};

bool isVowelName(std::string_view name) {
  const auto info = basisgen::phoneInfo(basisgen::labelOfUnit(name, true).value_or(""));
  return info && info->vowel();
}

// The entries a word enters, in the order namesToEntries enters them (a name the basis lacks
// enters nothing), then its closing pause. The vowels take their stress from the spelling: a
// capital vowel letter is stressed.
std::vector<Entry> entriesOf(const phonbase::WordNames& word, const basisgen::BasisFiles& basis) {
  std::vector<bool> stresses;
  for (char ch : word.spelling) {
    if ("АОУИЭЫЕ"_cp866.view().find(ch) != std::string_view::npos)
      stresses.push_back(true);
    else if ("аоуиэые"_cp866.view().find(ch) != std::string_view::npos)
      stresses.push_back(false);
  }
  std::vector<Entry> out;
  std::size_t vowels = 0;
  for (std::string_view name : speech::cutNames(word.names)) {
    if (speech::findPhoneme(basis.names, name) < 0) continue;
    Entry e;
    if (name == " ") {
      e.role = Role::Closure;  // the silence before a stop's burst belongs to the stop
    } else if (basisgen::isReservedName(name) || name == " ь") {
      e.role = Role::Tail;  // "_2", "_4", a sign's blank: the end of the sound before
    } else if (basisgen::isUnitName(name)) {
      e.vowel = isVowelName(name);
      const bool stressed = e.vowel && vowels < stresses.size() && stresses[vowels];
      if (e.vowel) ++vowels;
      const auto label = basisgen::labelOfUnit(name, stressed);
      e.role = label ? Role::Unit : Role::Tail;
      e.label = label.value_or("");
    } else {
      e.role = Role::Transition;
    }
    out.push_back(std::move(e));
  }
  out.push_back({Role::Pause, "pau", false});
  return out;
}

// Where each entry ends, in samples from the start of the line, as the assembly lays them.
std::vector<std::size_t> entryEnds(const basisgen::BasisFiles& basis, const std::vector<std::uint8_t>& image,
                                   std::size_t entries, std::vector<double>& samples) {
  static pc::Memory memory;
  const pc::SegmentView work(memory, 0x2000);
  std::vector<std::uint16_t> ends(entries);
  speech::AssemblyState state;
  const std::uint16_t count = speech::assembleSpeechNotingEnds(work, kPlayStart, speech::BasisView(basis.periods),
                                                               image, static_cast<int>(entries) - 1, state, ends);
  samples.clear();
  for (std::uint32_t i = 0; i < count; ++i) samples.push_back(work.s8(static_cast<std::uint16_t>(kPlayStart + i)));
  return {ends.begin(), ends.end()};
}

// The sounds of one line from its entries and where they end: a unit is a sound; a transition
// between two sounds puts their boundary at its start when a vowel follows a consonant, at its
// end when a consonant follows a vowel, else in its middle; a closure opens the next sound, a
// tail closes the one before; a pause is a pause.
std::vector<LabelledPhone> phonesOf(const std::vector<Entry>& entries, const std::vector<std::size_t>& ends,
                                    double offsetSeconds) {
  std::vector<LabelledPhone> phones;
  auto at = [&](std::size_t sample) { return offsetSeconds + static_cast<double>(sample) / kRate; };
  std::optional<std::size_t> open;  // where the next sound begins, when a closure began it
  for (std::size_t k = 0; k < entries.size() && k < ends.size(); ++k) {
    const std::size_t start = k == 0 ? 0 : ends[k - 1], end = ends[k];
    const Entry& e = entries[k];
    switch (e.role) {
      case Role::Unit:
        phones.push_back({at(open.value_or(start)), at(end), e.label});
        open.reset();
        break;
      case Role::Closure:
        if (!open) open = start;
        break;
      case Role::Tail:
        if (!phones.empty() && !open) phones.back().endSeconds = at(end);
        break;
      case Role::Pause:
        phones.push_back({at(open.value_or(start)), at(end), "pau"});
        open.reset();
        break;
      case Role::Transition: {
        // The sounds either side: the one before is the last phone, the one after the next unit.
        const Entry* next = nullptr;
        for (std::size_t j = k + 1; j < entries.size() && !next; ++j)
          if (entries[j].role == Role::Unit)
            next = &entries[j];
          else if (entries[j].role == Role::Pause)
            break;
        const bool vowelBefore = !phones.empty() && basisgen::phoneInfo(phones.back().label) &&
                                 basisgen::phoneInfo(phones.back().label)->vowel();
        const bool vowelAfter = next && next->vowel;
        const std::size_t boundary = !vowelBefore && vowelAfter   ? start
                                     : vowelBefore && !vowelAfter ? end
                                                                  : (start + end) / 2;
        if (!phones.empty()) phones.back().endSeconds = at(boundary);
        open = boundary;
        break;
      }
    }
  }
  return phones;
}

}  // namespace

SpokenPrompt speakPrompt(const basisgen::BasisFiles& basis, const std::vector<std::string>& lines,
                         double pauseSeconds) {
  SpokenPrompt out;
  const auto pause = static_cast<std::size_t>(pauseSeconds * kRate);
  auto silence = [&] {
    const double start = static_cast<double>(out.samples.size()) / kRate;
    out.samples.insert(out.samples.end(), pause, 0.0);
    out.phones.push_back({start, static_cast<double>(out.samples.size()) / kRate, "pau"});
  };
  silence();
  for (const std::string& line : lines) {
    std::vector<Entry> entries;
    for (const phonbase::WordNames& w : phonbase::textToWords(line)) {
      auto word = entriesOf(w, basis);
      entries.insert(entries.end(), word.begin(), word.end());
    }
    const auto image = basisgen::describeLine(basis, line);
    // Entries past the last sounding one are not assembled (F10 stops there).
    const std::size_t assembled = static_cast<std::size_t>(speech::lastSoundingEntry(image)) + 1;
    entries.resize(std::min(entries.size(), assembled));
    std::vector<double> samples;
    const auto ends = entryEnds(basis, image, entries.size(), samples);
    const double offset = static_cast<double>(out.samples.size()) / kRate;
    for (auto& p : phonesOf(entries, ends, offset)) out.phones.push_back(std::move(p));
    out.samples.insert(out.samples.end(), samples.begin(), samples.end());
    silence();
  }
  // Neighbouring pauses are one pause.
  std::vector<LabelledPhone> merged;
  for (auto& p : out.phones) {
    if (p.endSeconds <= p.startSeconds) continue;
    if (!merged.empty() && merged.back().label == "pau" && p.label == "pau")
      merged.back().endSeconds = p.endSeconds;
    else
      merged.push_back(std::move(p));
  }
  out.phones = std::move(merged);
  return out;
}

}  // namespace voice
