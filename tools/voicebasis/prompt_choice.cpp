/*
 * Reads the corpus and its stress dictionary, gives each candidate sentence a typed line and a
 * count of the names in it, and moves sentences from that pool to the chosen list, taking the
 * largest gain each round. The text it writes has the tab-separated layout that prompts() parses
 * back.
 */
#include "tools/voicebasis/prompt_choice.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/corpus.h"
#include "pc/cp866.h"

namespace voice {

std::vector<Prompt> choosePrompts(const std::filesystem::path& corpus, std::span<const std::string_view> candidates,
                                  const std::vector<std::string>& basisNames, std::size_t most) {
  const auto all = basisgen::readCorpus(corpus);
  const auto lexicon = basisgen::readStressLexicon(corpus / "dict" / "msu_ru_nsh_dict.scm");
  struct Sentence {
    std::string id, line;
    std::map<std::string, int> counts;
  };
  std::vector<Sentence> pool;
  for (std::string_view id : candidates) {
    const auto u = std::find_if(all.begin(), all.end(), [&](const basisgen::Utterance& x) { return x.id == id; });
    // An id the corpus lacks is passed over silently, so a shorter pool is the only sign of it.
    if (u == all.end()) continue;
    Sentence s{u->id, basisgen::typedLine(u->text, lexicon), {}};
    s.counts = basisgen::nameCounts({s.line});
    pool.push_back(std::move(s));
  }
  // How many occurrences of a name are worth having; 0 makes it add nothing to any sentence's
  // gain.
  auto wanted = [&](const std::string& name) {
    if (basisgen::isUnitName(name)) return name == " ь" ? 0 : 3;
    return std::find(basisNames.begin(), basisNames.end(), name) != basisNames.end() ? 2 : 0;
  };
  std::map<std::string, int> held;
  std::vector<Prompt> chosen;
  while (chosen.size() < most && !pool.empty()) {
    std::size_t best = 0;
    int bestGain = 0;
    for (std::size_t i = 0; i < pool.size(); ++i) {
      int gain = 0;
      // Only what is still short of the cap counts: wanted 3, held 2 and count 4 give min(3, 6) -
      // 2 = 1. Once held has passed the cap the difference is negative, and max makes it 0.
      for (const auto& [name, count] : pool[i].counts)
        gain += std::max(0, std::min(wanted(name), held[name] + count) - held[name]);
      // Strictly greater, so on a tie the earlier candidate wins and the result follows the order
      // of the candidates.
      if (gain > bestGain) {
        bestGain = gain;
        best = i;
      }
    }
    if (bestGain == 0) break;
    for (const auto& [name, count] : pool[best].counts) held[name] += count;
    char number[8];
    std::snprintf(number, sizeof number, "%02zu", chosen.size() + 1);
    Prompt p{number, pool[best].id, pc::cp866ToUtf8(pool[best].line), promptLines(pool[best].line)};
    chosen.push_back(std::move(p));
    // The sentence must leave the pool only after its counts and text are used; erasing keeps the
    // order of the rest.
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return chosen;
}

std::string promptsFileText(const std::vector<Prompt>& prompts) {
  std::string text =
      "# The prompts voicebasis asks for: name, the corpus sentence it is, the text with \"/\" after\n"
      "# each stressed vowel. Made by choosePrompts (prompt_choice.h) from the reserved sentences.\n";
  for (const Prompt& p : prompts) text += p.name + "\t" + p.source + "\t" + p.text + "\n";
  return text;
}

}  // namespace voice
