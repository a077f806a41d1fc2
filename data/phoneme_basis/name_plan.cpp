/*
 * Chooses which names the basis will hold and in what order. planNames lists the units, then the
 * transitions that matter most, up to a limit; keepNumbers can then move plans back to numbers
 * they had before, and addDurations collects labelled durations for the units. planOf holds
 * positions in plans, so whatever reorders one must rebuild the other. Phones are read through
 * phoneAt, so that context-dependent spelling is the same wherever names are formed.
 */
#include "data/phoneme_basis/name_plan.h"

#include <algorithm>
#include <set>

#include "pc/cp866.h"

namespace basisgen {

using pc::operator""_cp866;

namespace {

bool isLetter(char c, std::string_view cp866Letters) { return cp866Letters.find(c) != std::string_view::npos; }

// Every transition the text conversion names, by the two spelling letters it joins.
const std::map<std::pair<char, char>, std::string>& allTransitions() {
  // Built once, on first use; letter pairs for which transitionName gives an empty name are left
  // out.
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

// The transitions the labels pronounce somewhere.
std::set<std::string> pairsInLabels(const std::vector<Utterance>& corpus, TransitionNames& transitions) {
  std::set<std::string> pairs;
  for (const Utterance& u : corpus)
    for (std::size_t i = 0; i + 1 < u.phones.size(); ++i) {
      const auto a = phoneAt(u, i), b = phoneAt(u, i + 1);
      // A pair counts only if both labels are known, so an unknown label breaks the chain on both
      // sides of it.
      if (a && b) pairs.insert(transitions.between(a->spellingLetter(), b->spellingLetter()));
    }
  return pairs;
}

}  // namespace

// After a soft consonant or Ч, Щ, Й, the vowel Э is reported as Е. The preceding label can be
// looked up directly, without this function, because only vowels are ever changed here. Past the
// end the result is empty, which lets callers ask for i + 1 freely.
std::optional<PhoneInfo> phoneAt(const Utterance& u, std::size_t i) {
  if (i >= u.phones.size()) return std::nullopt;
  auto info = phoneInfo(u.phones[i].label);
  if (info && info->vowel() && info->letter == "Э"_cp866[0] && i > 0) {
    const auto before = phoneInfo(u.phones[i - 1].label);
    if (before && !before->vowel() && (before->soft || isLetter(before->letter, "ЧЩЙ"_cp866)))
      info->letter = "Е"_cp866[0];
  }
  return info;
}

// The same condition that turns Э into Е in phoneAt; an empty phone gives false.
bool softContext(const std::optional<PhoneInfo>& p) {
  return p && !p->vowel() && (p->soft || isLetter(p->letter, "ЧЩЙ"_cp866));
}

// Hard К, Х and Ш before О or У get a name of their own: К before У is "К:", while К before А, or
// at the end of the utterance, keeps its usual unit name.
std::string unitNameAt(const Utterance& u, std::size_t i, const PhoneInfo& info) {
  if (!info.vowel() && !info.soft && isLetter(info.letter, "КХШ"_cp866)) {
    const auto next = phoneAt(u, i + 1);
    if (next && next->vowel() && isLetter(next->letter, "ОУ"_cp866)) return std::string(1, info.letter) + ":";
  }
  return info.unitName();
}

const std::string& TransitionNames::between(char first, char second) {
  auto found = names_.find({first, second});
  if (found == names_.end()) found = names_.emplace(std::make_pair(first, second), transitionName(first, second)).first;
  return found->second;
}

// The pointer leads into plans, so it must not be kept across keepNumbers, which empties and
// refills them.
NamePlan* NamePlans::find(const std::string& name) {
  const auto found = planOf.find(name);
  return found == planOf.end() ? nullptr : &plans[found->second];
}

// Maps pairs that differ only in case or voicing to one key. The two strings run in parallel, so г
// at position 2 becomes к, and both (Г, а) and (к, А) give (к, а).
std::pair<char, char> relaxedPair(char a, char b) {
  static const std::string voiced = "бвгджз"_cp866.str(), voiceless = "пфктшс"_cp866.str();
  auto relax = [&](char c) {
    c = lowerCase(c);
    const auto at = voiced.find(c);
    return at == std::string::npos ? c : voiceless[at];
  };
  return {relax(a), relax(b)};
}

NamePlans planNames(const std::vector<Utterance>& corpus, const StressLexicon& lexicon,
                    const std::vector<std::string>& commonLines, TransitionNames& transitions) {
  const std::set<std::string> pronounced = pairsInLabels(corpus, transitions);
  std::vector<std::string> lines;
  for (const Utterance& u : corpus) lines.push_back(typedLine(u.text, lexicon));
  // Counts are stored negated so that a plain ascending sort puts the most frequent first: 7 and 3
  // become -7 and -3. Equal counts fall back to name order.
  std::vector<std::pair<int, std::string>> byCount;
  for (const auto& [name, count] : nameCounts(lines))
    if (!isUnitName(name) && !isReservedName(name) && pronounced.contains(name)) byCount.emplace_back(-count, name);
  std::sort(byCount.begin(), byCount.end());

  NamePlans names;
  // Units come first and are not subject to the limit below, so transitions get only the room that
  // remains.
  for (const std::string& n : unitNames()) {
    names.planOf[n] = names.plans.size();
    names.plans.push_back({n, false, {}, {}});
  }
  // The transitions of the common words first (the commonest of them first), then the rest.
  // A transition of the common words whose own pair the labels never pronounce in a usable token
  // is cut from the nearest pair they do: the same two letters with either side's softness or
  // voicing changed (the period of a consonant-vowel pair is the vowel's first, of a
  // vowel-consonant pair its last).
  const auto wanted = nameCounts(commonLines);
  for (const auto& entry : wanted) {
    const std::string& name = entry.first;
    if (isUnitName(name) || isReservedName(name)) continue;
    if (std::none_of(byCount.begin(), byCount.end(), [&](const auto& e) { return e.second == name; }))
      byCount.emplace_back(0, name);  // never named for the corpus's texts
    for (const auto& [pair, pairName] : allTransitions())
      if (pairName == name) names.standIn.emplace(relaxedPair(pair.first, pair.second), name);
  }
  // Stability matters: each group keeps its order by count in the corpus texts, not in the common
  // words, with the zero-count additions last in theirs.
  std::stable_partition(byCount.begin(), byCount.end(),
                        [&](const auto& entry) { return wanted.count(entry.second) > 0; });
  for (const auto& [negativeCount, name] : byCount) {
    // Reaching the limit drops the tail of the list, so transitions outside the common words go
    // first.
    if (names.plans.size() >= kLastPhonemes) break;
    names.planOf[name] = names.plans.size();
    const auto common = wanted.find(name);
    // The stored weight undoes the negation and adds the common words' count: -12 with 5 gives 17.
    names.plans.push_back({name, true, {}, {}, -negativeCount + (common == wanted.end() ? 0 : common->second)});
  }
  return names;
}

// A plan gets its earlier number if that is in range and still free; the others fill the gaps in
// their present order. With plans А, Б, В and numbers В = 0, Б = 7, the result is В, А, Б, since 7
// is out of range for three plans.
void keepNumbers(NamePlans& names, const std::map<std::string, int>& numbers) {
  const std::size_t n = names.plans.size();
  std::vector<std::optional<NamePlan>> slots(n);
  std::vector<NamePlan> newcomers;
  for (NamePlan& plan : names.plans) {
    const auto found = numbers.find(plan.name);
    if (found != numbers.end() && found->second >= 0 && static_cast<std::size_t>(found->second) < n &&
        !slots[static_cast<std::size_t>(found->second)])
      slots[static_cast<std::size_t>(found->second)] = std::move(plan);
    else
      newcomers.push_back(std::move(plan));
  }
  // Every plan went either to a slot or to newcomers, so there are exactly as many newcomers as
  // gaps and next cannot run past the end.
  std::size_t next = 0;
  for (auto& slot : slots)
    if (!slot) slot = std::move(newcomers[next++]);
  names.plans.clear();
  names.planOf.clear();
  for (auto& slot : slots) {
    names.planOf[slot->name] = names.plans.size();
    names.plans.push_back(std::move(*slot));
  }
}

// Durations are appended, so a second call would count each phone twice. Plans are found by name,
// which makes this work before or after keepNumbers; phones with an unknown label or no plan are
// passed over.
void addDurations(NamePlans& names, const std::vector<Utterance>& corpus) {
  for (const Utterance& u : corpus)
    for (std::size_t i = 0; i < u.phones.size(); ++i)
      if (const auto info = phoneAt(u, i))
        if (NamePlan* plan = names.find(unitNameAt(u, i, *info))) plan->durations.push_back(u.phones[i].seconds());
}

}  // namespace basisgen
