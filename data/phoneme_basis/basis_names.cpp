#include "data/phoneme_basis/basis_names.h"

#include <algorithm>

#include "common/speech/names.h"
#include "pc/cp866.h"
#include "phonbase/text_to_description.h"

namespace basisgen {

using pc::operator""_cp866;

const std::vector<std::string>& unitNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (char c : "АЕИОУЫЭ"_cp866.str()) n.emplace_back(1, c);
    const std::string hard = "БВГДЖЗЙКЛМНПРСТФХЦЧШЩ"_cp866.str();
    for (char c : hard) n.emplace_back(1, c);
    const std::string soft = "БВГДЗКЛМНПРСТФХ"_cp866.str();
    for (char c : soft) n.push_back(std::string(1, c) + "ь"_cp866.str());
    for (char c : "КХШ"_cp866.str()) n.push_back(std::string(1, c) + ":");
    n.push_back(" "_cp866.str() + "ь"_cp866.str());
    return n;
  }();
  return names;
}

bool isUnitName(std::string_view name) {
  const auto& u = unitNames();
  return std::find(u.begin(), u.end(), name) != u.end();
}

bool isReservedName(std::string_view name) { return name == "_2" || name == "_4" || name == " "; }

namespace {

// The names of a spelling once its trailing "_2" "_4" are left out.
std::vector<std::string> namesOf(std::string_view spelling) {
  const auto spelled = phonbase::spellNames(spelling, phonbase::kStatement, phonbase::kLastWord);
  std::vector<std::string> names;
  for (std::string_view n : speech::cutNames(spelled.names)) names.emplace_back(n);
  if (names.size() >= 2 && names[names.size() - 2] == "_2" && names.back() == "_4") names.resize(names.size() - 2);
  return names;
}

}  // namespace

std::string transitionName(char first, char second) {
  const char pair[2] = {first, second};
  const auto alone = namesOf(std::string_view(&first, 1));
  const auto both = namesOf(std::string_view(pair, 2));
  if (both.size() <= alone.size()) return {};
  return both[alone.size()];
}

std::string typedLine(std::string_view corpusText) {
  const std::string cp = pc::utf8ToCp866(corpusText);
  std::string line;
  for (std::size_t i = 0; i < cp.size(); ++i) {
    if (cp[i] == '+' && i + 1 < cp.size()) {
      line += cp[i + 1];
      line += '/';
      ++i;
    } else {
      line += cp[i];
    }
  }
  return line;
}

std::map<std::string, int> nameCounts(const std::vector<Utterance>& corpus) {
  std::map<std::string, int> counts;
  for (const Utterance& u : corpus)
    for (const auto& word : phonbase::textToWords(typedLine(u.text)))
      for (std::string_view n : speech::cutNames(word.names)) ++counts[std::string(n)];
  return counts;
}

}  // namespace basisgen
